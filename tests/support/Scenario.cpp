/*
 * Runs the game as a child process for a test and gathers what it leaves behind. Start writes the
 * input files, turns an Invocation into arguments and spawns the program with its output sent to
 * files. The RunningProgram it returns owns the process until Finish waits for the end and has
 * Collect read the results. Writing and reading get their paths from the same helpers, so the two
 * sides agree on names. Process handling is written once for Windows and once for POSIX under the
 * same function names. A RunningProgram keeps a pointer to its Scenario, which must outlive it.
 */
#include "support/Scenario.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

namespace lf::testing {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a caller who must tell missing from
// empty has to ask the file system.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    // The stream is a temporary and closes at the end of the statement, so the bytes are written
    // out before a program is started on them.
    std::ofstream(file, std::ios::binary) << bytes;
}

// Cell letters of the games written on the fly, as grid codes.
std::string CellCode(char cell) {
    switch (cell) {
        case '.':
            return "00";
        case 'S':
            return "01";
        case '#':
            return "02";
        case 'H':
            return "03";
        case 'B':
            return "04";
        case 'W':
            return "05";
        case 'G':
            return "06";
    }
    // An unknown letter fails the test but still gives two digits, which keeps the row at its full
    // width.
    ADD_FAILURE() << "no cell '" << cell << "'";
    return "00";
}

// Each line is a frame number, a tab and the command: 12, tab, "stop H" becomes {12, "stop H"}.
std::vector<SoundLine> ParseSoundLog(const std::string& text) {
    std::vector<SoundLine> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        size_t tab = line.find('\t');
        char* end = nullptr;
        long frame = std::strtol(line.c_str(), &end, 10);
        // The number must reach exactly to the tab. A tab at position 0 needs its own check:
        // strtol then reads nothing and leaves end at the start, which would pass as frame 0.
        if (tab == std::string::npos || end != line.c_str() + tab || tab == 0) {
            ADD_FAILURE() << "sound log line without its frame: " << line;
            continue;
        }
        lines.push_back({static_cast<int32_t>(frame), line.substr(tab + 1)});
    }
    return lines;
}

#ifdef _WIN32
std::wstring Wide(const std::string& utf8) {
    // UTF-16 never needs more units than UTF-8 has bytes, so this size plus the terminator is
    // enough.
    std::wstring out(utf8.size() + 1, L'\0');
    int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, out.data(), static_cast<int>(out.size()));
    // The count includes the terminator, which is cut off here; a failed conversion returns 0 and
    // gives an empty string.
    out.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
    return out;
}

// One argument as CommandLineToArgvW reads it back.
std::wstring Quoted(const std::wstring& arg) {
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only in front of a quote. There the run is doubled and one more
        // escapes the quote, so one backslash and a quote come out as three backslashes and a
        // quote; before other characters the run stays as it is.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out.push_back(c);
    }
    // The closing quote follows, so a run at the end is doubled to keep it from escaping that
    // quote.
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

HANDLE InheritableOutput(const fs::path& file) {
    // TRUE makes the handle inheritable; without it the child could not write to the file. Sharing
    // for reading lets a test look at the output while the program runs.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return ::CreateFileW(file.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Starts the program with `args`, its output into `out` and `err`; its process handle, or nullptr.
// The environment is changed here for the child to inherit, and put back.
ProcessRef Spawn(const std::vector<std::string>& args, const Invocation& invocation, const fs::path& out,
                 const fs::path& err) {
    std::wstring line;
    for (const std::string& arg : args) line += (line.empty() ? L"" : L" ") + Quoted(Wide(arg));
    std::map<std::wstring, std::optional<std::wstring>> saved;
    auto change = [&saved](const std::string& name, const wchar_t* value) {
        const std::wstring key = Wide(name);
        // Only the first change of a name saves its value. A name in both unsetEnv and env would
        // otherwise have its already changed value saved and put back.
        if (!saved.count(key)) {
            wchar_t buffer[32768];
            DWORD n = ::GetEnvironmentVariableW(key.c_str(), buffer, 32768);
            saved[key] = n ? std::optional<std::wstring>(std::wstring(buffer, n)) : std::nullopt;
        }
        ::SetEnvironmentVariableW(key.c_str(), value);
    };
    for (const std::string& name : invocation.unsetEnv) change(name, nullptr);
    // Set after the removals, so a name in both lists ends up with its value from env.
    for (const auto& [name, value] : invocation.env) change(name, Wide(value).c_str());
    HANDLE outFile = InheritableOutput(out), errFile = InheritableOutput(err);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outFile;
    startup.hStdError = errFile;
    PROCESS_INFORMATION process{};
    const std::wstring dir = invocation.workingDir.empty() ? std::wstring() : invocation.workingDir.wstring();
    BOOL started = outFile != INVALID_HANDLE_VALUE && errFile != INVALID_HANDLE_VALUE &&
                   ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                    dir.empty() ? nullptr : dir.c_str(), &startup, &process);
    // Put back whether or not the start worked, so that the test process keeps its own
    // environment.
    for (const auto& [key, value] : saved) ::SetEnvironmentVariableW(key.c_str(), value ? value->c_str() : nullptr);
    // The child has its own inherited copies; these are closed so that this process does not hold
    // the files open.
    if (outFile != INVALID_HANDLE_VALUE) ::CloseHandle(outFile);
    if (errFile != INVALID_HANDLE_VALUE) ::CloseHandle(errFile);
    if (!started) return nullptr;
    ::CloseHandle(process.hThread);
    return process.hProcess;
}

bool Started(ProcessRef process) { return process != nullptr; }

// Waits up to `milliseconds` for the end: the exit status, or nothing while it still runs.
std::optional<int> WaitFor(ProcessRef process, DWORD milliseconds) {
    // Zero milliseconds makes this a poll. Once the process has ended its handle is closed below,
    // so the caller must forget it after getting a status.
    if (::WaitForSingleObject(process, milliseconds) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    ::GetExitCodeProcess(process, &code);
    ::CloseHandle(process);
    return static_cast<int>(code);
}
#else
// Starts the program with `args`, its output into `out` and `err`; the process id, or -1.
pid_t Spawn(const std::vector<std::string>& args, const Invocation& invocation, const fs::path& out,
            const fs::path& err) {
    pid_t pid = ::fork();
    // The parent leaves here, with -1 if the fork failed; everything below runs in the child, so
    // its changes to directory and environment never touch the test.
    if (pid != 0) return pid;
    // The directory changes first, so relative paths used below are resolved in it. _exit skips
    // the exit handlers and buffered output copied from the test process. A failure here or in
    // execv appears as exit status 127, not as a failed start.
    if (!invocation.workingDir.empty() && ::chdir(invocation.workingDir.c_str()) != 0) ::_exit(127);
    int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (outFd < 0 || errFd < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0) ::_exit(127);
    for (const std::string& name : invocation.unsetEnv) ::unsetenv(name.c_str());
    for (const auto& [name, value] : invocation.env) ::setenv(name.c_str(), value.c_str(), 1);
    // execv wants writable char pointers, so they point into this copy, which must not change once
    // they are taken.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& arg : copy) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

bool Started(ProcessRef pid) { return pid > 0; }

// An exit with 3 gives 3; an end by a signal has no exit code and gives -1.
int ExitStatus(int waitStatus) { return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1; }
#endif

}  // namespace

bool RunResult::Played(const std::string& command, int32_t frame) const {
    for (const SoundLine& line : sounds)
        if (line.frame == frame && line.command == command) return true;
    return false;
}

// An unknown name gives an empty string, the same as an empty file. Names are relative to the
// system directory, with forward slashes.
std::string RunResult::SystemFile(const std::string& name) const {
    auto found = system.find(name);
    return found == system.end() ? std::string() : found->second;
}

void Scenario::Write(const fs::path& relative, const std::string& bytes) const { WriteBytes(dir() / relative, bytes); }

std::string Scenario::Read(const fs::path& relative) const { return ReadBytes(dir() / relative); }

void Scenario::WriteGame(const std::string& title, const std::vector<std::string>& rows, int timeLimit,
                         const std::string& tail) const {
    fs::create_directories(game().parent_path());
    // Overwriting lets one scenario write its game more than once.
    fs::copy_file(fs::path(LEAPFORGE_FIXTURES) / "play" / "tiles.bmp", game().parent_path() / "tiles.bmp",
                  fs::copy_options::overwrite_existing);
    // The height is the number of rows and the width is taken from the first, so all rows must be
    // equally long: two rows of eight cells give "2,8". No rows at all makes at(0) throw.
    std::string text = title + ",note,tiles.bmp," + std::to_string(timeLimit) + ",4," + std::to_string(rows.size()) +
                       "," + std::to_string(rows.at(0).size()) + ",j.wav,e.wav,c.wav,o.wav,m.mid\r\n";
    for (const std::string& row : rows) {
        // Two digits a cell, with nothing between them: "S.#" becomes "010002".
        for (char cell : row) text += CellCode(cell);
        text += "\r\n";
    }
    WriteBytes(game(), text + tail);
}

// Start keeps whatever the system directory holds, so a test that wants a fresh one between runs
// calls this.
void Scenario::ClearSystem() const {
    fs::remove_all(system());
    fs::create_directories(system());
}

fs::path Scenario::FilePath(const Invocation& invocation, const std::string& plain, const std::string& suffix) const {
    // Without a label the names are fixed and a later run writes over an earlier one's files.
    // Label "a" gives "a.out.txt" instead of "out.txt", so programs running side by side need
    // different labels.
    return dir() / (invocation.label.empty() ? plain : invocation.label + suffix);
}

fs::path Scenario::TracePath(const Invocation& invocation) const { return FilePath(invocation, "t.jsonl", ".jsonl"); }

fs::path Scenario::SoundLogPath(const Invocation& invocation) const { return FilePath(invocation, "s.log", ".log"); }

fs::path Scenario::ScreenshotPath(const Invocation& invocation, int frame) const {
    const std::string name = "shot-" + std::to_string(frame) + ".png";
    return FilePath(invocation, name, "." + name);
}

std::vector<std::string> Scenario::Arguments(const Invocation& invocation) const {
    std::vector<std::string> args = {invocation.program.empty() ? LEAPFORGE_BINARY : invocation.program.string()};
    if (invocation.headless) args.push_back("--headless");
    if (invocation.frames) args.insert(args.end(), {"--frames", std::to_string(*invocation.frames)});
    if (invocation.keys) args.insert(args.end(), {"--input", FilePath(invocation, "keys.txt", ".keys.txt").string()});
    // A keysFile is read from where it lies, while the text in keys is first written out by Start.
    if (invocation.keysFile) args.insert(args.end(), {"--input", invocation.keysFile->string()});
    if (invocation.trace) args.insert(args.end(), {"--trace", TracePath(invocation).string()});
    if (invocation.soundLog) args.insert(args.end(), {"--sound-log", SoundLogPath(invocation).string()});
    if (invocation.seed) args.insert(args.end(), {"--seed", std::to_string(*invocation.seed)});
    if (invocation.systemDir) args.insert(args.end(), {"--system-dir", system().string()});
    for (int frame : invocation.screenshots)
        args.insert(args.end(),
                    {"--screenshot", std::to_string(frame) + ":" + ScreenshotPath(invocation, frame).string()});
    args.insert(args.end(), invocation.args.begin(), invocation.args.end());
    return args;
}

RunningProgram Scenario::Start(const Invocation& invocation) const {
    if (invocation.systemDir) fs::create_directories(system());
    for (const auto& [name, bytes] : invocation.systemFiles) WriteBytes(system() / name, bytes);
    if (invocation.keys) WriteBytes(FilePath(invocation, "keys.txt", ".keys.txt"), *invocation.keys);
    ProcessRef pid = Spawn(Arguments(invocation), invocation, FilePath(invocation, "out.txt", ".out.txt"),
                           FilePath(invocation, "err.txt", ".err.txt"));
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. A failed
    // start still gives an object whose Kill does nothing.
    EXPECT_TRUE(Started(pid)) << "the program could not be started";
    return RunningProgram(*this, invocation, pid);
}

RunResult Scenario::Run(const Invocation& invocation) const { return Start(invocation).Finish(); }

RunResult Scenario::Collect(const Invocation& invocation, int status) const {
    RunResult result;
    result.status = status;
    result.out = ReadBytes(FilePath(invocation, "out.txt", ".out.txt"));
    result.err = ReadBytes(FilePath(invocation, "err.txt", ".err.txt"));
    if (invocation.trace) {
        // Kept apart from the trace itself, since a missing file and an empty one both read as
        // empty text.
        result.traced = fs::exists(TracePath(invocation));
        result.trace = ParseTrace(ReadBytes(TracePath(invocation)));
    }
    if (invocation.soundLog) {
        result.soundLog = ReadBytes(SoundLogPath(invocation));
        result.sounds = ParseSoundLog(result.soundLog);
    }
    // A screenshot that was not made is left out, so the list can be shorter than the one asked
    // for.
    for (int frame : invocation.screenshots)
        if (fs::exists(ScreenshotPath(invocation, frame)))
            result.screenshots.push_back(ScreenshotPath(invocation, frame));
    if (invocation.systemDir && fs::is_directory(system())) {
        for (const auto& entry : fs::recursive_directory_iterator(system()))
            if (entry.is_regular_file())
                result.system[fs::relative(entry.path(), system()).generic_string()] = ReadBytes(entry.path());
    }
    return result;
}

RunningProgram::RunningProgram(const Scenario& scenario, Invocation invocation, ProcessRef pid)
    : scenario_(&scenario), invocation_(std::move(invocation)), pid_(pid) {}

RunningProgram::RunningProgram(RunningProgram&& other) noexcept
    : scenario_(other.scenario_), invocation_(std::move(other.invocation_)), pid_(other.pid_), status_(other.status_) {
    // The moved-from object must forget the process, or its destructor would kill the one now
    // owned here.
    other.pid_ = ProcessRef{};
}

// A test that returns early leaves no program running; after Finish there is nothing left to kill.
RunningProgram::~RunningProgram() { Kill(); }

#ifdef _WIN32
bool RunningProgram::Running() {
    if (!pid_) return false;
    std::optional<int> status = WaitFor(pid_, 0);
    if (!status) return true;
    status_ = *status;
    // WaitFor has closed the handle, so it must not be used again; the status is kept for Finish.
    pid_ = nullptr;
    return false;
}

void RunningProgram::Kill() {
    if (!pid_) return;
    ::TerminateProcess(pid_, 1);
    // TerminateProcess returns before the process is gone, so the end is awaited; this closes the
    // handle too.
    WaitFor(pid_, INFINITE);
    status_ = -1;
    pid_ = nullptr;
}

// Windows has no signals to send: the tests that send them are left out of its build.
void RunningProgram::Signal(int) { ADD_FAILURE() << "no signals on Windows"; }

RunResult RunningProgram::Finish() {
    // After Kill, or once Running has seen the end, the stored status is used instead of waiting
    // again.
    if (pid_) {
        status_ = WaitFor(pid_, INFINITE).value_or(-1);
        pid_ = nullptr;
    }
    return scenario_->Collect(invocation_, status_);
}
#else
bool RunningProgram::Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    // With WNOHANG a result of 0 means the child is still running. Otherwise it has been reaped
    // and its id may go to another process, hence the -1 below.
    if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
    status_ = ExitStatus(status);
    pid_ = -1;
    return false;
}

void RunningProgram::Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Gives -1 for the kill, unless the program had already exited by itself, in which case its
    // own status counts.
    status_ = ExitStatus(status);
    pid_ = -1;
}

void RunningProgram::Signal(int number) {
    // The check matters beyond a missing process: kill with -1 would signal every process this
    // user may reach, and 0 the test's own process group.
    if (pid_ > 0) ::kill(pid_, number);
}

RunResult RunningProgram::Finish() {
    if (pid_ > 0) {
        int status = 0;
        // The status is taken only if this child was really waited for; otherwise the earlier one
        // stays.
        if (::waitpid(pid_, &status, 0) == pid_) status_ = ExitStatus(status);
        pid_ = -1;
    }
    return scenario_->Collect(invocation_, status_);
}

#endif

}  // namespace lf::testing
