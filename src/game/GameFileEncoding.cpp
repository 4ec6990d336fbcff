#include "game/GameFileEncoding.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/AsciiCase.h"
#include "core/CodePage.h"
#include "platform/charset/CharsetConversion.h"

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
    platform::CharsetConversion conversion(codePage, "UTF-8");
    if (!conversion.Open()) return false;
    // The output is thrown away piece by piece, so a large file costs no more than the buffer.
    std::array<char, 1 << 14> buffer;
    const char* in = bytes.data();
    size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* out = buffer.data();
        size_t outLeft = buffer.size();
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

EncodingDecision DetectGameFileEncoding(std::string_view bytes, const std::string& codePage) {
    EncodingDecision decision;
    const auto high =
        std::find_if(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
    if (high != bytes.end()) decision.firstNonAsciiLine = LineOf(bytes, static_cast<size_t>(high - bytes.begin()));
    if (bytes.starts_with(Utf8Mark)) {
        decision.encoding = GameFileEncoding::Utf8WithMark;
    } else if (high == bytes.end() || IsUtf8CodePage(codePage) || !core::IsUtf8(bytes)) {
        decision.encoding = GameFileEncoding::CodePage;
    } else {
        decision.encoding =
            IsValidInCodePage(bytes, codePage) ? GameFileEncoding::Ambiguous : GameFileEncoding::Utf8WithoutMark;
    }
    return decision;
}

DecodedGameFile DecodeGameFile(std::string bytes) {
    DecodedGameFile decoded;
    decoded.decision = DetectGameFileEncoding(bytes, core::CodePageName());
    switch (decoded.decision.encoding) {
        case GameFileEncoding::Utf8WithMark:
            decoded.text = core::Utf8ToAnsi(bytes.substr(Utf8Mark.size()));
            break;
        case GameFileEncoding::Utf8WithoutMark:
            decoded.text = core::Utf8ToAnsi(bytes);
            break;
        case GameFileEncoding::CodePage:
        case GameFileEncoding::Ambiguous:
            decoded.text = std::move(bytes);
            break;
    }
    return decoded;
}

}  // namespace lf::game
