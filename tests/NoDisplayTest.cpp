// The window needs a display: without DISPLAY or WAYLAND_DISPLAY the program says so before SDL
// would open an unseen window, unless SDL_VIDEODRIVER picks the driver on purpose.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/sdl/NoDisplay.h"

namespace {

TEST(NoDisplay, ReasonOnlyWithoutAnyDisplayVariable) {
    struct Case {
        std::map<std::string, std::string> env;
        bool missing;
    };
    const Case cases[] = {
        {{}, true},
        {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, true},  // set but empty counts as unset
        {{{"HOME", "/home/me"}}, true},
        {{{"DISPLAY", ":0"}}, false},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, false},
        {{{"SDL_VIDEODRIVER", "kmsdrm"}}, false},
        {{{"SDL_VIDEODRIVER", ""}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.env));
        auto lookup = [&](const char* name) -> const char* {
            auto found = c.env.find(name);
            return found == c.env.end() ? nullptr : found->second.c_str();
        };
        std::optional<std::string> reason = lf::platform::MissingDisplayReason(lookup);
        EXPECT_EQ(reason.has_value(), c.missing);
        if (reason) {
            EXPECT_EQ(*reason, "neither DISPLAY nor WAYLAND_DISPLAY is set");
        }
    }
}

}  // namespace
