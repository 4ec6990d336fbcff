// An author's check of a game file: what would stop its load, then what the load accepts but the
// game plays badly. Nothing of a loaded game is touched; no window or sound device is needed.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/GameFileEncoding.h"
#include "platform/Services.h"

namespace lf::game {

struct CheckFinding {
    // A note tells what the check saw, such as the encoding it read; it is no problem of the game.
    enum Severity { Error, Warning, Note };
    Severity severity = Error;
    std::string kind;     // a stable name for tools and tests, such as "load-failure" or "no-goal"
    int number = 0;       // the load failure's number; 0 for warnings
    int line = 0;         // line of the game file, counting from 1; 0 when there is none
    int column = 0;       // map column counting from 1 when the finding is about one cell; else 0
    std::string message;  // UTF-8
};

// Reads the game at the native path `nativePath` as LoadGame reads it, with `images` for the tileset and
// `files` for the game's files. Errors come first, in the order the load meets them; warnings and notes
// follow once the file could be read.
std::vector<CheckFinding> CheckGame(const std::string& nativePath, platform::ImageLoader* images,
                                    platform::FileSystem& files);

struct CheckReport {
    std::vector<CheckFinding> findings;
    std::optional<EncodingDecision> encoding;  // once the file could be read
};
// CheckGame that also tells the encoding the file was read in.
CheckReport CheckGameReport(const std::string& nativePath, platform::ImageLoader* images, platform::FileSystem& files);

bool HasErrors(const std::vector<CheckFinding>& findings);

}  // namespace lf::game
