// The picture of the built-in file chooser (224 x 224): title bar, filter name, folder, and the
// rows of entries in view with the selected one highlighted.
#pragma once
#include <string>

#include "core/FileChooser.h"
#include "core/Surface.h"
#include "platform/Services.h"

namespace lf::core {

// The row of entries in view at picture row `y`; -1 outside the list.
int ChooserRowAt(int y);

// Title and filter name are ANSI; without a text renderer the picture holds no text.
Surface DrawChooser(const FileChooser& chooser, platform::TextRenderer* text, const std::string& title,
                    const std::string& filterName);

}  // namespace lf::core
