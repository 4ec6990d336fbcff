/*
 * Loads image files into surfaces and encodes surfaces as PNG, through the Windows Imaging
 * Component. Load measures the file first, then sends GIF to DecodeGif and the other formats to
 * WIC, where the first frame is converted to 32-bit BGRA and repacked with red lowest. EncodePng
 * runs the other way into a memory stream. Each WIC call sets up COM and a factory for itself, and
 * the small owner classes release everything on every return path.
 */
#include "platform/win32/WicImages.h"

#include <objbase.h>
#include <wincodec.h>
#include <windows.h>
// The file system's ReplaceFile, not the Windows macro.
#undef ReplaceFile

#include <cstdint>
#include <utility>
#include <vector>

#include "core/Surface.h"
#include "platform/image/GifDecoder.h"
#include "platform/image/ImageHeader.h"
#include "platform/win32/Win32Files.h"

namespace lf::platform {

namespace {

// Owns one reference of a COM interface.
template <typename T>
class Com {
public:
    Com() = default;
    ~Com() {
        if (p_) p_->Release();
    }
    // A copy would release the same reference twice.
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    T* operator->() const { return p_; }
    T* get() const { return p_; }
    // For a create call to fill. It does not release a pointer already held, so it belongs on an
    // empty Com.
    T** out() { return &p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

// COM for the calling thread, for as long as this lives; a thread that has it already keeps its own.
class ComScope {
public:
    ComScope() : result_(::CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~ComScope() {
        // Every successful CoInitializeEx, S_FALSE included, needs one CoUninitialize. A failed
        // one added nothing, so undoing it would take COM from whoever set it up.
        if (SUCCEEDED(result_)) ::CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    // RPC_E_CHANGED_MODE means the thread already runs COM in another threading mode, which still
    // serves here.
    bool Usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

private:
    HRESULT result_;
};

bool CreateFactory(Com<IWICImagingFactory>& factory) {
    return SUCCEEDED(
        ::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(factory.out())));
}

// Null means WIC is not to be used, and DecodeWithWic then returns nullopt.
const GUID* ContainerOf(ImageFormat format) {
    switch (format) {
        case ImageFormat::Bmp:
            return &GUID_ContainerFormatBmp;
        case ImageFormat::Png:
            return &GUID_ContainerFormatPng;
        case ImageFormat::Jpeg:
            return &GUID_ContainerFormatJpeg;
        case ImageFormat::Gif:
            return nullptr;  // decoded by DecodeGif
    }
    return nullptr;
}

std::optional<core::Surface> DecodeWithWic(ImageFormat format, const std::string& bytes) {
    const GUID* container = ContainerOf(format);
    // Declared before the interface holders so that it is destroyed after them: their Release
    // calls must come before CoUninitialize. EncodePng keeps the same order.
    ComScope com;
    Com<IWICImagingFactory> factory;
    if (!container || !com.Usable() || !CreateFactory(factory)) return std::nullopt;
    Com<IWICStream> stream;
    // The stream reads straight from `bytes` without copying, so the string must outlive the
    // decoding. The const_cast only satisfies the signature.
    if (FAILED(factory->CreateStream(stream.out())) ||
        FAILED(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                            static_cast<DWORD>(bytes.size()))))
        return std::nullopt;
    Com<IWICBitmapDecoder> decoder;
    Com<IWICBitmapFrameDecode> frame;
    // The decoder is created for the format the header named, so WIC does not choose one by
    // itself. Only frame 0 is read.
    if (FAILED(factory->CreateDecoder(*container, nullptr, decoder.out())) ||
        FAILED(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand)) ||
        FAILED(decoder->GetFrame(0, frame.out())))
        return std::nullopt;
    UINT width = 0, height = 0;
    // The sides are checked before any pixel memory is allocated, which bounds the buffer below.
    if (FAILED(frame->GetSize(&width, &height)) || width == 0 || height == 0 || width > MaxImageSide ||
        height > MaxImageSide)
        return std::nullopt;
    // Straight (not premultiplied) alpha, so a transparent pixel keeps its colour.
    Com<IWICBitmapSource> converted;
    // Palette, 24-bit and other sources all become the same four bytes a pixel, so one copy loop
    // serves them.
    if (FAILED(::WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.get(), converted.out())))
        return std::nullopt;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    // The stride is width * 4 with no padding: a row 3 pixels wide takes 12 bytes, and the loop
    // below steps by the same amount.
    if (FAILED(converted->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.size()), pixels.data())))
        return std::nullopt;
    core::Surface out(static_cast<int>(width), static_cast<int>(height));
    for (UINT y = 0; y < height; ++y) {
        const uint8_t* row = pixels.data() + static_cast<size_t>(y) * width * 4;
        for (UINT x = 0; x < width; ++x) {
            const uint8_t* bgra = row + x * 4;
            // The bytes lie blue, green, red, alpha. 30 20 10 FF becomes 0x00302010: red lowest,
            // alpha dropped.
            out.At(static_cast<int>(x), static_cast<int>(y)) = bgra[2] | bgra[1] << 8 | bgra[0] << 16;
        }
    }
    return out;
}

}  // namespace

bool WicImages::Load(const std::string& path, core::Surface& out) {
    Win32Files files;
    // Anything but a plain file, such as a folder, fails before a read is tried.
    if (files.KindOf(path) != FileKind::File) return false;
    const std::optional<MeasuredImage> measured = ReadMeasuredImage(files, path);
    if (!measured) return false;
    const ImageFormat format = measured->header.format;
    std::optional<core::Surface> picture =
        format == ImageFormat::Gif ? DecodeGif(measured->bytes) : DecodeWithWic(format, measured->bytes);
    if (!picture) return false;
    // `out` changes only here, so a failed load leaves the caller's picture as it was.
    out = std::move(*picture);
    return true;
}

std::optional<std::string> WicImages::EncodePng(const core::Surface& picture) {
    // An empty picture has no PNG form, so it is refused before COM is started.
    if (picture.Width() <= 0 || picture.Height() <= 0) return std::nullopt;
    ComScope com;
    Com<IWICImagingFactory> factory;
    if (!com.Usable() || !CreateFactory(factory)) return std::nullopt;
    Com<IStream> stream;
    // TRUE makes the stream own its memory block and free it on the last Release, so the block is
    // only unlocked below, not freed.
    if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, stream.out()))) return std::nullopt;
    Com<IWICBitmapEncoder> encoder;
    Com<IWICBitmapFrameEncode> frame;
    Com<IPropertyBag2> options;
    if (FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out())) ||
        FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(frame.out(), options.out())) || FAILED(frame->Initialize(options.get())))
        return std::nullopt;
    const UINT width = static_cast<UINT>(picture.Width()), height = static_cast<UINT>(picture.Height());
    // SetPixelFormat may write back a different format that the encoder prefers. The check after
    // it matters because the pixels below are laid out as BGRA.
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    if (FAILED(frame->SetSize(width, height)) || FAILED(frame->SetPixelFormat(&format)) ||
        format != GUID_WICPixelFormat32bppBGRA)
        return std::nullopt;
    // Opaque, as the Linux build writes its pictures.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (UINT y = 0; y < height; ++y) {
        for (UINT x = 0; x < width; ++x) {
            const uint32_t color = picture.At(static_cast<int>(x), static_cast<int>(y));
            uint8_t* bgra = pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
            // The reverse of the decoding loop: 0x00302010 is stored as 30 20 10 FF.
            bgra[0] = static_cast<uint8_t>(color >> 16);
            bgra[1] = static_cast<uint8_t>(color >> 8);
            bgra[2] = static_cast<uint8_t>(color);
            bgra[3] = 0xFF;
        }
    }
    // The frame must be committed before the encoder, and the stream holds a complete PNG only
    // after both.
    if (FAILED(frame->WritePixels(height, width * 4, static_cast<UINT>(pixels.size()), pixels.data())) ||
        FAILED(frame->Commit()) || FAILED(encoder->Commit()))
        return std::nullopt;
    STATSTG stat{};
    HGLOBAL memory = nullptr;
    // The length comes from the stream, because the memory block may be larger than what was
    // written.
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || FAILED(::GetHGlobalFromStream(stream.get(), &memory)))
        return std::nullopt;
    const void* data = ::GlobalLock(memory);
    if (!data) return std::nullopt;
    // Copied while the block is locked and the stream still alive, since the block goes with the
    // stream on return.
    std::string bytes(static_cast<const char*>(data), static_cast<size_t>(stat.cbSize.QuadPart));
    ::GlobalUnlock(memory);
    return bytes;
}

}  // namespace lf::platform
