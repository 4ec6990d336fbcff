/*
 * Holds the text commands of the sound service fixed from both ends. Two tests give texts to
 * ParseSoundCommand and compare the fields it fills, or the Invalid verb it answers with. The last
 * one goes the other way: it calls the engine's sound operations with a recording service plugged
 * in and compares the exact texts they send. The two sides are separate tables, so a new form of
 * command needs a case in both.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/SoundCommand.h"
#include "engine/Sound.h"
#include "state/Engine.h"

namespace lf::core {
namespace {
using namespace lf::engine;

// One text and the fields expected from it. `alias` is in lower case because the parser folds it,
// while `file` keeps its letters as written and is empty for verbs that take no file.
struct Case {
    const char* text;
    SoundVerb verb;
    const char* alias;
    const char* file;
    bool fromStart;
};

TEST(SoundCommand, ParsesEveryCommandTheProgramSends) {
    // `fromStart` is true where "from 0" stands, with or without "notify" after it; "notify"
    // itself shows in none of the fields compared. "close all" has a verb of its own and still
    // reports "all" as its alias. Extra blanks and capital keywords change nothing: the last text
    // gives Play, bgm_game and true.
    const Case cases[] = {
        {"open \"C:\\Games\\My Game\\jump.wav\" alias SFX_Jump", SoundVerb::Open, "sfx_jump",
         "C:\\Games\\My Game\\jump.wav", false},
        {"open \"\x83Q\x81[\x83\x80\\\x83\x5c.mid\" alias BGM_Game", SoundVerb::Open, "bgm_game",
         "\x83Q\x81[\x83\x80\\\x83\x5c.mid", false},  // CP932 bytes; 0x83 0x5C ends in a backslash byte
        {"open plain.wav alias A", SoundVerb::Open, "a", "plain.wav", false},
        {"close SFX_Enemy", SoundVerb::Close, "sfx_enemy", "", false},
        {"close all", SoundVerb::CloseAll, "all", "", false},
        {"play BGM_Game from 0", SoundVerb::Play, "bgm_game", "", true},
        {"play BGM_Game notify", SoundVerb::Play, "bgm_game", "", false},
        {"play BGM_Game from 0 notify", SoundVerb::Play, "bgm_game", "", true},
        {"play X", SoundVerb::Play, "x", "", false},
        {"pause BGM_Game notify", SoundVerb::Pause, "bgm_game", "", false},
        {"resume BGM_Game", SoundVerb::Resume, "bgm_game", "", false},
        {"stop BGM_Game notify", SoundVerb::Stop, "bgm_game", "", false},
        {"status BGM_Game mode", SoundVerb::StatusMode, "bgm_game", "", false},
        {"  PLAY   Bgm_Game   FROM 0  ", SoundVerb::Play, "bgm_game", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SoundCommand command = ParseSoundCommand(c.text);
        EXPECT_EQ(command.verb, c.verb);
        EXPECT_EQ(command.alias, c.alias);
        EXPECT_EQ(command.file, c.file);
        EXPECT_EQ(command.fromStart, c.fromStart);
    }
}

TEST(SoundCommand, RejectsTextsOutsideTheForms) {
    // Among the rules shown here: "from" takes no number but 0, "notify" must come last, quotes
    // belong around a file name and not around a verb or alias, and an empty quoted name is no
    // file.
    const char* cases[] = {
        "",
        "play",
        "open \"unterminated.wav alias A",
        "open \"a.wav\" A",
        "open \"a.wav\" alias",
        "open \"a.wav\" alias A extra",
        "open \"\" alias A",
        "play A from 5",
        "play A from",
        "play A to 10",
        "play A wait",
        "status A",
        "status A position",
        "close A now",
        "stop A notify now",
        "seek A to start",
        "\"play\" A",
        "play \"A\"",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // The verb alone is compared, so nothing is promised about the other fields of an Invalid
        // command.
        EXPECT_EQ(ParseSoundCommand(text).verb, SoundVerb::Invalid);
    }
}

// Keeps the texts in the order they arrive and answers with an empty reply, which is also what the
// sound cases expect for commands other than a status query.
class Capture : public platform::SoundService {
public:
    std::string Send(const std::string& command) override {
        sent.push_back(command);
        return {};
    }
    std::vector<std::string> sent;
};

// The texts the sound operations send, and which switch lets them through.
TEST(SoundOperations, SendTheirCommandTextsUnderTheirConditions) {
    // Hides the Case above within this test. `call` runs one operation on an engine set up with
    // the two flags; an empty `sent` means that nothing may reach the service.
    struct Case {
        const char* what;
        bool soundOn;
        bool gameLoaded;
        std::function<void(state::Engine&)> call;
        std::vector<std::string> sent;
    };
    // Opening, closing and stopping go through with effects off; playing does not. A menu sound
    // keeps its name while a game is loaded and otherwise becomes its system counterpart:
    // SFX_Select is sent as SFX_SystemMenuSelect. Letter case matters there, so "sfx_accept" sends
    // nothing. SoundCloseAll sends nine closes by name in a fixed order, not the single text
    // "close all".
    const Case cases[] = {
        {"open",
         false,
         false,
         [](state::Engine& e) { SoundOpen(e, "/g/My Game/jump.wav", "SFX_Jump"); },
         {"open \"/g/My Game/jump.wav\" alias SFX_Jump"}},
        {"close", false, false, [](state::Engine& e) { SoundClose(e, "SFX_Enemy"); }, {"close SFX_Enemy"}},
        {"play", true, false, [](state::Engine& e) { SoundPlay(e, "SFX_Jump"); }, {"play SFX_Jump from 0"}},
        {"play, effects off", false, true, [](state::Engine& e) { SoundPlay(e, "SFX_Jump"); }, {}},
        {"stop, effects off",
         false,
         false,
         [](state::Engine& e) { SoundStop(e, "BGM_Game"); },
         {"stop BGM_Game notify"}},
        {"menu select, game",
         true,
         true,
         [](state::Engine& e) { PlayMenuSound(e, "SFX_Select"); },
         {"play SFX_Select from 0"}},
        {"menu accept, game",
         true,
         true,
         [](state::Engine& e) { PlayMenuSound(e, "SFX_Accept"); },
         {"play SFX_Accept from 0"}},
        {"menu select, none",
         true,
         false,
         [](state::Engine& e) { PlayMenuSound(e, "SFX_Select"); },
         {"play SFX_SystemMenuSelect from 0"}},
        {"menu accept, none",
         true,
         false,
         [](state::Engine& e) { PlayMenuSound(e, "SFX_Accept"); },
         {"play SFX_SystemMenuAccept from 0"}},
        {"menu, other case", true, false, [](state::Engine& e) { PlayMenuSound(e, "sfx_accept"); }, {}},
        {"menu, effects off", false, false, [](state::Engine& e) { PlayMenuSound(e, "SFX_Accept"); }, {}},
        {"close all",
         false,
         false,
         [](state::Engine& e) { SoundCloseAll(e); },
         {"close SFX_Jump", "close SFX_Enemy", "close SFX_Clear", "close SFX_GameOver", "close BGM_Game",
          "close SFX_Select", "close SFX_Accept", "close SFX_SystemMenuSelect", "close SFX_SystemMenuAccept"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New for each case, so texts of an earlier one are not counted again. The engine is given
        // the address of `capture`, which is declared first and therefore outlives it.
        Capture capture;
        state::Engine e;
        e.io.sound = &capture;
        e.Settings.SoundOn = c.soundOn;
        e.Settings.BgmOn = false;  // no operation here depends on the music switch
        e.GameLoaded = c.gameLoaded;
        c.call(e);
        EXPECT_EQ(capture.sent, c.sent);
    }
}

}  // namespace
}  // namespace lf::core
