// The per-turn trace: one JSON object a line, in UTF-8.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "state/Engine.h"

namespace lf::shell {

std::string JsonString(const std::string& utf8);
// "failed" is false for a frame that ran to its end, else the failure's message as a JSON string.
std::string TraceLine(const state::Engine& e, int32_t frame, const std::optional<std::string>& failure);
std::string BoxLine(int32_t frame, const std::string& captionUtf8, const std::string& textUtf8);

}  // namespace lf::shell
