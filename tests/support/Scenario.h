// Whole-program runs: the leapforge binary started in a directory of the test's own, on a game with a
// key script, and what it left behind read back as typed results.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "support/Trace.h"

namespace lf::testing {

// One run of the program. Options left unset are not passed. The argument list is --headless,
// --frames, --input, --trace, --sound-log, --seed, --system-dir and --screenshot in that order, then `args`.
struct Invocation {
    std::filesystem::path program;  // empty: the build's leapforge
    bool headless = true;
    std::optional<long long> frames;
    std::optional<std::string> keys;                // a key script's text, written to keys.txt for --input
    std::optional<std::filesystem::path> keysFile;  // or a key script file as it is
    std::optional<unsigned long long> seed;
    bool trace = true;
    bool soundLog = true;
    bool systemDir = true;
    std::vector<int> screenshots;  // frames to take a screenshot at
    std::vector<std::string> args;
    std::map<std::string, std::string> systemFiles;  // written into the system directory first, by relative path
    std::filesystem::path workingDir;                // empty: the test's own
    std::vector<std::string> unsetEnv;
    std::map<std::string, std::string> env;
    std::string label;  // keeps apart the files of several runs in one directory
};

struct SoundLine {
    int32_t frame = 0;
    std::string command;
};

struct RunResult {
    int status = -1;  // the exit status; -1 when the program did not exit by itself
    std::string out, err;
    bool traced = false;  // a trace file was written
    Trace trace;
    std::string soundLog;
    std::vector<SoundLine> sounds;
    std::vector<std::filesystem::path> screenshots;  // the shots written, in frame order
    std::map<std::string, std::string> system;       // every file of the system directory afterwards

    bool Played(const std::string& command, int32_t frame) const;
    // A file of the system directory; empty when it is missing.
    std::string SystemFile(const std::string& name) const;
};

class Scenario;

// The running program: its process id, or on Windows its process handle.
#ifdef _WIN32
using ProcessRef = void*;
#else
using ProcessRef = pid_t;
#endif

// A run started in the background; killed at the end of its scope if still running.
class RunningProgram {
public:
    RunningProgram(RunningProgram&& other) noexcept;
    RunningProgram& operator=(RunningProgram&&) = delete;
    ~RunningProgram();

    bool Running();
    void Kill();
    // Sends the signal to the running program.
    void Signal(int number);
    // Waits for the end and reads what the run left.
    RunResult Finish();

private:
    friend class Scenario;

// The running program: its process id, or on Windows its process handle.
#ifdef _WIN32
    using ProcessRef = void*;
#else
    using ProcessRef = pid_t;
#endif
    RunningProgram(const Scenario& scenario, Invocation invocation, ProcessRef pid);
    const Scenario* scenario_;
    Invocation invocation_;
    ProcessRef pid_;
    int status_ = -1;
};

class Scenario {
public:
    const std::filesystem::path& dir() const { return dir_.path(); }
    std::filesystem::path system() const { return dir() / "system"; }
    std::filesystem::path game() const { return dir() / "game" / "g.lfa"; }

    // A file under the directory, its folders made as needed.
    void Write(const std::filesystem::path& relative, const std::string& bytes) const;
    std::string Read(const std::filesystem::path& relative) const;
    // game/g.lfa from cell rows ('.' empty, 'S' start, '#' wall, 'H' hazard, 'B' bouncer, 'W' walker,
    // 'G' goal) beside the fixture tileset; `tail` follows the grid.
    void WriteGame(const std::string& title, const std::vector<std::string>& rows, int timeLimit,
                   const std::string& tail = "") const;
    // An empty system directory again.
    void ClearSystem() const;

    RunResult Run(const Invocation& invocation) const;
    RunningProgram Start(const Invocation& invocation) const;

    // Where a run's files go.
    std::filesystem::path TracePath(const Invocation& invocation) const;
    std::filesystem::path SoundLogPath(const Invocation& invocation) const;
    std::filesystem::path ScreenshotPath(const Invocation& invocation, int frame) const;

private:
    friend class RunningProgram;
    std::filesystem::path FilePath(const Invocation& invocation, const std::string& plain,
                                   const std::string& suffix) const;
    std::vector<std::string> Arguments(const Invocation& invocation) const;
    RunResult Collect(const Invocation& invocation, int status) const;

    TempDir dir_;
};

}  // namespace lf::testing
