/*
 * Moves pictures from the calling thread through a locked queue to one worker, which encodes them
 * into a temporary file. A picture is held in latest_ until the next one or Stop settles its turn
 * count, and only then queued. Stop sets ending_, after which the worker drains the queue, patches
 * the palette, stores the final file and raises done_.
 */
#include "platform/image/GifRecorder.h"

#include <memory>

#include "platform/image/GifEncoder.h"

namespace lf::platform {

int GifDelayCs(int64_t start, int64_t turns) {
    // Subtracting two rounded positions keeps rounding errors from adding up: start 1 with 3 turns
    // gives 10 - 2 = 8.
    auto centiseconds = [](int64_t turn) { return turn * 5 / 2; };
    return static_cast<int>(centiseconds(start + turns) - centiseconds(start));
}

std::string GifRecordingTemporary(const std::string& name) { return "." + name + ".part"; }

GifRecorder::GifRecorder(FileSystem& files, std::string dir, std::string name, int width, int height)
    : files_(files), dir_(std::move(dir)), name_(std::move(name)), width_(width), height_(height) {
    worker_ = std::thread([this] { Work(); });
}

GifRecorder::~GifRecorder() {
    // Must precede Wait, since the worker leaves its loop only once ending_ is set.
    Stop();
    Wait();
}

void GifRecorder::AddPicture(const core::Surface& picture) {
    if (stopped_) return;
    if (picture.Width() != width_ || picture.Height() != height_) {
        AddTurnWithoutPicture();
        return;
    }
    bool full = false;
    {
        std::lock_guard lock(mutex_);
        // Only this thread adds to the queue, so after the lock is released it can only have
        // shrunk.
        full = queue_.size() >= MaxWaiting;
    }
    if (full && latest_) {
        AddTurnWithoutPicture();
        return;
    }
    if (latest_) Push(std::move(*latest_));
    latest_ = Waiting{picture, 1};
}

void GifRecorder::AddTurnWithoutPicture() {
    // Turns before the first picture are not part of the recording.
    if (!stopped_ && latest_) ++latest_->turns;
}

void GifRecorder::Push(Waiting frame) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(frame));
    }
    wake_.notify_one();
}

void GifRecorder::Stop() {
    if (stopped_) return;
    stopped_ = true;
    if (latest_) Push(std::move(*latest_));
    latest_.reset();
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_one();
}

bool GifRecorder::Done() {
    std::lock_guard lock(mutex_);
    return done_;
}

bool GifRecorder::Saved() {
    std::lock_guard lock(mutex_);
    return saved_;
}

void GifRecorder::Wait() {
    if (worker_.joinable()) worker_.join();
}

void GifRecorder::Work() {
    const std::string temporary = dir_ + "/" + GifRecordingTemporary(name_);
    const std::string final = dir_ + "/" + name_;
    std::unique_ptr<OutputFile> out = files_.CreateOutput(temporary);
    std::optional<GifEncoder> encoder;
    if (out) encoder.emplace(*out, width_, height_);
    bool ok = encoder && encoder->Ok();
    int64_t turn = 0;
    int frames = 0;
    for (;;) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !queue_.empty() || ending_; });
        // An empty queue here means ending_ is set, so pictures queued before Stop are still
        // encoded.
        if (queue_.empty()) break;
        Waiting frame = std::move(queue_.front());
        queue_.pop_front();
        // Encoding runs unlocked, so AddPicture is not held up by it.
        lock.unlock();
        // A failed write ends the encoding, but the queue is still drained so the frame thread
        // never waits.
        if (ok) ok = encoder->AddFrame(frame.picture, GifDelayCs(turn, frame.turns));
        turn += frame.turns;
        ++frames;
    }
    if (encoder) ok = encoder->Finish() && ok;
    // Finish has written its last bytes, so the output is released before the file is read back.
    out.reset();
    bool saved = false;
    if (ok && frames > 0) {
        std::optional<std::string> bytes = files_.ReadFile(temporary);
        saved = bytes && PatchGlobalPalette(*bytes, encoder->GlobalPalette()) && files_.ReplaceFile(final, *bytes);
    }
    // Removed on success and failure alike, and before done_ is set.
    files_.RemoveFile(temporary);
    std::lock_guard lock(mutex_);
    saved_ = saved;
    done_ = true;
}

}  // namespace lf::platform
