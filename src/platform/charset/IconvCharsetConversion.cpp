/*
 * Converts text between two character sets through one iconv descriptor, which the constructor
 * opens, Convert advances and the destructor closes.
 */
#include <iconv.h>

#include <cerrno>

#include "platform/CharsetConversion.h"

namespace lf::platform {

namespace {

// iconv_open reports failure as -1, not null, so a null test would miss it.
const auto ClosedHandle = reinterpret_cast<iconv_t>(-1);

iconv_t Descriptor(void* handle) { return static_cast<iconv_t>(handle); }

}  // namespace

CharsetConversion::CharsetConversion(const std::string& from, const std::string& to)
    : handle_(iconv_open(to.c_str(), from.c_str())) {}

CharsetConversion::~CharsetConversion() {
    if (Open()) iconv_close(Descriptor(handle_));
}

bool CharsetConversion::Open() const { return Descriptor(handle_) != ClosedHandle; }

CharsetConversion::Result CharsetConversion::Convert(const char*& in, size_t& inLeft, char*& out, size_t& outLeft) {
    char* input = const_cast<char*>(in);
    size_t count = iconv(Descriptor(handle_), &input, &inLeft, &out, &outLeft);
    in = input;
    Result result;
    if (count != static_cast<size_t>(-1)) {
        result.replaced = count;
        return result;
    }
    // The pointers and counts already stand where iconv stopped, so the caller can resume from
    // there.
    result.step = errno == E2BIG ? Step::OutputFull : errno == EINVAL ? Step::Incomplete : Step::Invalid;
    return result;
}

// Null buffers return the descriptor to its initial shift state without writing any closing
// sequence.
void CharsetConversion::Reset() { iconv(Descriptor(handle_), nullptr, nullptr, nullptr, nullptr); }

}  // namespace lf::platform
