// Character sets through Windows' code pages (MultiByteToWideChar / WideCharToMultiByte), but CP932,
// which goes through glibc's table (Cp932Table.h) so a text gives the same bytes as in the Linux
// build (Windows' code page 932 has no 〜 U+301C, − U+2212, ¥ U+00A5 ...). The steps are those
// iconv gives: Incomplete for a character cut off by the end of the input, Invalid for bytes
// that are no character and for a character the target cannot hold. The Unicode forms are coded
// here, so they are as strict as iconv's (no surrogates, no overlong forms).
#include <windows.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/CharsetConversion.h"
#include "platform/charset/Cp932Table.h"

namespace lf::platform {

namespace {

enum class Form { Utf8, Utf16Le, Utf32Le, Cp932, CodePage };

struct Charset {
    Form form = Form::CodePage;
    // Read only when form is CodePage; the Unicode forms leave it 0.
    UINT codePage = 0;
    // EUC-KR read through its superset, code page 949: only EUC's byte ranges count.
    bool eucKr = false;
};

struct Conversion {
    Charset from, to;
};

// Makes spellings comparable: "Shift_JIS" and "shift-jis" both become "SHIFTJIS". The cast to
// unsigned char is needed because toupper is undefined for negative char values.
std::string Normalized(const std::string& name) {
    std::string out;
    for (char c : name)
        if (c != '-' && c != '_') out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return out;
}

// The digits after `prefix`, as a number; nothing when the rest is not all digits.
std::optional<UINT> NumberAfter(const std::string& name, const std::string& prefix) {
    // At most five digits are accepted, so the value stays within 99999 and cannot overflow. A
    // bare prefix such as "CP" yields nothing.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 || name.size() > prefix.size() + 5)
        return std::nullopt;
    UINT value = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
        value = value * 10 + static_cast<UINT>(name[i] - '0');
    }
    return value;
}

// iconv's names of the sets Windows has as code pages.
std::optional<UINT> CodePageOf(const std::string& n) {
    struct Alias {
        const char* name;
        UINT codePage;
    };
    // Names must be written as Normalized leaves them, in capitals without '-' or '_', or they can
    // never match.
    static const Alias aliases[] = {
        {"SHIFTJIS", 932},     {"SJIS", 932},     {"WINDOWS31J", 932}, {"MSKANJI", 932},        {"CSSHIFTJIS", 932},
        {"CSWINDOWS31J", 932}, {"EUCJP", 20932},  {"GBK", 936},        {"GB2312", 936},         {"EUCCN", 936},
        {"BIG5", 950},         {"ASCII", 20127},  {"USASCII", 20127},  {"ANSIX3.41968", 20127}, {"KOI8R", 20866},
        {"KOI8U", 21866},      {"LATIN1", 28591}, {"UHC", 949},
    };
    for (const Alias& alias : aliases)
        if (n == alias.name) return alias.codePage;
    // "ISO-8859-2" arrives as "ISO88592", leaves 2 and gives 28592. Parts 13 and 15 are listed
    // singly, and any other number outside 1 to 9 is refused.
    if (auto iso = NumberAfter(n, "ISO8859")) {
        if (*iso == 13) return 28603;
        if (*iso == 15) return 28605;
        if (*iso >= 1 && *iso <= 9) return 28590 + *iso;
        return std::nullopt;
    }
    // "CP1252" and "WINDOWS1252" both give 1252. The number is not checked here; CharsetOf asks
    // Windows whether the page exists.
    for (const char* prefix : {"CP", "WINDOWS", "IBM", "MS"})
        if (auto number = NumberAfter(n, prefix)) return *number;
    return std::nullopt;
}

std::optional<Charset> CharsetOf(const std::string& name) {
    const std::string n = Normalized(name);
    if (n == "UTF8") return Charset{Form::Utf8, 0};
    if (n == "UTF16LE") return Charset{Form::Utf16Le, 0};
    if (n == "UTF32LE") return Charset{Form::Utf32Le, 0};
    if (n == "EUCKR" || n == "CSEUCKR") return Charset{Form::CodePage, 949, true};
    std::optional<UINT> codePage = CodePageOf(n);
    if (codePage == 932u) return Charset{Form::Cp932, 932};
    if (!codePage || *codePage == CP_UTF8 || *codePage == 1200 || *codePage == 1201 || !::IsValidCodePage(*codePage))
        return std::nullopt;
    return Charset{Form::CodePage, *codePage};
}

// ISO pages are exempt from the C1 control test in DecodeCodePage.
bool IsIsoCodePage(UINT codePage) { return codePage >= 28591 && codePage <= 28605; }

enum class Decoded { Ok, Incomplete, Invalid };

struct Character {
    Decoded status = Decoded::Invalid;
    char32_t code = 0;
    size_t length = 0;          // bytes taken
    bool irreversible = false;  // read through a mapping glibc counts irreversible (CP932 only)
};

// Reads p[0] unchecked, so at least one byte must be left; Convert's loop condition ensures that.
Character DecodeUtf8(const unsigned char* p, size_t left) {
    const unsigned char b = p[0];
    if (b < 0x80) return {Decoded::Ok, b, 1};
    // 0x80 to 0xBF cannot start a character, 0xC0 and 0xC1 could only start overlong forms, and
    // 0xF5 upward would pass U+10FFFF; all get length 0.
    size_t length = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (length == 0) return {};
    // The second byte's range rules out overlong forms, surrogates and codes past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
    // Keeps the lead byte's payload: the mask is 0x1F for two bytes, 0x0F for three and 0x07 for
    // four.
    char32_t code = b & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        // Checked byte by byte, so a wrong byte is reported before a missing one: E2 28 is
        // Invalid, while E2 82 at the end of the input is Incomplete.
        if (i >= left) return {Decoded::Incomplete, 0, 0};
        const unsigned char c = p[i];
        if (i == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF)) return {};
        // E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
        code = code << 6 | (c & 0x3F);
    }
    return {Decoded::Ok, code, length};
}

Character DecodeUtf16Le(const unsigned char* p, size_t left) {
    if (left < 2) return {Decoded::Incomplete, 0, 0};
    const char32_t unit = p[0] | p[1] << 8;
    // A low surrogate cannot come first, so no further input could mend it.
    if (unit >= 0xDC00 && unit <= 0xDFFF) return {};
    if (unit < 0xD800 || unit > 0xDBFF) return {Decoded::Ok, unit, 2};
    if (left < 4) return {Decoded::Incomplete, 0, 0};
    const char32_t second = p[2] | p[3] << 8;
    if (second < 0xDC00 || second > 0xDFFF) return {};
    // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    return {Decoded::Ok, 0x10000 + ((unit - 0xD800) << 10) + (second - 0xDC00), 4};
}

Character DecodeUtf32Le(const unsigned char* p, size_t left) {
    if (left < 4) return {Decoded::Incomplete, 0, 0};
    // The top byte is widened before its shift, since 0x80 or more shifted by 24 would not fit a
    // signed int.
    const char32_t code = p[0] | p[1] << 8 | p[2] << 16 | static_cast<char32_t>(p[3]) << 24;
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
    return {Decoded::Ok, code, 4};
}

// Finds the character's byte length first, then has Windows convert exactly those bytes. Encode
// also uses this to check its own output.
Character DecodeCodePage(const Charset& set, const unsigned char* p, size_t left) {
    const UINT codePage = set.codePage;
    const unsigned char b = p[0];
    size_t length = 1;
    auto isEucByte = [](unsigned char c) { return c >= 0xA1 && c <= 0xFE; };
    // Code page 949 also uses bytes outside A1 to FE for characters EUC-KR lacks. Both bytes are
    // tested here, so those are Invalid instead of being converted.
    if (set.eucKr && b >= 0x80) {
        if (!isEucByte(b)) return {};
        if (left < 2) return {Decoded::Incomplete, 0, 0};
        if (!isEucByte(p[1])) return {};
        length = 2;
    } else if (codePage == 20932 && b == 0x8F)
        length = 3;  // EUC-JP's JIS X 0212 characters
    else if (::IsDBCSLeadByteEx(codePage, b))
        length = 2;
    if (length > left) return {Decoded::Incomplete, 0, 0};
    wchar_t wide[4];
    // MB_ERR_INVALID_CHARS makes the call fail with 0 on bad bytes; without it they would be
    // dropped or replaced unnoticed.
    const int count = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(p),
                                            static_cast<int>(length), wide, 4);
    if (count <= 0) return {};
    const unsigned char* units = reinterpret_cast<const unsigned char*>(wide);
    // Windows' wchar_t is a little-endian UTF-16 unit, so the result can be read by the same
    // decoder, two bytes a unit.
    Character character = DecodeUtf16Le(units, static_cast<size_t>(count) * 2);
    // The result must be exactly one character; bytes that map to a sequence of several are
    // refused, as Character holds a single code.
    if (character.status != Decoded::Ok || character.length != static_cast<size_t>(count) * 2) return {};
    // Windows fills the holes of its code pages with C1 controls and private-use codes, where
    // iconv finds no character; ISO 8859 holds the C1 controls for real.
    const char32_t c = character.code;
    if (length == 1 && b >= 0x80 && !IsIsoCodePage(codePage) &&
        ((c >= 0x80 && c <= 0x9F) || (c >= 0xF8F0 && c <= 0xF8FF)))
        return {};
    return {Decoded::Ok, c, length};
}

Character Decode(const Charset& set, const unsigned char* p, size_t left) {
    switch (set.form) {
        case Form::Utf8:
            return DecodeUtf8(p, left);
        case Form::Utf16Le:
            return DecodeUtf16Le(p, left);
        case Form::Utf32Le:
            return DecodeUtf32Le(p, left);
        case Form::Cp932: {
            const cp932::Character c = cp932::Decode(p, left);
            if (c.status == cp932::Status::Incomplete) return {Decoded::Incomplete, 0, 0};
            if (c.status == cp932::Status::Invalid) return {};
            return {Decoded::Ok, c.code, c.length, c.irreversible};
        }
        case Form::CodePage:
            return DecodeCodePage(set, p, left);
    }
    return {};
}

// Expects a code the decoders let through: no surrogate, nothing past U+10FFFF. U+1F600 leaves
// 0xF600, which splits into D83D and DE00.
std::wstring Utf16Of(char32_t code) {
    if (code < 0x10000) return std::wstring(1, static_cast<wchar_t>(code));
    code -= 0x10000;
    return {static_cast<wchar_t>(0xD800 + (code >> 10)), static_cast<wchar_t>(0xDC00 + (code & 0x3FF))};
}

// The character's bytes in the target; nothing when the target cannot hold it. `irreversible` is
// set when glibc counts the mapping so (CP932 only).
std::optional<std::string> Encode(const Charset& set, char32_t code, bool& irreversible) {
    std::string out;
    switch (set.form) {
        case Form::Utf8:
            if (code < 0x80) {
                out.push_back(static_cast<char>(code));
            } else if (code < 0x800) {
                out.push_back(static_cast<char>(0xC0 | code >> 6));
                out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
            } else if (code < 0x10000) {
                out.push_back(static_cast<char>(0xE0 | code >> 12));
                out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
                out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
            } else {
                out.push_back(static_cast<char>(0xF0 | code >> 18));
                out.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
                out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
                out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
            }
            return out;
        case Form::Utf16Le:
            for (wchar_t unit : Utf16Of(code)) {
                out.push_back(static_cast<char>(unit & 0xFF));
                out.push_back(static_cast<char>(unit >> 8 & 0xFF));
            }
            return out;
        case Form::Utf32Le:
            for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(code >> shift & 0xFF));
            return out;
        case Form::Cp932: {
            const cp932::Encoded encoded = cp932::Encode(code);
            if (encoded.length == 0) return std::nullopt;
            irreversible = encoded.irreversible;
            return std::string(reinterpret_cast<const char*>(encoded.bytes), encoded.length);
        }
        case Form::CodePage: {
            const std::wstring wide = Utf16Of(code);
            char bytes[16];
            BOOL usedDefault = FALSE;
            const int count =
                ::WideCharToMultiByte(set.codePage, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                                      bytes, sizeof bytes, nullptr, &usedDefault);
            if (count <= 0 || usedDefault) return std::nullopt;
            // Only what reads back as the same character counts: no hole filler, no look-alike.
            const Character back =
                DecodeCodePage(set, reinterpret_cast<const unsigned char*>(bytes), static_cast<size_t>(count));
            if (back.status != Decoded::Ok || back.length != static_cast<size_t>(count) || back.code != code)
                return std::nullopt;
            return std::string(bytes, static_cast<size_t>(count));
        }
    }
    return std::nullopt;
}

Conversion* ConversionOf(void* handle) { return static_cast<Conversion*>(handle); }

// Both names must be known, or the handle is null and Open() answers false.
void* OpenConversion(const std::string& from, const std::string& to) {
    std::optional<Charset> source = CharsetOf(from), target = CharsetOf(to);
    if (!source || !target) return nullptr;
    return new Conversion{*source, *target};
}

}  // namespace

CharsetConversion::CharsetConversion(const std::string& from, const std::string& to)
    : handle_(OpenConversion(from, to)) {}

// The cast restores the type, as deleting through void* is undefined. A null handle is harmless to
// delete.
CharsetConversion::~CharsetConversion() { delete ConversionOf(handle_); }

bool CharsetConversion::Open() const { return handle_ != nullptr; }

CharsetConversion::Result CharsetConversion::Convert(const char*& in, size_t& inLeft, char*& out, size_t& outLeft) {
    const Conversion& conversion = *ConversionOf(handle_);
    Result result;
    while (inLeft > 0) {
        const Character character = Decode(conversion.from, reinterpret_cast<const unsigned char*>(in), inLeft);
        if (character.status == Decoded::Incomplete) {
            result.step = Step::Incomplete;
            return result;
        }
        if (character.status == Decoded::Invalid) {
            result.step = Step::Invalid;
            return result;
        }
        bool irreversible = character.irreversible;
        const std::optional<std::string> bytes = Encode(conversion.to, character.code, irreversible);
        if (!bytes) {
            result.step = Step::Invalid;
            return result;
        }
        if (bytes->size() > outLeft) {
            result.step = Step::OutputFull;
            return result;
        }
        std::memcpy(out, bytes->data(), bytes->size());
        out += bytes->size();
        outLeft -= bytes->size();
        in += character.length;
        inLeft -= character.length;
        // Counted as iconv counts them, so a text that fits CP932 fits it as on Linux.
        if (irreversible) ++result.replaced;
    }
    return result;
}

// The sets above keep no shift state between characters.
void CharsetConversion::Reset() {}

}  // namespace lf::platform
