#include "platform/SoundCommand.h"

#include <gtest/gtest.h>

namespace lf::platform {
namespace {

struct Case {
    const char* text;
    SoundVerb verb;
    const char* alias;
    const char* file;
    bool fromStart;
};

TEST(SoundCommand, ParsesEveryCommandTheProgramSends) {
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
        EXPECT_EQ(ParseSoundCommand(text).verb, SoundVerb::Invalid);
    }
}

}  // namespace
}  // namespace lf::platform
