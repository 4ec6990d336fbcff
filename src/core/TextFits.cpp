#include "core/TextFits.h"

#include <iconv.h>

#include <vector>

#include "core/CodePage.h"

namespace lf::core {

namespace {

// True when iconv converts the whole text without an invalid, incomplete or unmappable sequence.
bool ConvertsWhole(const char* from, const char* to, const std::string& text) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::vector<char> buffer(text.size() * 4 + 16);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* out = buffer.data();
    size_t outLeft = buffer.size();
    size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
    // A count above zero tells of characters that were replaced rather than converted.
    bool whole = result == 0 && inLeft == 0;
    iconv_close(cd);
    return whole;
}

}  // namespace

bool FitsCodePage(const std::string& utf8) { return ConvertsWhole("UTF-8", CodePageName().c_str(), utf8); }

bool IsUtf8Text(const std::string& bytes) { return ConvertsWhole("UTF-8", "UTF-8", bytes); }

}  // namespace lf::core
