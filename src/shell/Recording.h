// Recordings: what a run needs to be played again. The file is a key script (so --input reads it
// too) whose comment header holds the seed, the directory the run was started in and the run's own
// arguments, and whose last line tells how many turns the run lasted.
//
//   # leapforge recording
//   # seed 1234
//   # dir /home/me/leapforge
//   # arg --play
//   # arg --
//   # arg games/1-meadow/meadow.lfa
//   12 Space down
//   15 Space up
//   # turns 345
#pragma once
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Services.h"
#include "shell/KeyScript.h"
#include "shell/Options.h"

namespace lf::shell {

// A recording holds at most a week of play: the reader refuses a longer `# turns`, and the writer
// ends a recording there while the run plays on.
inline constexpr long long TurnsPerSecond = 40;
inline constexpr long long MostRecordedTurns = 7LL * 24 * 60 * 60 * TurnsPerSecond;

struct Recording {
    unsigned long long seed = 0;
    std::string directory;  // where the run was started; empty in recordings made before it was kept
    std::vector<std::string> arguments;
    std::vector<KeyEvent> events;
    std::optional<long long> turns;  // absent when the recorded run did not end normally
};

// Throws std::invalid_argument when the text is not a recording, or its seed or turn count is damaged
// (a count over MostRecordedTurns is).
Recording ParseRecording(std::istream& in);
// The recording at `path`, streamed a line at a time, with the errors of ReadKeyScriptFile
// ("cannot read the recording PATH", a line over MaxLineBytes) and those of ParseRecording.
Recording ReadRecordingFile(platform::FileSystem& files, const std::string& path);

// The options of a replay. A recording is data: it gives the seed, the game (its argument text,
// found from the recorded directory when the replay runs in another one) and the options that shape
// frames (--codepage, --play); a recorded argument of any other option is refused with
// std::invalid_argument. Every other option is this invocation's, with its --frames if given;
// otherwise the replay ends where the recorded run did. The recording is read through `files`.
Options OptionsForReplay(const Options& invocation, platform::FileSystem& files);

class RecordingWriter {
public:
    // Throws std::runtime_error when the file cannot be written. Each line is in the file once
    // written, so a run that dies leaves a recording up to its last event. `directory` (the run's
    // working directory) is left out when empty.
    RecordingWriter(platform::FileSystem& files, const std::string& path, unsigned long long seed,
                    const std::string& directory, const std::vector<std::string>& arguments);
    // The same into a file already created (null: it could not be, named by `path` in the error).
    // `mostTurns` is the longest run the recording keeps.
    RecordingWriter(std::unique_ptr<platform::OutputFile> out, const std::string& path, unsigned long long seed,
                    const std::string& directory, const std::vector<std::string>& arguments,
                    long long mostTurns = MostRecordedTurns);
    // The run has begun its turn number `turns` (from 1). The first past mostTurns ends the
    // recording as Finish(mostTurns) does, and is the one call that returns true.
    bool Turn(long long turns);
    // Nothing is written once the recording has ended.
    void Key(int32_t frame, int key, bool down);
    void Focus(int32_t frame, bool active);
    void Finish(long long turns);
    long long MostTurns() const { return mostTurns_; }

private:
    void Write(const std::string& line);

    std::unique_ptr<platform::OutputFile> out_;
    long long mostTurns_;
    bool ended_ = false;
};

// A replay of a game that cannot be loaded would replay keys into the title menu: false, with a
// line on stderr. The trial needs only the files and the picture loader, not a backend.
bool ReplayGameLoads(const Options& options, platform::FileSystem& files, platform::ImageLoader& images);

}  // namespace lf::shell
