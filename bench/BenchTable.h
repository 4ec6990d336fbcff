// The lines the bench programs print for scripts/bench: "figure<TAB>value<TAB>unit", one a line,
// so the script can gather every program's figures into one table.
#pragma once
#include <cstdio>
#include <string>

namespace bench {

inline void Figure(const std::string& name, double value, const char* unit) {
    std::printf("%s\t%.6g\t%s\n", name.c_str(), value, unit);
    std::fflush(stdout);
}

}  // namespace bench
