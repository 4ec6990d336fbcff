// Character sets where the C library has no CP932 (Emscripten's musl): CP932 to and from UTF-8 and
// UTF-32LE through the table taken from glibc's iconv (Cp932Table.h), so the conversions answer
// exactly as on the desktop; every other pair through the C library's iconv.
#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/CharsetConversion.h"
#include "platform/charset/Cp932Table.h"

namespace lf::platform {

namespace {

// Other covers every name without table support; pairs the tables don't serve go to the C library
// even when both names are recognised here.
enum class Side { Cp932, Utf8, Utf32Le, Other };

// Folds case and drops '-' and '_' before comparing, so "utf-8", "UTF_8" and "Utf8" all give Utf8.
// The folded name serves only this choice; iconv_open later gets the caller's spelling.
Side SideOf(const std::string& name) {
    std::string n;
    for (char c : name)
        if (c != '-' && c != '_') n.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    if (n == "CP932" || n == "WINDOWS31J" || n == "MSKANJI" || n == "CSWINDOWS31J") return Side::Cp932;
    if (n == "UTF8") return Side::Utf8;
    if (n == "UTF32LE") return Side::Utf32Le;
    return Side::Other;
}

// One character read from the input. codePoint, length (input bytes used) and irreversible count
// only when step is Done.
struct Decoded {
    CharsetConversion::Step step = CharsetConversion::Step::Done;
    uint32_t codePoint = 0;
    size_t length = 0;
    bool irreversible = false;
};

Decoded DecodeCp932(const unsigned char* in, size_t left) {
    const cp932::Character c = cp932::Decode(in, left);
    Decoded d;
    d.step = c.status == cp932::Status::Ok           ? CharsetConversion::Step::Done
             : c.status == cp932::Status::Incomplete ? CharsetConversion::Step::Incomplete
                                                     : CharsetConversion::Step::Invalid;
    d.codePoint = c.code;
    d.length = c.length;
    d.irreversible = c.irreversible;
    return d;
}

// UTF-8 as glibc reads it: shortest forms only, no surrogates, nothing above U+10FFFF.
Decoded DecodeUtf8(const unsigned char* in, size_t left) {
    // The first byte is read unchecked, so left must be at least 1; Convert's loop condition sees
    // to that. Lead bytes 0xC0 and 0xC1 get length 0 because they could only begin overlong forms.
    Decoded d;
    const unsigned char b = in[0];
    size_t length = b < 0x80                ? 1
                    : b >= 0xC2 && b < 0xE0 ? 2
                    : b >= 0xE0 && b < 0xF0 ? 3
                    : b >= 0xF0 && b < 0xF5 ? 4
                                            : 0;
    if (length == 0) {
        d.step = CharsetConversion::Step::Invalid;
        return d;
    }
    // The shift leaves just the lead byte's payload bits: masks 0x1F, 0x0F and 0x07 for lengths 2,
    // 3 and 4.
    uint32_t codePoint = length == 1 ? b : b & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        // Tested before the byte is touched, and only after the earlier bytes proved good, so a
        // broken sequence cut short is Invalid, not Incomplete.
        if (i >= left) {
            d.step = CharsetConversion::Step::Incomplete;
            return d;
        }
        if ((in[i] & 0xC0) != 0x80) {
            d.step = CharsetConversion::Step::Invalid;
            return d;
        }
        codePoint = codePoint << 6 | (in[i] & 0x3F);
        // The second byte already tells an overlong form, a surrogate or a value above U+10FFFF.
        if (i == 1) {
            // codePoint holds the lead's payload and six more bits here, so the bounds are the
            // final ones shifted right by 6 (three bytes) or 12 (four). ED A0 gives 0xD << 6 |
            // 0x20 = 0x360, which is 0xD800 >> 6, the first surrogate.
            const bool overlong = (length == 3 && codePoint < 0x20) || (length == 4 && codePoint < 0x10);
            const bool surrogate = length == 3 && codePoint >= 0x360 && codePoint < 0x380;
            const bool tooLarge = length == 4 && codePoint > 0x10F;
            if (overlong || surrogate || tooLarge) {
                d.step = CharsetConversion::Step::Invalid;
                return d;
            }
        }
    }
    d.codePoint = codePoint;
    d.length = length;
    return d;
}

// Writes one to four bytes and returns how many; out needs room for four. The value isn't checked
// for surrogates or range. U+3042 takes the three-byte branch and becomes E3 81 82.
size_t EncodeUtf8(uint32_t cp, unsigned char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<unsigned char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | cp >> 6);
        out[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<unsigned char>(0xE0 | cp >> 12);
        out[1] = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<unsigned char>(0xF0 | cp >> 18);
    out[1] = static_cast<unsigned char>(0x80 | (cp >> 12 & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 4;
}

// One open conversion: a table pair, or the C library's iconv.
struct Handle {
    // Table() looks at from alone, so a library handle must keep from at Other, and a table handle
    // must have it set.
    Side from = Side::Other, to = Side::Other;
    iconv_t library = reinterpret_cast<iconv_t>(-1);
    bool Table() const { return from != Side::Other; }
};

// Returns an owned Handle, or null when iconv_open refuses the pair. UTF-32LE is served by the
// tables only as a target, so UTF-32LE to CP932 goes to the library.
Handle* OpenHandle(const std::string& from, const std::string& to) {
    const Side fromSide = SideOf(from), toSide = SideOf(to);
    const bool cp932ToUnicode = fromSide == Side::Cp932 && (toSide == Side::Utf8 || toSide == Side::Utf32Le);
    const bool unicodeToCp932 = fromSide == Side::Utf8 && toSide == Side::Cp932;
    if (cp932ToUnicode || unicodeToCp932) return new Handle{fromSide, toSide};
    // iconv_open takes the target set first, the reverse of this function's parameters.
    iconv_t library = iconv_open(to.c_str(), from.c_str());
    if (library == reinterpret_cast<iconv_t>(-1)) return nullptr;
    return new Handle{Side::Other, Side::Other, library};
}

}  // namespace

CharsetConversion::CharsetConversion(const std::string& from, const std::string& to) : handle_(OpenHandle(from, to)) {}

CharsetConversion::~CharsetConversion() {
    auto* handle = static_cast<Handle*>(handle_);
    // A table handle still carries the -1 descriptor, which must not reach iconv_close.
    if (handle && !handle->Table()) iconv_close(handle->library);
    delete handle;
}

bool CharsetConversion::Open() const { return handle_ != nullptr; }

CharsetConversion::Result CharsetConversion::Convert(const char*& in, size_t& inLeft, char*& out, size_t& outLeft) {
    auto* handle = static_cast<Handle*>(handle_);
    Result result;
    if (!handle->Table()) {
        // iconv wants a pointer to non-const input but doesn't write through it. The moved pointer
        // is copied back on failure too, so the caller sees where conversion stopped.
        char* input = const_cast<char*>(in);
        size_t count = iconv(handle->library, &input, &inLeft, &out, &outLeft);
        in = input;
        if (count != static_cast<size_t>(-1)) {
            result.replaced = count;
            return result;
        }
        // On these returns replaced stays 0, because iconv's -1 takes the place of its count.
        result.step = errno == E2BIG ? Step::OutputFull : errno == EINVAL ? Step::Incomplete : Step::Invalid;
        return result;
    }
    // The table path handles one whole character per turn, and in and out advance only once its
    // output is known to fit. Any early return therefore leaves in at the start of the character
    // that stopped it, with everything before it already written.
    while (inLeft > 0) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(in);
        Decoded d = handle->from == Side::Cp932 ? DecodeCp932(bytes, inLeft) : DecodeUtf8(bytes, inLeft);
        if (d.step != Step::Done) {
            result.step = d.step;
            return result;
        }
        unsigned char encoded[4];
        size_t length = 0;
        bool irreversible = d.irreversible;
        if (handle->to == Side::Cp932) {
            const cp932::Encoded r = cp932::Encode(d.codePoint);
            // An empty encoding means CP932 has no form for the character; it is reported as
            // Invalid, not replaced.
            if (r.length == 0) {
                result.step = Step::Invalid;
                return result;
            }
            // DecodeUtf8 never sets the flag, so on the way to CP932 only the encoder's answer
            // matters.
            irreversible = r.irreversible;
            length = r.length;
            std::copy(r.bytes, r.bytes + r.length, encoded);
        } else if (handle->to == Side::Utf8) {
            length = EncodeUtf8(d.codePoint, encoded);
        } else {
            // Lowest byte first: U+3042 is written as 42 30 00 00.
            for (int shift = 0; shift < 32; shift += 8)
                encoded[length++] = static_cast<unsigned char>(d.codePoint >> shift);
        }
        // A character is never split across buffers: three bytes with outLeft at 2 write nothing,
        // and the next call decodes the same character again.
        if (length > outLeft) {
            result.step = Step::OutputFull;
            return result;
        }
        std::copy(encoded, encoded + length, reinterpret_cast<unsigned char*>(out));
        out += length;
        outLeft -= length;
        in += d.length;
        inLeft -= d.length;
        // Counted only after the character is written, so a retry after OutputFull doesn't count
        // it twice.
        if (irreversible) ++result.replaced;
    }
    return result;
}

// Table pairs carry nothing from one call to the next, so only the library's descriptor has a
// state to return to its start.
void CharsetConversion::Reset() {
    auto* handle = static_cast<Handle*>(handle_);
    if (handle && !handle->Table()) iconv(handle->library, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace lf::platform
