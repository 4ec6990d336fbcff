// Included before every source of the web build: Emscripten 3.1.6's C++ library lacks a few C++20
// pieces the code uses. Each is filled in only when the library does not have it.
#pragma once
#include <bit>
#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
