#include "platform/text/FontText.h"

namespace lf::platform {

namespace {
// Placeholder until text output is built.
class NoText : public TextRenderer {
public:
    void DrawText(Surface&, int, int, int, uint32_t, const std::string&) override {}
};
}  // namespace

std::unique_ptr<TextRenderer> MakeFontText() { return std::make_unique<NoText>(); }

}  // namespace lf::platform
