/*
 * Sorts a game file's bytes into four encodings and turns them into code-page text. The decision
 * rests on three cheap facts (a leading mark, the first byte above 0x7F, UTF-8 validity), and a
 * trial conversion of the whole text follows when they leave the choice open. Decoding takes that
 * decision first, then either converts the bytes or passes them on unchanged.
 */
#include "game/GameFileEncoding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "core/AsciiCase.h"
#include "core/CodePage.h"
#include "platform/CharsetConversion.h"

namespace lf::game {

namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";

int LineOf(std::string_view bytes, size_t at) {
    // Lines end as the item reader ends them: CR LF, a lone CR or a lone LF.
    size_t ends = 0;
    for (size_t i = 0; i < at; ++i)
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) ++ends;
    return static_cast<int>(std::min<size_t>(ends + 1, INT32_MAX));
}

}  // namespace

bool IsValidInCodePage(std::string_view bytes, const std::string& codePage) {
    // A code page the converter cannot open counts as invalid, which makes an undecided file
    // Utf8WithoutMark.
    platform::CharsetConversion conversion(codePage, "UTF-8");
    if (!conversion.Open()) return false;
    // The output is thrown away piece by piece, so a large file costs no more than the buffer.
    std::array<char, 1 << 14> buffer;
    const char* in = bytes.data();
    size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* out = buffer.data();
        size_t outLeft = buffer.size();
        // Convert moves `in` and `inLeft` on, so after OutputFull the next round resumes there
        // with the buffer emptied.
        const auto step = conversion.Convert(in, inLeft, out, outLeft).step;
        if (step != platform::CharsetConversion::Step::Done && step != platform::CharsetConversion::Step::OutputFull)
            return false;
    }
    return true;
}

bool IsUtf8CodePage(const std::string& codePage) {
    std::string name;
    for (char c : core::AsciiLower(codePage))
        if (c != '-' && c != '_') name.push_back(c);
    return name == "utf8" || name == "cp65001";
}

// The mask tests the top bits of eight bytes at once. For a high byte at 13, the word at 8 stops
// the first loop and the second walks from 8 to 13; it also covers a tail shorter than eight.
size_t FirstHighByte(std::string_view bytes) {
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        if (word & 0x8080808080808080ULL) break;
    }
    for (; i < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) > 0x7F) return i;
    return std::string_view::npos;
}

bool StartsWithUtf8Mark(std::string_view bytes) { return bytes.starts_with(Utf8Mark); }

bool ReadInCodePageOnly(bool mark, bool nonAscii, bool utf8, const std::string& codePage) {
    return !mark && (!nonAscii || IsUtf8CodePage(codePage) || !utf8);
}

EncodingDecision DetectGameFileEncoding(std::string_view bytes, const std::string& codePage) {
    EncodingDecision decision;
    const size_t high = FirstHighByte(bytes);
    if (high != std::string_view::npos) decision.firstNonAsciiLine = LineOf(bytes, high);
    const bool mark = StartsWithUtf8Mark(bytes);
    if (mark) {
        decision.encoding = GameFileEncoding::Utf8WithMark;
    } else if (const bool nonAscii = high != std::string_view::npos;
               ReadInCodePageOnly(false, nonAscii, nonAscii && core::IsUtf8(bytes.substr(high)), codePage)) {
        decision.encoding = GameFileEncoding::CodePage;
    } else {
        decision.encoding =
            IsValidInCodePage(bytes, codePage) ? GameFileEncoding::Ambiguous : GameFileEncoding::Utf8WithoutMark;
    }
    return decision;
}

bool IsConvertedFromUtf8(GameFileEncoding encoding) {
    return encoding == GameFileEncoding::Utf8WithMark || encoding == GameFileEncoding::Utf8WithoutMark;
}

std::string GameTextFromUtf8(std::string_view bytes) {
    if (bytes.starts_with(Utf8Mark)) bytes.remove_prefix(Utf8Mark.size());
    return core::Utf8ToAnsi(bytes);
}

DecodedGameFile DecodeGameFile(std::string bytes) {
    DecodedGameFile decoded;
    decoded.decision = DetectGameFileEncoding(bytes, core::CodePageName());
    // Bytes are moved out only here, after detection has finished reading them.
    decoded.text = IsConvertedFromUtf8(decoded.decision.encoding) ? GameTextFromUtf8(bytes) : std::move(bytes);
    return decoded;
}

}  // namespace lf::game
