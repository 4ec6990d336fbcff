#include "shell/Recording.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "core/FileBounds.h"
#include "game/LoadGame.h"
#include "state/Engine.h"

namespace lf::shell {

namespace {

constexpr const char* Magic = "# leapforge recording";
// A replay runs at most this many turns past the first (the --frames limit).
constexpr long long MostFrames = 2000000000;

// Digits only: no sign, no spaces, no trailing text; nothing when the text is not such a number
// or exceeds `high`.
std::optional<unsigned long long> WholeNumber(const std::string& text, unsigned long long high) {
    if (text.empty() || text.size() > 20) return std::nullopt;
    unsigned long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        unsigned digit = static_cast<unsigned>(c - '0');
        if (value > (high - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// A recording taken a line at a time. Its header is checked first, then its events: a damaged
// event is told only when the header is whole, as if the events were read after the header.
class RecordingParser {
public:
    void Take(const std::string& raw) {
        std::string line = raw;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == Magic) {
            magic_ = true;
        } else if (line.rfind("# seed ", 0) == 0) {
            std::optional<unsigned long long> value = WholeNumber(line.substr(7), ~0ull);
            if (!value) throw std::invalid_argument("the recording's seed line is damaged");
            recording_.seed = *value;
            seed_ = true;
        } else if (line.rfind("# dir ", 0) == 0) {
            recording_.directory = line.substr(6);
        } else if (line.rfind("# arg ", 0) == 0) {
            recording_.arguments.push_back(line.substr(6));
        } else if (line.rfind("# turns ", 0) == 0) {
            std::optional<unsigned long long> value = WholeNumber(line.substr(8), MostRecordedTurns);
            if (!value)
                throw std::invalid_argument("the recording's turns line is damaged: '" + line.substr(8) +
                                            "' is no turn count from 0 to " + std::to_string(MostRecordedTurns));
            recording_.turns = static_cast<long long>(*value);
        }
        if (damagedEvent_) return;
        try {
            events_.Take(raw);
        } catch (const std::invalid_argument& damaged) {
            damagedEvent_ = damaged;
        }
    }
    Recording Finish() {
        if (!magic_ || !seed_) throw std::invalid_argument("not a leapforge recording (no header with a seed)");
        if (damagedEvent_) throw *damagedEvent_;
        recording_.events = events_.TakeEvents();
        return std::move(recording_);
    }

private:
    Recording recording_;
    KeyScriptParser events_;
    std::optional<std::invalid_argument> damagedEvent_;
    bool magic_ = false, seed_ = false;
};

}  // namespace

Recording ParseRecording(std::istream& in) {
    RecordingParser parser;
    std::string line;
    while (std::getline(in, line)) parser.Take(line);
    return parser.Finish();
}

Recording ReadRecordingFile(platform::FileSystem& files, const std::string& path) {
    RecordingParser parser;
    ReadLines(files, path, core::MaxRecordingBytes, "recording", [&](const std::string& line) { parser.Take(line); });
    return parser.Finish();
}

namespace {

// A run that died before it could note its length: replay one second past its last event
// (frame numbers can run up to 100 ahead of the turn count, when start-up loaded a game).
int FramesAfterLastEvent(const Recording& recording) {
    long long last = 0;
    for (const KeyEvent& event : recording.events) last = std::max<long long>(last, event.frame);
    return static_cast<int>(std::min<long long>(last + TurnsPerSecond + 1, MostFrames));
}

// The arguments a replay takes from a recording: what shapes the run's frames. The options that
// write files, pick directories or answer dialogs come from the replay's own command line only.
// Values are the options that take one.
struct ReplayedOption {
    const char* name;
    bool hasValue;
};
constexpr ReplayedOption ReplayedOptions[] = {{"--codepage", true}, {"--play", false}};

// The recorded arguments, refused when one is not for a recording; the argument text after "--"
// (or after the first word that is no option) is the run's own and taken as it is.
std::vector<std::string> AllowedArguments(const std::vector<std::string>& recorded) {
    for (size_t i = 0; i < recorded.size(); ++i) {
        const std::string& arg = recorded[i];
        if (arg == "-h")  // the one short option: never the game's name
            throw std::invalid_argument(
                "the recording holds the option -h, which a replay never takes from a recording");
        if (arg == "--" || arg.size() <= 2 || arg.rfind("--", 0) != 0) break;
        const ReplayedOption* allowed = nullptr;
        for (const ReplayedOption& option : ReplayedOptions)
            if (arg == option.name) allowed = &option;
        if (!allowed)
            throw std::invalid_argument("the recording holds the option " + arg +
                                        ", which a replay never takes from a recording");
        if (allowed->hasValue) ++i;
    }
    return recorded;
}

// A path that names its folder whatever the working folder: /x, \\share\x, C:\x or C:/x.
bool IsAbsolutePath(const std::string& path) {
    if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return true;
    return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
           (path[2] == '/' || path[2] == '\\');
}

// A game named relative to the directory the run was recorded in, found from another one. A
// recorded directory this system does not have (a recording from another computer or system), or
// one that lacks the game while the replay's own working directory holds it (the same folder name
// on two systems), leaves the game to be found from the working directory.
void ResolveGamePath(Options& replayed, const std::string& recordedDir, const std::string& workingDir,
                     platform::FileSystem& files) {
    if (recordedDir.empty() || workingDir.empty() || recordedDir == workingDir) return;
    if (files.KindOf(recordedDir) != platform::FileKind::Directory) return;
    std::vector<std::string>& args = replayed.runArguments;
    auto text = std::find(args.begin(), args.end(), "--");
    if (text == args.end() || text + 1 == args.end()) return;
    std::string& first = *(text + 1);
    if (replayed.commandLine == "/develop" || first.empty() || IsAbsolutePath(first)) return;
    const std::string recordedGame = recordedDir + "/" + first;
    if (files.KindOf(recordedGame) == platform::FileKind::Missing &&
        files.KindOf(workingDir + "/" + first) != platform::FileKind::Missing)
        return;
    first = recordedGame;
    std::vector<std::string> resolved = args;
    replayed = ParseOptions(resolved);
}

}  // namespace

Options OptionsForReplay(const Options& invocation, platform::FileSystem& files) {
    Recording recording = ReadRecordingFile(files, invocation.replayFile);
    Options replayed = ParseOptions(AllowedArguments(recording.arguments));
    ResolveGamePath(replayed, recording.directory, invocation.workingDir, files);

    // Everything else is this invocation's; a replay neither renders a map, sets keys, reads a key
    // script nor reloads on its own when files change (its keys hold any F5 the run had).
    Options options = invocation;
    options.renderMap.clear();
    options.renderObjects = false;
    options.watch = false;
    options.configureKeys = false;
    options.inputFile.clear();
    options.codePage = replayed.codePage;
    options.play = replayed.play;
    options.commandLine = replayed.commandLine;
    options.runArguments = replayed.runArguments;
    options.seed = recording.seed;
    if (invocation.frames >= 0)
        options.frames = invocation.frames;
    else if (recording.turns && *recording.turns > 0)
        options.frames = static_cast<int>(*recording.turns - 1);
    else
        options.frames = FramesAfterLastEvent(recording);
    return options;
}

RecordingWriter::RecordingWriter(platform::FileSystem& files, const std::string& path, unsigned long long seed,
                                 const std::string& directory, const std::vector<std::string>& arguments)
    : RecordingWriter(files.CreateOutput(path), path, seed, directory, arguments) {}

RecordingWriter::RecordingWriter(std::unique_ptr<platform::OutputFile> out, const std::string& path,
                                 unsigned long long seed, const std::string& directory,
                                 const std::vector<std::string>& arguments, long long mostTurns)
    : out_(std::move(out)), mostTurns_(mostTurns) {
    if (!out_) throw std::runtime_error("cannot write the recording " + path);
    // A recording that stops being written mid-run stays a valid prefix; the run goes on without it.
    std::string header = std::string(Magic) + "\n# seed " + std::to_string(seed) + "\n";
    if (!directory.empty()) header += "# dir " + directory + "\n";
    for (const std::string& argument : arguments) header += "# arg " + argument + "\n";
    out_->Write(header);
}

bool RecordingWriter::Turn(long long turns) {
    if (ended_ || turns <= mostTurns_) return false;
    Finish(mostTurns_);
    return true;
}

void RecordingWriter::Key(int32_t frame, int key, bool down) {
    Write(std::to_string(frame) + ' ' + KeyScriptWord(key) + (down ? " down\n" : " up\n"));
}

void RecordingWriter::Focus(int32_t frame, bool active) {
    Write(std::to_string(frame) + (active ? " focus in\n" : " focus out\n"));
}

void RecordingWriter::Finish(long long turns) {
    Write("# turns " + std::to_string(std::min(turns, mostTurns_)) + "\n");
    ended_ = true;
}

void RecordingWriter::Write(const std::string& line) {
    if (!ended_) out_->Write(line);
}

bool ReplayGameLoads(const Options& options, platform::FileSystem& files, platform::ImageLoader& images) {
    if (options.commandLine.empty() || options.commandLine == "/develop") return true;
    state::Engine trial;
    trial.io.files = &files;
    trial.io.images = &images;
    std::vector<game::LoadFailure> failures = game::TryLoadGame(trial, options.commandLine).failures;
    if (failures.empty()) return true;
    std::cerr << "leapforge: the recording's game cannot be loaded: " << failures.front().what() << "\n";
    return false;
}

}  // namespace lf::shell
