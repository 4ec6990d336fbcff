// UTF-8, the text of the core's paths and messages, to and from the UTF-16 of Windows' wide calls.
#pragma once
#include <string>

namespace lf::platform {

// Bytes that are no UTF-8 become U+FFFD, as in any path the system could not have given.
std::wstring WideFromUtf8(const std::string& utf8);
std::string Utf8FromWide(const std::wstring& wide);

}  // namespace lf::platform
