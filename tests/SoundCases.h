// The one table of sound cases: command texts with the replies expected over time, and the calls
// the sound's player is expected to get. SoundPlaybackTest runs it on the sound model and on a
// recording player, SdlSoundTest on SDL_mixer over SDL's disk audio driver, windows/Win32SoundTest
// on MCI under Wine. Every build answers from the model, so every reply is the same everywhere.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "SoundFixtures.h"
#include "core/SoundCommand.h"
#include "core/SoundModel.h"
#include "core/SoundPlayback.h"
#include "platform/headless/VirtualClock.h"

namespace lf::testing {

struct SoundStep {
    SoundStep(std::string command, std::string reply = {}) : command(std::move(command)), reply(std::move(reply)) {}
    std::string command;  // a command text, or "+N": N milliseconds pass
    std::string reply;    // the reply expected
};

struct SoundCase {
    const char* name;
    std::vector<SoundStep> steps;
    std::vector<std::string> calls;  // the player's, one word and the alias a call
};

// By name, in the test names and in what ctest lists, so both stay the same from build to build.
inline std::string SoundCaseName(const ::testing::TestParamInfo<SoundCase>& info) { return info.param.name; }
inline void PrintTo(const SoundCase& c, std::ostream* out) { *out << c.name; }

// The files the cases open, written into `dir`.
inline void WriteSoundCaseFiles(const std::filesystem::path& dir) {
    WriteFile(dir / "Half.wav", WavTone(500));
    WriteFile(dir / "other.wav", WavTone(500));
    WriteFile(dir / "long.wav", WavTone(2000));
    WriteFile(dir / "tune.mid", MidiNote(1500));
    WriteFile(dir / "second.mid", MidiNote(1500));
    WriteFile(dir / "empty.wav", WavTone(0));
    WriteFile(dir / "broken.wav", std::string("RIFF\x04\x00\x00\x00WAVE", 12));
    WriteFile(dir / "noise.txt", "not a sound at all");
}

// "open NAME alias A" names a file of `dir`; it is sent as the whole path, quoted.
inline std::string SoundCaseCommand(const std::filesystem::path& dir, const std::string& command) {
    if (command.rfind("open ", 0) != 0 || command.find('"') != std::string::npos) return command;
    const size_t end = command.find(' ', 5);
    return "open \"" + (dir / command.substr(5, end - 5)).string() + "\"" + command.substr(end);
}

// Every alias a case names (the second word of its commands, "all" aside), folded.
inline std::set<std::string> SoundCaseAliases(const SoundCase& c) {
    std::set<std::string> aliases;
    for (const SoundStep& step : c.steps) {
        const std::string& text = step.command;
        if (text.rfind("open ", 0) == 0) {
            aliases.insert(core::ParseSoundCommand(SoundCaseCommand("/", text)).alias);
        } else if (text[0] != '+' && text.find(' ') != std::string::npos) {
            const size_t start = text.find(' ') + 1;
            std::string word = text.substr(start, text.find(' ', start) - start);
            std::transform(word.begin(), word.end(), word.begin(), [](unsigned char ch) { return std::tolower(ch); });
            if (word != "all" && !word.empty()) aliases.insert(word);
        }
    }
    return aliases;
}

// Writes down each call the sound gives its player, one word and the alias a call, and passes it
// on to `inner` when there is one. Without one it loads every file, of the length `lengthMs`.
class RecordingPlayer : public core::SoundPlayer {
public:
    explicit RecordingPlayer(core::SoundPlayer* inner = nullptr) : inner_(inner) {}
    LoadResult Load(const std::string& alias, const core::SoundFile& file) override {
        calls.push_back("load " + alias);
        files[alias] = file;
        if (inner_) return inner_->Load(alias, file);
        return {.loaded = !refuse, .lengthMs = lengthMs};
    }
    void Act(core::SoundAction action, const std::string& alias) override {
        calls.push_back(core::SoundActionName(action) + (" " + alias));
        if (inner_) inner_->Act(action, alias);
    }
    void Prepare(const std::string& alias) override {
        ++prepared[alias];
        if (inner_) inner_->Prepare(alias);
    }

    std::vector<std::string> calls;
    std::map<std::string, core::SoundFile> files;  // what each Load was given
    std::map<std::string, int> prepared;           // Prepare calls by alias
    std::optional<int64_t> lengthMs;               // without `inner`: the length Load tells
    bool refuse = false;                           // without `inner`: Load loads nothing

private:
    core::SoundPlayer* inner_;
};

// Runs a case on `sound`, whose clock is `clock`: each reply must be the step's, and after every
// step each alias of the case must answer "status" as a plain model does on a clock of its own.
inline void RunSoundCase(const SoundCase& c, platform::SoundService& sound, platform::VirtualClock& clock,
                         const std::filesystem::path& dir, platform::FileSystem& files) {
    platform::VirtualClock modelClock;
    core::SoundModel model(modelClock, files);
    const std::set<std::string> aliases = SoundCaseAliases(c);
    for (const SoundStep& step : c.steps) {
        if (step.command[0] == '+') {
            clock.Advance(std::stoi(step.command.substr(1)));
            modelClock.Advance(std::stoi(step.command.substr(1)));
            continue;
        }
        const std::string command = SoundCaseCommand(dir, step.command);
        const std::string reply = sound.Send(command);
        EXPECT_EQ(reply, step.reply) << step.command;
        ASSERT_EQ(reply, model.Send(command)) << step.command;
        for (const std::string& alias : aliases) {
            const std::string status = "status " + alias + " mode";
            ASSERT_EQ(sound.Send(status), model.Send(status)) << "after " << step.command;
        }
    }
}

// Half.wav lasts 500 ms, other.wav 500, long.wav 2000, tune.mid and second.mid 1500; empty.wav
// has no length; broken.wav and noise.txt are no sound.
inline std::vector<SoundCase> SoundCases() {
    return {
        {"ASoundPlaysForItsFilesLengthThenStops",
         {{"open half.WAV alias SFX_Jump"},  // found whatever its letter case
          {"open tune.mid alias BGM_Game"},
          {"status SFX_Jump mode", "stopped"},  // not played since it was opened
          {"play SFX_Jump from 0"},
          {"play BGM_Game from 0"},
          {"+499"},
          {"status SFX_Jump mode", "playing"},
          {"+1"},
          {"status SFX_Jump mode", "stopped"},
          {"status BGM_Game mode", "playing"},  // aliases keep time independently
          {"+1000"},
          {"status BGM_Game mode", "stopped"}},
         {"load sfx_jump", "load bgm_game", "start sfx_jump", "start bgm_game"}},
        {"PlayFromZeroRestarts",
         {{"open Half.wav alias H"},
          {"play H from 0"},
          {"+400"},
          {"play h from 0"},  // cut off and started again
          {"+499"},
          {"status H mode", "playing"},
          {"+1"},
          {"status H mode", "stopped"}},
         {"load h", "start h", "start h"}},
        {"PauseKeepsThePositionAndPlayContinues",
         {{"open Half.wav alias H"},
          {"play H from 0"},
          {"+400"},
          {"pause H notify"},
          {"pause H notify"},  // paused already
          {"+10000"},
          {"status H mode", "paused"},
          {"play H notify"},  // continues at 400 ms
          {"+99"},
          {"status H mode", "playing"},
          {"+1"},
          {"status H mode", "stopped"}},
         {"load h", "start h", "pause h", "resume h"}},
        {"ResumeContinuesOnlyAPausedOne",
         {{"open tune.mid alias T"},
          {"resume T"},
          {"play T from 0"},
          {"+200"},
          {"pause T"},
          {"resume T notify"},
          {"resume T notify"},  // playing already
          {"status T mode", "playing"},
          {"+1299"},
          {"status T mode", "playing"},
          {"+1"},
          {"status T mode", "stopped"},
          {"resume T"}},
         {"load t", "start t", "pause t", "resume t"}},
        {"PlayFromZeroOfAPausedOneStartsAgain",
         {{"open Half.wav alias H"},
          {"play H from 0"},
          {"+300"},
          {"pause H notify"},
          {"play H from 0"},
          {"+499"},
          {"status H mode", "playing"},
          {"+1"},
          {"status H mode", "stopped"}},
         {"load h", "start h", "pause h", "start h"}},
        {"PlayWithoutFromLeavesAPlayingOneAlone",
         {{"open Half.wav alias H"},
          {"play H notify"},  // never played: from its start
          {"+100"},
          {"play H notify"},
          {"+399"},
          {"status H mode", "playing"},
          {"+1"},
          {"status H mode", "stopped"}},
         {"load h", "start h"}},
        {"StopRewindsAndPauseOfAStoppedOneDoesNothing",
         {{"open Half.wav alias H"},
          {"play H from 0"},
          {"+300"},
          {"stop H notify"},
          {"status H mode", "stopped"},
          {"pause H notify"},
          {"status H mode", "stopped"},
          {"play H notify"},  // from the beginning: the stop rewound it
          {"+499"},
          {"status H mode", "playing"},
          {"+1"},
          {"status H mode", "stopped"}},
         {"load h", "start h", "halt h", "start h"}},
        {"ContinuingOneThatRanToItsEndPlaysNothing",
         {{"open Half.wav alias A"},
          {"open other.wav alias B"},
          {"play A from 0"},
          {"+600"},
          {"pause A notify"},  // stopped already: nothing to halt
          {"play A notify"},
          {"status A mode", "stopped"},
          {"play B notify"},
          {"+499"},
          {"status B mode", "playing"},
          {"+1"},
          {"status B mode", "stopped"}},
         {"load a", "load b", "start a", "halt a", "start b"}},
        {"ASoundOfNoLengthNeverStarts",
         {{"open empty.wav alias E"}, {"play E from 0"}, {"status E mode", "stopped"}},
         {"load e", "halt e"}},
        {"OpeningAnOpenAliasKeepsTheEarlierFile",
         {{"open Half.wav alias A"},
          {"open long.wav alias a"},  // aliases ignore letter case
          {"open noise.txt alias A"},
          {"play A from 0"},
          {"+500"},
          {"status A mode", "stopped"}},
         {"load a", "start a"}},
        {"MissingOrUnplayableFilesBindNothing",
         {{"open missing.wav alias A"},
          {"open broken.wav alias B"},
          {"open noise.txt alias N"},
          {"play A from 0"},
          {"status A mode", ""},  // no reply: the play frame's restart test then stays quiet
          {"status B mode", ""},
          {"status N mode", ""},
          {"status Never mode", ""}},
         {}},
        {"CloseFreesTheAliasAndCloseAllFreesEveryOne",
         {{"open Half.wav alias A"},
          {"open tune.mid alias B"},
          {"open other.wav alias C"},
          {"play A from 0"},
          {"close A"},
          {"status A mode", ""},
          {"close a"},
          {"play a from 0"},
          {"open long.wav alias A"},
          {"play A from 0"},
          {"+1999"},
          {"status A mode", "playing"},
          {"close all"},
          {"status A mode", ""},
          {"status B mode", ""},
          {"play b from 0"},
          {"open tune.mid alias B"},
          {"status B mode", "stopped"}},
         {"load a", "load b", "load c", "start a", "unload a", "load a", "start a", "unload a", "unload b", "unload c",
          "load b"}},
        {"AliasesPauseResumeAndStopOnTheirOwn",
         {{"open Half.wav alias SFX_Jump"},
          {"open other.wav alias SFX_Enemy"},
          {"open tune.mid alias BGM_Game"},
          {"play SFX_Jump from 0"},
          {"play SFX_Enemy from 0"},
          {"play BGM_Game from 0"},
          {"+100"},
          {"pause BGM_Game notify"},
          {"pause SFX_Jump notify"},
          {"status BGM_Game mode", "paused"},
          {"status SFX_Jump mode", "paused"},
          {"status SFX_Enemy mode", "playing"},
          {"play BGM_Game notify"},
          {"play SFX_Jump notify"},
          {"status BGM_Game mode", "playing"},
          {"stop SFX_Enemy notify"},
          {"status SFX_Enemy mode", "stopped"},
          {"status SFX_Jump mode", "playing"},
          {"close BGM_Game"},
          {"status BGM_Game mode", ""}},
         {"load sfx_jump", "load sfx_enemy", "load bgm_game", "start sfx_jump", "start sfx_enemy", "start bgm_game",
          "pause bgm_game", "pause sfx_jump", "resume bgm_game", "resume sfx_jump", "halt sfx_enemy",
          "unload bgm_game"}},
        {"TwoMusicAliasesEachRunTheirLength",
         {{"open tune.mid alias BGM_Game"},
          {"open second.mid alias SFX_Clear"},
          {"play BGM_Game from 0"},
          {"+500"},
          {"play SFX_Clear from 0"},
          {"pause BGM_Game"},
          {"status BGM_Game mode", "paused"},
          {"status SFX_Clear mode", "playing"},
          {"+1500"},
          {"status SFX_Clear mode", "stopped"}},
         {"load bgm_game", "load sfx_clear", "start bgm_game", "start sfx_clear", "pause bgm_game"}},
        {"StatusAndInvalidTextsAndUnboundAliasesReachNoPlayer",
         {{"open Half.wav alias H"},
          {"status h MODE", "stopped"},
          {"play"},
          {"bogus H"},
          {"play H from 5"},
          {"nonsense words"},
          {"set H time format milliseconds"},
          {"play X from 0"},
          {"stop X"},
          {"status X mode", ""}},
         {"load h"}},
    };
}

}  // namespace lf::testing
