#include "core/CodePage.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <mutex>
#include <vector>

namespace lf::core {

namespace {

std::string& CurrentName() {
    static std::string name = "CP932";
    return name;
}

// Converts with iconv; returns false on an invalid or incomplete sequence when `strict`.
bool Convert(const std::string& from, const std::string& to, const std::string& input, std::string& output, bool strict,
             char replacement = '?') {
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        output = input;
        return false;
    }
    output.clear();
    std::vector<char> buffer(input.size() * 4 + 16);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    bool ok = true;
    while (inLeft > 0) {
        char* out = buffer.data();
        size_t outLeft = buffer.size();
        size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
        output.append(buffer.data(), buffer.size() - outLeft);
        if (result == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            ok = false;
            if (strict) break;
            // Skip the offending byte and mark it.
            output.push_back(replacement);
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    return ok;
}

struct LeadTable {
    std::string name;
    std::array<bool, 256> lead{};
};

const std::array<bool, 256>& LeadBytes() {
    static std::mutex mutex;
    static LeadTable table;
    std::lock_guard<std::mutex> lock(mutex);
    if (table.name != CurrentName()) {
        table.name = CurrentName();
        for (int b = 0; b < 256; ++b) {
            std::string single(1, static_cast<char>(b)), out;
            bool one = Convert(CurrentName(), "UTF-8", single, out, true);
            bool two = false;
            if (!one) {
                // A lead byte is one that forms a character with some trail byte.
                for (int t = 0x40; t < 0x100 && !two; ++t) {
                    std::string pair{static_cast<char>(b), static_cast<char>(t)};
                    two = Convert(CurrentName(), "UTF-8", pair, out, true);
                }
            }
            table.lead[static_cast<size_t>(b)] = !one && two;
        }
    }
    return table.lead;
}

}  // namespace

void SetCodePage(const std::string& name) { CurrentName() = name; }
const std::string& CodePageName() { return CurrentName(); }

bool KnownCodePage(const std::string& name) {
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(cd);
    return true;
}

std::string AnsiToUtf8(const std::string& ansi) {
    std::string out;
    Convert(CurrentName(), "UTF-8", ansi, out, false);
    return out;
}

std::u32string AnsiToUtf32(const std::string& ansi) {
    std::string bytes;
    Convert(CurrentName(), "UTF-32LE", ansi, bytes, false);
    std::u32string out;
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
        char32_t c = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     (static_cast<unsigned char>(bytes[i + 2]) << 16) |
                     (static_cast<char32_t>(static_cast<unsigned char>(bytes[i + 3])) << 24);
        // Bytes that did not convert came through as '?' in UTF-8 terms only; UTF-32 gets them as is.
        out.push_back(c);
    }
    return out;
}

std::string Utf8ToAnsi(const std::string& utf8) {
    std::string out;
    Convert("UTF-8", CurrentName(), utf8, out, false);
    return out;
}

std::u16string AnsiCharacterCodes(const std::string& ansi) {
    const auto& lead = LeadBytes();
    std::u16string codes;
    for (size_t i = 0; i < ansi.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(ansi[i]);
        if (lead[b] && i + 1 < ansi.size()) {
            codes.push_back(static_cast<char16_t>(b * 256 + static_cast<unsigned char>(ansi[i + 1])));
            ++i;
        } else {
            codes.push_back(static_cast<char16_t>(b));
        }
    }
    return codes;
}

bool AnsiFromCode(unsigned code, std::string& out) {
    std::string bytes;
    if (code < 256) {
        bytes.push_back(static_cast<char>(code));
    } else if (code < 65536) {
        bytes.push_back(static_cast<char>(code >> 8));
        bytes.push_back(static_cast<char>(code & 0xFF));
    } else {
        return false;
    }
    std::string utf8;
    if (!Convert(CurrentName(), "UTF-8", bytes, utf8, true)) return false;
    if (code >= 256 && !LeadBytes()[code >> 8]) return false;
    out = bytes;
    return true;
}

}  // namespace lf::core
