// Making a game file the loaded game.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/GameFile.h"
#include "state/Engine.h"
#include "state/Failure.h"

namespace lf::game {

// Our numbers of the load failures, shown in the warning box before the description.
enum LoadFailureNumber {
    FailPathWithoutFolder = 1,
    FailGameFileNotOpened = 2,
    FailGameFileNotRead = 3,
    FailHeaderEnd = 4,
    FailGridEnd = 5,
    FailExtensionEnd = 6,
    FailValueOutOfRange = 7,
    FailRowsNotNumeric = 8,
    FailRowsBelowOne = 9,
    FailColumnsBelowOne = 10,
    FailTooManyColumns = 11,
    FailTooManyRows = 12,
    FailTilesetMissing = 13,
    FailTilesetUnreadable = 14,
    FailStartTooLow = 15,
    FailBouncerTooLow = 16,
    FailTooManyBouncers = 17,
    FailTooManyWalkers = 18,
    FailWalkerTooLow = 19,
    FailLineTooLong = 20,
    FailGameFileTooLarge = 21,
    FailOutOfMemory = 22,
};

// A failure of the load: its number, the warning box's text and the line of the game file it
// concerns (0 when none). The message is the box text in UTF-8.
struct LoadFailure : state::Failure {
    LoadFailure(int number, const std::string& ansiBoxText, int line);
    int number;
    std::string boxText;  // number, " ： " and the description (ANSI bytes)
    int line;
};

struct LoadOutcome {
    enum Result { Loaded, Cancelled, Failed } result = Cancelled;
    int number = 0;       // the failure's number when Failed
    std::string boxText;  // the warning box's text when Failed (ANSI bytes)
    int line = 0;         // line of the game file the failure concerns; 0 when none
};

// A load tried without touching the loaded game: every failure LoadGame would meet, in its order,
// and the game as read. A failure before the file is read ends the list, since nothing is left to
// test; the tileset and the grid are tested independently of each other.
struct LoadTrial {
    std::vector<LoadFailure> failures;
    std::optional<ParsedGame> parsed;  // once the file is read; GamePath and GameDir filled in
};

// Loads the game at the native path `path` (UTF-8 on Linux), or asks with the open-file dialog when it is empty.
// Any failure is reported in the warning box and leaves the loaded game as it was.
void LoadGame(state::Engine& e, const std::string& path);
// LoadGame that also tells how it ended (for callers that report on their own, such as --render-map).
LoadOutcome LoadGameOutcome(state::Engine& e, const std::string& path);
// Shows no box and never asks for a file: an empty path fails like one without a folder.
LoadTrial TryLoadGame(state::Engine& e, const std::string& path);
// Where the open-file dialog starts: the loaded game's folder, else the bundled games' folder
// (`games` beside the program, or `../share/leapforge/games` of an installed one), else the
// program's folder.
std::string ChooserFolder(state::Engine& e);
// The open-file dialog; an empty text when the user cancels.
std::string ChooseGameFile(state::Engine& e);
// The tile of the tileset that the map buffer shows for a cell value.
int16_t MapTileOfCell(int16_t cell) noexcept;

}  // namespace lf::game
