// The picture of a message box: what lay behind it dimmed, a caption bar, a sign, the wrapped
// message and an OK button.
#pragma once
#include <string>

#include "core/Surface.h"
#include "platform/Services.h"

namespace lf::core {

struct PictureRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

struct MessageBoxPicture {
    Surface picture;
    PictureRect okButton;  // where a click dismisses the box
};

// The box over `background` (a 224 x 224 black picture when it is empty). Texts are ANSI; without
// a text renderer the box is drawn without text.
MessageBoxPicture DrawMessageBox(const Surface& background, platform::TextRenderer* text, const std::string& caption,
                                 const std::string& message, platform::BoxIcon icon);

}  // namespace lf::core
