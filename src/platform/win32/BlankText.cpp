// The Windows build's text renderer until it draws through GDI: it draws nothing, so pictures
// with text differ from the Linux build's while every trace stays the same.
#include "platform/NativeServices.h"

namespace lf::platform {

namespace {

class BlankText : public TextRenderer {
public:
    void DrawText(core::Surface&, int, int, int, uint32_t, const std::string&) override {}
};

}  // namespace

std::unique_ptr<TextRenderer> MakeNativeText() { return std::make_unique<BlankText>(); }

}  // namespace lf::platform
