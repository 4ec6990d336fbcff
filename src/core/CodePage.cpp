/*
 * Converts text between the calling thread's code page and UTF-8 or UTF-32, and splits code-page
 * text into characters. The name held by CurrentName steers it: SegmentationOf picks the splitting
 * rule from it, and the conversions hand it to iconv. The lossy conversions run through Convert,
 * which asks a skip rule how many bytes a failed character takes; for code-page text that rule is
 * AnsiCharacters, so replacing follows the same character bounds as splitting. Open conversions
 * and the lead-byte table are kept per thread.
 */
#include "core/CodePage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/CharsetConversion.h"

namespace lf::core {

namespace {

// Each thread has its own, so two runs in one process never share one.
std::string& CurrentName() {
    thread_local std::string name = "CP932";
    return name;
}

// The sequence at the start of `text` (`left` bytes), for the conversion's skip rule.
size_t Utf8SequenceAt(const char* text, size_t left) {
    if (left == 0) return 0;
    auto at = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char b = at(0);
    if (b < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        // The tighter second byte refuses overlong forms: E0 80 80 would spell a value below
        // 0x800, which two bytes can hold. F0 gets the same guard for values below 0x10000.
        if (b == 0xE0) low = 0xA0;
        if (b == 0xED) high = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as malformed, and this check also keeps the
    // reads below inside the text.
    if (left < length) return 0;
    if (at(1) < low || at(1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (at(i) < 0x80 || at(i) > 0xBF) return 0;
    return length;
}

// Expects one sequence that Utf8SequenceAt has accepted and checks nothing itself. The lead byte
// gives its low bits and each further byte six more: E3 81 82 yields 0x3000 | 0x40 | 0x02 =
// 0x3042.
char32_t Utf8CodePoint(const std::string& sequence) {
    auto at = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(sequence[i])); };
    switch (sequence.size()) {
        case 1:
            return at(0);
        case 2:
            return (at(0) & 0x1F) << 6 | (at(1) & 0x3F);
        case 3:
            return (at(0) & 0x0F) << 12 | (at(1) & 0x3F) << 6 | (at(2) & 0x3F);
        default:
            return (at(0) & 0x07) << 18 | (at(1) & 0x3F) << 12 | (at(2) & 0x3F) << 6 | (at(3) & 0x3F);
    }
}

// Appends nothing when it returns false. For 0x3042 the three-byte branch puts E3, 81 and 82, the
// reverse of Utf8CodePoint.
bool AppendUtf8(char32_t code, std::string& out) {
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    auto put = [&](char32_t byte) { out.push_back(static_cast<char>(byte)); };
    if (code < 0x80) {
        put(code);
    } else if (code < 0x800) {
        put(0xC0 | code >> 6);
        put(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        put(0xE0 | code >> 12);
        put(0x80 | (code >> 6 & 0x3F));
        put(0x80 | (code & 0x3F));
    } else {
        put(0xF0 | code >> 18);
        put(0x80 | (code >> 12 & 0x3F));
        put(0x80 | (code >> 6 & 0x3F));
        put(0x80 | (code & 0x3F));
    }
    return true;
}

// How the code page in force splits its text into characters.
enum class Segmentation { ShiftJis, Utf8, ByIconv };

// Folds spellings together, so Shift_JIS and shift-jis both compare as SHIFTJIS. The result serves
// for comparison only; iconv gets the name as it was set.
std::string NormalizedName(const std::string& name) {
    std::string out;
    for (char c : name)
        if (c != '-' && c != '_') out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return out;
}

Segmentation SegmentationOf(const std::string& name) {
    const std::string n = NormalizedName(name);
    if (n == "UTF8") return Segmentation::Utf8;
    for (const char* alias : {"CP932", "SHIFTJIS", "SJIS", "WINDOWS31J", "MSKANJI", "CSSHIFTJIS", "CSWINDOWS31J"})
        if (n == alias) return Segmentation::ShiftJis;
    return Segmentation::ByIconv;
}

// The gap from 0xA0 to 0xDF is left out because Shift-JIS keeps its single-byte half-width
// katakana there.
bool IsShiftJisLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

using platform::CharsetConversion;

// Converts exactly `length` bytes from a fresh state.
CharsetConversion::Step ConvertAlone(CharsetConversion& conversion, const char* bytes, size_t length) {
    conversion.Reset();
    std::array<char, 64> buffer;
    char* out = buffer.data();
    size_t outLeft = buffer.size();
    return conversion.Convert(bytes, length, out, outLeft).step;
}

// Bytes that iconv takes as the start of a longer character, for the code page in force.
const std::array<bool, 256>& IconvLeadBytes() {
    struct Table {
        std::string name;
        std::array<bool, 256> lead{};
    };
    thread_local Table table;
    // The table is rebuilt only when the thread's code page differs from the one it was filled
    // for, as filling it takes 256 trial conversions.
    if (table.name != CurrentName()) {
        table.name = CurrentName();
        table.lead.fill(false);
        CharsetConversion conversion(CurrentName(), "UTF-8");
        if (conversion.Open())
            for (int b = 0; b < 256; ++b) {
                const char single = static_cast<char>(b);
                table.lead[static_cast<size_t>(b)] =
                    ConvertAlone(conversion, &single, 1) == CharsetConversion::Step::Incomplete;
            }
    }
    return table.lead;
}

// Length of the character that starts at `at`, by asking iconv for ever longer sequences.
size_t IconvCharacterLength(CharsetConversion& conversion, const std::string& text, size_t at) {
    constexpr size_t Longest = 4;
    // Starts at two because AnsiCharacters asks only about bytes that are incomplete alone.
    // Incomplete asks for one more byte; on Invalid, or when the text or the limit runs out, the
    // lead byte counts as a character by itself.
    for (size_t length = 2; length <= Longest && at + length <= text.size(); ++length) {
        auto step = ConvertAlone(conversion, text.data() + at, length);
        if (step == CharsetConversion::Step::Done) return length;
        if (step == CharsetConversion::Step::Invalid) break;
    }
    return 1;
}

// A conversion for the pair, in its initial state. Each thread keeps its own open: opening one
// may load a conversion module and closing it unload it again, and the unmapping stalls every
// running thread of the program, a frame most of all while the save writer works.
CharsetConversion& ReusedConversion(const std::string& from, const std::string& to) {
    thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<CharsetConversion>> open;
    std::unique_ptr<CharsetConversion>& conversion = open[{from, to}];
    if (!conversion) conversion = std::make_unique<CharsetConversion>(from, to);
    if (conversion->Open()) conversion->Reset();
    return *conversion;
}

// Converts; returns false on an invalid or incomplete sequence when `strict`. Otherwise
// each character that does not convert becomes one `replacement`: `skip` tells how many bytes the
// character at the front of its argument takes.
template <typename Skip>
bool Convert(const std::string& from, const std::string& to, std::string_view input, std::string& output, bool strict,
             const std::string& replacement, Skip skip) {
    CharsetConversion& conversion = ReusedConversion(from, to);
    // Without a conversion the bytes pass through unchanged, yet the result is false.
    // ConvertFromAnsi and Utf8ToAnsi ignore that result and hand the raw bytes on.
    if (!conversion.Open()) {
        output.assign(input);
        return false;
    }
    output.clear();
    // Converted piece by piece through a bounded buffer: a whole game file costs its output and no
    // more (the output of a code page from UTF-8 is seldom longer than its input).
    output.reserve(input.size());
    std::vector<char> buffer(std::min<size_t>(input.size() * 4 + 16, size_t{1} << 16));
    const char* in = input.data();
    size_t inLeft = input.size();
    bool ok = true;
    while (inLeft > 0) {
        char* out = buffer.data();
        size_t outLeft = buffer.size();
        const CharsetConversion::Step step = conversion.Convert(in, inLeft, out, outLeft).step;
        output.append(buffer.data(), buffer.size() - outLeft);
        if (step != CharsetConversion::Step::Done) {
            // A full buffer is no error: its contents are already appended, and the next pass goes
            // on from the advanced `in` with the buffer empty.
            if (step == CharsetConversion::Step::OutputFull) continue;
            ok = false;
            if (strict) break;
            output += replacement;
            // The clamp takes at least one byte, or a skip rule answering 0, as Utf8SequenceAt
            // does for a stray byte, would loop forever. It also never steps past the end.
            size_t bytes = std::clamp<size_t>(skip(in, inLeft), 1, inLeft);
            in += bytes;
            inLeft -= bytes;
        }
    }
    return ok;
}

bool ConvertStrict(const std::string& from, const std::string& to, const std::string& input, std::string& output) {
    return Convert(from, to, input, output, true, "", [](const char*, size_t) { return size_t{1}; });
}

// From the code page in force; each character that does not convert becomes one `replacement`.
std::string ConvertFromAnsi(const std::string& to, const std::string& replacement, const std::string& ansi) {
    std::string out;
    // Four bytes hold the longest character AnsiCharacters forms, and at least one is left here,
    // so element 0 exists. Under CP932 a lead and trail byte that stand for no character become
    // one replacement, not two.
    Convert(CurrentName(), to, ansi, out, false, replacement, [](const char* text, size_t left) {
        return AnsiCharacters(std::string(text, std::min<size_t>(left, 4)))[0].size();
    });
    return out;
}

// True when the whole text converts without an invalid, incomplete or unmappable sequence.
bool ConvertsWhole(const char* from, const char* to, const std::string& text) {
    CharsetConversion& conversion = ReusedConversion(from, to);
    if (!conversion.Open()) return false;
    std::vector<char> buffer(text.size() * 4 + 16);
    const char* in = text.data();
    size_t inLeft = text.size();
    char* out = buffer.data();
    size_t outLeft = buffer.size();
    const CharsetConversion::Result result = conversion.Convert(in, inLeft, out, outLeft);
    // Characters replaced rather than converted do not fit either.
    return result.step == CharsetConversion::Step::Done && result.replaced == 0 && inLeft == 0;
}

}  // namespace

size_t Utf8SequenceLength(std::string_view text, size_t at) {
    return at < text.size() ? Utf8SequenceAt(text.data() + at, text.size() - at) : 0;
}

bool FitsCodePage(const std::string& utf8) { return ConvertsWhole("UTF-8", CurrentName().c_str(), utf8); }

bool IsUtf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const size_t length = Utf8SequenceLength(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

void SetCodePage(const std::string& name) { CurrentName() = name; }
const std::string& CodePageName() { return CurrentName(); }

// The old name is copied before the body overwrites it. Objects on one thread must end in reverse
// order of their making, or a wrong name comes back.
CodePageInUse::CodePageInUse(const std::string& name) : previous_(CurrentName()) { CurrentName() = name; }
CodePageInUse::~CodePageInUse() { CurrentName() = previous_; }

bool KnownCodePage(const std::string& name) {
    CharsetConversion conversion(name, "UTF-8");
    if (!conversion.Open()) return false;
    for (int b = 0; b < 0x80; ++b) {
        if ((b < 0x20 && b != '\r' && b != '\n') || b == 0x7F) continue;
        conversion.Reset();
        const char single = static_cast<char>(b);
        const char* in = &single;
        size_t inLeft = 1;
        std::array<char, 8> buffer{};
        char* out = buffer.data();
        size_t outLeft = buffer.size();
        const auto result = conversion.Convert(in, inLeft, out, outLeft);
        // Exactly one output byte equal to the input is demanded. A code page that turns 0x5C into
        // a yen sign fails, since that is the two bytes C2 A5 in UTF-8.
        if (result.step != CharsetConversion::Step::Done || out != buffer.data() + 1 || buffer[0] != single)
            return false;
    }
    return true;
}

std::string AnsiToUtf8(const std::string& ansi) { return ConvertFromAnsi("UTF-8", "?", ansi); }

std::u32string AnsiToUtf32(const std::string& ansi) {
    // The explicit length 4 keeps the three zero bytes, which a plain literal would lose, so a
    // replacement is a full UTF-32LE unit and later characters stay aligned. Naming the byte order
    // also fixes it for the loop below.
    std::string bytes = ConvertFromAnsi("UTF-32LE", std::string("?\0\0\0", 4), ansi);
    std::u32string out;
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
        char32_t c = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     (static_cast<unsigned char>(bytes[i + 2]) << 16) |
                     (static_cast<char32_t>(static_cast<unsigned char>(bytes[i + 3])) << 24);
        out.push_back(c);
    }
    return out;
}

std::string Utf8ToAnsi(std::string_view utf8) {
    std::string out;
    Convert("UTF-8", CurrentName(), utf8, out, false, "?", Utf8SequenceAt);
    return out;
}

// For the CP932 bytes 82 A0 41, 82 leads a pair and 41 stands alone, giving two characters. No
// element is ever empty, which ConvertFromAnsi and AnsiCharacterCodes rely on.
std::vector<std::string> AnsiCharacters(const std::string& ansi) {
    std::vector<std::string> characters;
    const Segmentation segmentation = SegmentationOf(CurrentName());
    const std::array<bool, 256>* iconvLead = segmentation == Segmentation::ByIconv ? &IconvLeadBytes() : nullptr;
    CharsetConversion* conversion = nullptr;
    for (size_t at = 0; at < ansi.size();) {
        const unsigned char b = static_cast<unsigned char>(ansi[at]);
        size_t length = 1;
        switch (segmentation) {
            case Segmentation::ShiftJis:
                length = IsShiftJisLead(b) && at + 1 < ansi.size() ? 2 : 1;
                break;
            case Segmentation::Utf8:
                length = std::max<size_t>(1, Utf8SequenceAt(ansi.data() + at, ansi.size() - at));
                break;
            case Segmentation::ByIconv:
                if ((*iconvLead)[b]) {
                    if (!conversion) conversion = &ReusedConversion(CurrentName(), "UTF-8");
                    length = IconvCharacterLength(*conversion, ansi, at);
                }
                break;
        }
        characters.push_back(ansi.substr(at, length));
        at += length;
    }
    return characters;
}

// Only the start of a character is meant: in Shift-JIS a byte such as 0x5C can still be the trail
// of a pair, so a search over raw bytes may hit it there.
bool AsciiBytesStandAlone() {
    if (SegmentationOf(CurrentName()) != Segmentation::ByIconv) return true;
    const std::array<bool, 256>& lead = IconvLeadBytes();
    return std::none_of(lead.begin(), lead.begin() + 0x80, [](bool b) { return b; });
}

std::u32string AnsiCharacterCodes(const std::string& ansi) {
    const bool utf8 = SegmentationOf(CurrentName()) == Segmentation::Utf8;
    std::u32string codes;
    for (const std::string& character : AnsiCharacters(ansi)) {
        const unsigned char first = static_cast<unsigned char>(character[0]);
        if (utf8) {
            bool wellFormed = Utf8SequenceAt(character.data(), character.size()) == character.size();
            // A stray byte 80 gives 0xDC80. AppendUtf8 refuses that range, so AnsiFromCode cannot
            // turn such a code back into its byte.
            codes.push_back(wellFormed ? Utf8CodePoint(character) : 0xDC00 + first);
            continue;
        }
        char32_t code = 0;
        for (char byte : character) code = code << 8 | static_cast<unsigned char>(byte);
        codes.push_back(code);
    }
    return codes;
}

bool AnsiFromCode(char32_t code, std::string& out) {
    std::string bytes;
    if (SegmentationOf(CurrentName()) == Segmentation::Utf8) {
        if (!AppendUtf8(code, bytes)) return false;
    } else {
        bool started = false;
        for (int shift = 24; shift >= 0; shift -= 8) {
            const unsigned byte = (code >> shift) & 0xFF;
            // Leading zero bytes are dropped: 0x82A0 gives 82 A0. Code 0 still gives one zero byte
            // through the last test.
            if (byte != 0 || started || shift == 0) {
                bytes.push_back(static_cast<char>(byte));
                started = true;
            }
        }
        // 0xB141 is refused here under CP932: B1 is no lead byte, so the bytes split into two
        // characters.
        if (AnsiCharacters(bytes).size() != 1) return false;
    }
    std::string utf8;
    // Splitting accepts pairs that have no character, so a strict conversion has the last word.
    // `out` is written only after it passes.
    if (!ConvertStrict(CurrentName(), "UTF-8", bytes, utf8)) return false;
    out = bytes;
    return true;
}

}  // namespace lf::core
