#include "shell/Recording.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace lf::shell {

namespace {
constexpr const char* Magic = "# leapforge recording";
}

Recording ParseRecording(std::istream& in) {
    std::stringstream whole;
    whole << in.rdbuf();
    std::string text = whole.str();

    Recording recording;
    std::istringstream lines(text);
    std::string line;
    bool magic = false, seed = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == Magic) {
            magic = true;
        } else if (line.rfind("# seed ", 0) == 0) {
            try {
                recording.seed = std::stoull(line.substr(7));
                seed = true;
            } catch (const std::exception&) {
                throw std::invalid_argument("the recording's seed line is damaged");
            }
        } else if (line.rfind("# arg ", 0) == 0) {
            recording.arguments.push_back(line.substr(6));
        } else if (line.rfind("# turns ", 0) == 0) {
            try {
                recording.turns = std::stoll(line.substr(8));
            } catch (const std::exception&) {
                throw std::invalid_argument("the recording's turns line is damaged");
            }
        }
    }
    if (!magic || !seed) throw std::invalid_argument("not a leapforge recording (no header with a seed)");
    std::istringstream events(text);
    recording.events = ParseKeyScript(events);
    return recording;
}

namespace {

// A run that died before it could note its length: replay one second past its last event
// (frame numbers can run up to 100 ahead of the turn count, when start-up loaded a game).
int FramesAfterLastEvent(const Recording& recording) {
    long long last = 0;
    for (const KeyEvent& event : recording.events) last = std::max<long long>(last, event.frame);
    return static_cast<int>(std::min<long long>(last + 40 + 1, 2000000000));
}

}  // namespace

Options OptionsForReplay(const Options& invocation, platform::FileSystem& files) {
    std::optional<std::string> text = files.ReadFile(invocation.replayFile);
    if (!text) throw std::runtime_error("cannot read the recording " + invocation.replayFile);
    std::istringstream in(std::move(*text));
    Recording recording = ParseRecording(in);
    Options options = ParseOptions(recording.arguments);
    options.seed = recording.seed;
    options.replayFile = invocation.replayFile;
    options.headless = invocation.headless;
    options.traceFile = invocation.traceFile;
    options.screenshots = invocation.screenshots;
    options.soundLog = invocation.soundLog;
    options.recordFile = invocation.recordFile;
    options.systemDir = invocation.systemDir;
    options.scale = invocation.scale;
    options.fullscreen = invocation.fullscreen;
    options.hasAnswer = invocation.hasAnswer;
    options.answerDialog = invocation.answerDialog;
    if (invocation.frames >= 0)
        options.frames = invocation.frames;
    else if (recording.turns && *recording.turns > 0)
        options.frames = static_cast<int>(*recording.turns - 1);
    else
        options.frames = FramesAfterLastEvent(recording);
    return options;
}

RecordingWriter::RecordingWriter(platform::FileSystem& files, const std::string& path, unsigned long long seed,
                                 const std::vector<std::string>& arguments)
    : out_(files.CreateOutput(path)) {
    if (!out_) throw std::runtime_error("cannot write the recording " + path);
    // A recording that stops being written mid-run stays a valid prefix; the run goes on without it.
    std::string header = std::string(Magic) + "\n# seed " + std::to_string(seed) + "\n";
    for (const std::string& argument : arguments) header += "# arg " + argument + "\n";
    out_->Write(header);
}

void RecordingWriter::Key(int32_t frame, int key, bool down) {
    out_->Write(std::to_string(frame) + ' ' + KeyScriptWord(key) + (down ? " down\n" : " up\n"));
}

void RecordingWriter::Focus(int32_t frame, bool active) {
    out_->Write(std::to_string(frame) + (active ? " focus in\n" : " focus out\n"));
}

void RecordingWriter::Finish(long long turns) { out_->Write("# turns " + std::to_string(turns) + "\n"); }

}  // namespace lf::shell
