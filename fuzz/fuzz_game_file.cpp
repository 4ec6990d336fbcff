// Any bytes read as a game file: reading either succeeds with a consistent grid or fails cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/GameFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::array<lf::state::SkinRect, lf::state::SkinRectCount> skin{};
    try {
        lf::game::ParsedGame parsed = lf::game::ParseGameFile(bytes, skin);
        const auto& g = parsed.game;
        if (g.MapLastCol < 0 || g.MapLastCol >= lf::state::MaxMapColumns || g.MapLastRow < 0) std::abort();
        if (g.MapData.size() != static_cast<size_t>(g.Columns()) * static_cast<size_t>(g.Rows())) std::abort();
        if (g.SkinMode == 2 && !g.HasExtension) std::abort();
    } catch (const lf::game::GameFileFailure&) {
    }
    return 0;
}
