// The per-turn trace: one JSON object a line, in UTF-8.
#pragma once
#include <cstdint>
#include <string>

#include "state/Engine.h"

namespace lf::shell {

std::string JsonString(const std::string& utf8);
std::string TraceLine(const state::Engine& e, int32_t frame, bool failed);
std::string BoxLine(int32_t frame, const std::string& captionUtf8, const std::string& textUtf8);

}  // namespace lf::shell
