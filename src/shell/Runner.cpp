#include "shell/Runner.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <utility>

#include "core/CodePage.h"
#include "core/Surface.h"
#include "shell/Trace.h"

namespace lf::shell {

// Logs each command as frame number, tab, command before forwarding it; with no sound service the
// answer is an empty string.
class Runner::LoggingSound : public platform::SoundService {
public:
    LoggingSound(state::Engine& e, platform::SoundService* inner, platform::OutputFile* log)
        : e_(e), inner_(inner), log_(log) {}
    std::string Send(const std::string& command) override {
        // Written as sent: the only text in a command that is not ASCII is an open's native path.
        if (log_) log_->Write(std::to_string(e_.Loop.FrameCount) + '\t' + command + '\n');
        return inner_ ? inner_->Send(command) : std::string();
    }

private:
    state::Engine& e_;
    platform::SoundService* inner_;
    platform::OutputFile* log_;
};

// Boxes and choosers as the trace notes them; each one shown is told to `shown`.
class Runner::TracingDialogs : public platform::Dialogs {
public:
    TracingDialogs(state::Engine& e, platform::Dialogs* inner, platform::OutputFile* trace, std::function<void()> shown)
        : e_(e), inner_(inner), trace_(trace), shown_(std::move(shown)) {}
    void MessageBox(const std::string& caption, const std::string& text, platform::BoxIcon icon) override {
        Log(caption, text);
        if (inner_) inner_->MessageBox(caption, text, icon);
        shown_();
    }
    std::string ChooseOpenFile(const std::string& title, const std::string& filterName, const std::string& pattern,
                               const std::string& initialDir) override {
        Log(title, filterName);
        std::string answer = inner_ ? inner_->ChooseOpenFile(title, filterName, pattern, initialDir) : std::string();
        shown_();
        return answer;
    }
    const core::Surface* LastPicture() const override { return inner_ ? inner_->LastPicture() : nullptr; }

private:
    void Log(const std::string& caption, const std::string& text) {
        if (!trace_) return;
        trace_->Write(BoxLine(e_.Loop.FrameCount, core::AnsiToUtf8(caption), core::AnsiToUtf8(text)) + '\n');
    }
    state::Engine& e_;
    platform::Dialogs* inner_;
    platform::OutputFile* trace_;
    std::function<void()> shown_;
};

// Focus as the play frame asks for it: the real window's, or the recorded one during a replay;
// a recording notes every change of the answer.
class Runner::FocusWindow : public platform::Window {
public:
    FocusWindow(state::Engine& e, platform::Window* inner) : e_(e), inner_(inner) {}
    void PumpEvents() override { inner_->PumpEvents(); }
    void SetCloseHandler(std::function<bool()> handler) override { inner_->SetCloseHandler(std::move(handler)); }
    void Present(const core::Surface& picture) override { inner_->Present(picture); }
    void SetTitle(const std::string& ansiTitle) override { inner_->SetTitle(ansiTitle); }
    bool IsActive() override {
        bool active = scripted ? scriptedActive : inner_->IsActive();
        if (recorder && active != lastAnswer) recorder->Focus(e_.Loop.FrameCount, active);
        lastAnswer = active;
        return active;
    }
    void Show() override { inner_->Show(); }
    void Close() override { inner_->Close(); }
    bool IsOpen() const override { return inner_->IsOpen(); }
    void RequestClose() override { inner_->RequestClose(); }
    bool FastForwardHeld() override { return inner_->FastForwardHeld(); }
    void TurnWithoutPresent() override { inner_->TurnWithoutPresent(); }
    std::optional<std::string> TakeDroppedFile() override { return inner_->TakeDroppedFile(); }
    void RaiseOtherCopy() override { inner_->RaiseOtherCopy(); }

    bool scripted = false;  // a replay or a key script with focus lines decides the focus
    // Starts as true, like lastAnswer below: a recording notes nothing while the first answers are
    // true, and a replay without focus lines then gives the same answers.
    bool scriptedActive = true;
    RecordingWriter* recorder = nullptr;

private:
    state::Engine& e_;
    platform::Window* inner_;
    bool lastAnswer = true;
};

Runner::Runner(state::Engine& e, const Options& options)
    : e_(e), options_(options), outputs_(platform::RequireFiles(e.io), std::cerr) {
    // Streamed a line at a time within their bounds, never held whole.
    if (!options_.replayFile.empty())
        events_ = ReadRecordingFile(platform::RequireFiles(e_.io), options_.replayFile).events;
    else if (!options_.inputFile.empty())
        events_ = ReadKeyScriptFile(platform::RequireFiles(e_.io), options_.inputFile);
    std::stable_sort(events_.begin(), events_.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });
    // Each line is in its file as soon as it is written: a run that dies leaves its trace so far.
    if (!options_.traceFile.empty()) {
        trace_ = outputs_.Create(options_.traceFile);
        if (!trace_) throw std::runtime_error("cannot write the trace " + options_.traceFile);
    }
    if (!options_.soundLog.empty()) {
        soundLog_ = outputs_.Create(options_.soundLog);
        if (!soundLog_) throw std::runtime_error("cannot write the sound log " + options_.soundLog);
    }
    sound_ = std::make_unique<LoggingSound>(e_, e_.io.sound, soundLog_.get());
    dialogs_ = std::make_unique<TracingDialogs>(e_, e_.io.dialogs, trace_.get(), [this] { DialogShown(); });
    e_.io.sound = sound_.get();
    e_.io.dialogs = dialogs_.get();
    if (e_.io.window) {
        window_ = std::make_unique<FocusWindow>(e_, e_.io.window);
        window_->scripted =
            !options_.replayFile.empty() ||
            std::any_of(events_.begin(), events_.end(), [](const KeyEvent& event) { return event.key == FocusEvent; });
        e_.io.window = window_.get();
    }
    if (!options_.recordFile.empty()) {
        recorder_ =
            std::make_unique<RecordingWriter>(outputs_.Create(options_.recordFile), options_.recordFile,
                                              options_.seed.value_or(0), options_.workingDir, options_.runArguments);
        if (window_) window_->recorder = recorder_.get();
        if (e_.io.keyboard)
            e_.io.keyboard->SetKeyObserver(
                [this](int key, bool down) { recorder_->Key(e_.Loop.FrameCount, key, down); });
    }
}

Runner::~Runner() {
    FinishOutputs();
    if (recorder_ && e_.io.keyboard) e_.io.keyboard->SetKeyObserver(nullptr);
}

bool Runner::FinishOutputs() {
    if (!finished_ && recorder_) recorder_->Finish(turns_);
    finished_ = true;
    return outputs_.AllWritten();
}

LoopHooks Runner::Hooks() {
    LoopHooks hooks;
    hooks.beforeEvents = [this] { BeforeEvents(); };
    hooks.afterFrame = [this](int32_t frame, const std::optional<std::string>& failure) { AfterFrame(frame, failure); };
    return hooks;
}

void Runner::BeforeEvents() {
    if (options_.frames >= 0 && turns_ == options_.frames && e_.io.window) e_.io.window->RequestClose();
    ++turns_;
    // Past a week of play the recording ends, as its reader would refuse more; the run goes on.
    if (recorder_ && recorder_->Turn(turns_))
        std::cerr << "leapforge: the recording stops at a week of play (" << recorder_->MostTurns() << " turns)\n";
    // Events of frames already past (a script that starts before the first turn) apply at once.
    while (nextEvent_ < events_.size() && events_[nextEvent_].frame <= e_.Loop.FrameCount) {
        const KeyEvent& event = events_[nextEvent_++];
        if (event.key == FocusEvent) {
            if (window_) window_->scriptedActive = event.down;
        } else if (e_.io.keyboard) {
            e_.io.keyboard->Inject(event.key, event.down);
        }
    }
}

void Runner::AfterFrame(int32_t frame, const std::optional<std::string>& failure) {
    if (trace_) trace_->Write(TraceLine(e_, frame, failure) + '\n');
    for (const auto& [shotFrame, file] : options_.screenshots)
        if (shotFrame == frame) outputs_.WritePicture(file, e_.Display.ScreenBuffer, e_.io.images);
}

void Runner::DialogShown() {
    ++dialogsShown_;
    // Boxes and choosers count together from 1; only dialogs that draw their own pictures have one.
    const core::Surface* picture = dialogs_->LastPicture();
    for (const auto& [number, file] : options_.dialogShots)
        if (number == dialogsShown_ && picture) outputs_.WritePicture(file, *picture, e_.io.images);
}

}  // namespace lf::shell
