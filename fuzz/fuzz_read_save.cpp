// Any bytes as the save file: ReadSave must not crash, and every refused file ends in exactly one
// warning box with the one text (an accepted file shows none).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/CodePage.h"
#include "platform/posix/PosixFiles.h"
#include "save/SaveCodec.h"
#include "save/SaveFile.h"
#include "state/Engine.h"

namespace {

class CountingDialogs : public lf::platform::Dialogs {
public:
    int boxes = 0;
    bool wrongText = false;
    void MessageBox(const std::string& caption, const std::string& text, lf::platform::BoxIcon) override {
        ++boxes;
        // The flag is set and not cleared here, so one wrong box stays recorded even if a right
        // one follows.
        if (caption != lf::core::Utf8ToAnsi("警告") || text != lf::core::Utf8ToAnsi("セーブデータが不正です。"))
            wrongText = true;
    }
    std::string ChooseOpenFile(const std::string&, const std::string&, const std::string&,
                               const std::string&) override {
        return {};
    }
};

// The engine holds plain pointers to the dialogs and files beside it, so a Setup must stay where
// it was built.
struct Setup {
    lf::state::Engine e;
    CountingDialogs dialogs;
    lf::platform::PosixFiles files;
    Setup() {
        // The process id keeps parallel fuzzing processes from overwriting each other's save.
        auto dir = std::filesystem::temp_directory_path() / ("lf-fuzz-save-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        e.Paths.SystemDir = dir.string();
        e.io.dialogs = &dialogs;
        e.io.files = &files;
        lf::save::SetGameTitle(e.Game, "Fuzz");
        // Last indexes, not counts: columns 0 to 3 and rows 0 to 2 make the 12 cells below.
        e.Game.MapLastCol = 3;
        e.Game.MapLastRow = 2;
        e.Game.MapData = lf::core::MapCells({0, 2, 3, 12, 1, 0, 0, 5, 2, 2, 2, 2}, 4);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built once, so engine state left by one input is still there for the next.
    static Setup setup;
    {
        // The block closes the stream, flushing the bytes before ReadSave runs; trunc drops the
        // tail of a longer earlier input.
        std::ofstream out(lf::save::SavePath(setup.e), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    setup.dialogs.boxes = 0;
    setup.dialogs.wrongText = false;
    bool accepted = lf::save::ReadSave(setup.e);
    // Accepted with one box, or refused with none or two, aborts.
    if (setup.dialogs.wrongText || setup.dialogs.boxes != (accepted ? 0 : 1)) std::abort();
    return 0;
}
