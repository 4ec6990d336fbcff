/*
 * Turns a save record into bytes and back, and derives the name of the file that holds it.
 * Encoding appends each element as a 16-bit tag followed by a payload whose size the tag decides;
 * decoding walks the same order with one Reader, whose position carries over from element to
 * element. The two switches over the tag must therefore stay in step, or the elements after a
 * changed one are misread. Encoding reports bad values by throwing, decoding by returning nothing.
 */
#include "save/SaveCodec.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/CodePage.h"
#include "core/FileNames.h"
#include "state/Checked.h"

namespace lf::save {

using state::TaggedValue;

namespace {

// Shifts rather than a memory copy fix the byte order whatever the host: 0x1234 goes out as 34 12.
void Put16(uint16_t v, std::string& out) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(uint32_t v, std::string& out) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void Put64(uint64_t v, std::string& out) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Reads little-endian fields from a byte string; every read fails once the bytes run out.
class Reader {
public:
    // Keeps a reference, so the string must outlive the reader.
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    bool Take(size_t count, uint64_t& value) {
        // The position never passes the size, so this subtraction cannot wrap. A failed read
        // leaves the position where it was.
        if (bytes_.size() - pos_ < count) return false;
        value = 0;
        for (size_t i = 0; i < count; ++i) value |= uint64_t{static_cast<unsigned char>(bytes_[pos_ + i])} << (8 * i);
        pos_ += count;
        return true;
    }
    bool TakeText(size_t count, std::string& text) {
        if (bytes_.size() - pos_ < count) return false;
        text.assign(bytes_, pos_, count);
        pos_ += count;
        return true;
    }

private:
    const std::string& bytes_;
    size_t pos_ = 0;
};

// On failure the element may be half filled; DecodeRecord then drops the whole record.
bool DecodeElement(Reader& in, TaggedValue& value) {
    uint64_t raw = 0;
    if (!in.Take(2, raw)) return false;
    value.Tag = static_cast<int16_t>(static_cast<uint16_t>(raw));
    value.Text.clear();
    value.Number = 0;
    switch (value.Tag) {
        case state::TagInt16:
            if (!in.Take(2, raw)) return false;
            // Narrowing to 16 bits first brings the sign back: bytes FE FF give 0xFFFE, which
            // becomes -2 and not 65534.
            value.Number = static_cast<int16_t>(static_cast<uint16_t>(raw));
            return true;
        case state::TagInt32:
            if (!in.Take(4, raw)) return false;
            value.Number = static_cast<int32_t>(static_cast<uint32_t>(raw));
            return true;
        case state::TagFloat:
            if (!in.Take(4, raw)) return false;
            // Bit patterns of NaN and infinity pass here, so whoever uses the number has to test
            // for them.
            value.Number = std::bit_cast<float>(static_cast<uint32_t>(raw));
            return true;
        case state::TagDouble:
            if (!in.Take(8, raw)) return false;
            value.Number = std::bit_cast<double>(raw);
            return true;
        case state::TagText:
            if (!in.Take(2, raw)) return false;
            return in.TakeText(static_cast<size_t>(raw), value.Text);
        case state::TagBool:
            if (!in.Take(2, raw)) return false;
            // Each nonzero word becomes -1, the value whose 16 bits are the 0xFFFF that
            // EncodeElement writes.
            value.Number = raw != 0 ? -1 : 0;
            return true;
        case state::TagByte:
            if (!in.Take(1, raw)) return false;
            value.Number = static_cast<double>(raw);
            return true;
        default:
            return false;
    }
}

}  // namespace

void EncodeElement(const TaggedValue& value, std::string& out) {
    Put16(static_cast<uint16_t>(value.Tag), out);
    switch (value.Tag) {
        case state::TagInt16:
            Put16(static_cast<uint16_t>(state::Round16(value.Number)), out);
            break;
        case state::TagInt32:
            Put32(static_cast<uint32_t>(state::To32(static_cast<long long>(state::RoundHalfEven(value.Number)))), out);
            break;
        case state::TagFloat:
            Put32(std::bit_cast<uint32_t>(static_cast<float>(value.Number)), out);
            break;
        case state::TagDouble:
            Put64(std::bit_cast<uint64_t>(value.Number), out);
            break;
        case state::TagText:
            // The tag is already in the output when this throws, so the caller must discard the
            // string, as EncodeRecord does by unwinding.
            if (value.Text.size() > 0xFFFF)
                throw state::Failure("text of " + std::to_string(value.Text.size()) +
                                     " bytes too long for the save record");
            Put16(static_cast<uint16_t>(value.Text.size()), out);
            out += value.Text;
            break;
        case state::TagBool:
            Put16(value.Number != 0 ? 0xFFFF : 0, out);
            break;
        case state::TagByte:
            // The cast drops the fraction, unlike the rounding of the 32-bit case: 2.7 is stored
            // as 2.
            out.push_back(static_cast<char>(state::ToByte(static_cast<long long>(value.Number))));
            break;
        default:
            throw state::Failure("unknown tag " + std::to_string(value.Tag) + " in the save record");
    }
}

std::string EncodeRecord(const state::SaveRecord& record) {
    std::string out;
    for (const auto& value : record) EncodeElement(value, out);
    return out;
}

std::optional<state::SaveRecord> DecodeRecord(const std::string& bytes) {
    Reader in(bytes);
    state::SaveRecord record;
    for (auto& value : record) {
        if (!DecodeElement(in, value)) return std::nullopt;
    }
    return record;
}

std::string SaveFileName(const std::string& ansiTitle, FileNameRules rules) {
    const bool windows = rules == FileNameRules::Windows;
    // Converted before the scan, because in UTF-8 the bytes of a multi-byte character are all 0x80
    // or above and cannot be mistaken for a separator.
    std::string name = core::AnsiToUtf8(ansiTitle);
    for (char& c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        // The control character test also stops a zero byte before strchr, which would match it
        // against the terminator.
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F || (windows && std::strchr(":*?\"<>|", c))) c = '_';
    }
    // Windows recognises a device name even with an extension, so ".sav" alone would not help. The
    // '_' goes before the first dot or space, or at the end if there is none: CON becomes CON_.
    if (windows && core::IsWindowsDeviceName(name)) name.insert(std::min(name.find_first_of(". "), name.size()), "_");
    return name + ".sav";
}

void SetGameTitle(state::GameData& game, std::string ansiTitle) {
    // Must come before the move, which takes the title's text away.
    game.SaveName = SaveFileName(ansiTitle);
    game.GameTitle = std::move(ansiTitle);
}

}  // namespace lf::save
