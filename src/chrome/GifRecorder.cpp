/*
 * Turns a stream of presented pictures and empty turns into one GIF file. The frame thread holds
 * the latest picture back until the next one arrives, since only then is its length known, and
 * Push hands it on. With a worker it goes through the queue under mutex_; without one it is
 * encoded inside the call. Either way Encoding writes a temporary, and Finished publishes the
 * result that Done and Saved report.
 */
#include "chrome/GifRecorder.h"

#include "chrome/GifEncoder.h"

namespace lf::chrome {

// Both ends are rounded down from turn 0, so rounding errors never add up. Start 3 with 2 turns
// gives 12 - 7 = 5; start 1 with 1 turn gives 5 - 2 = 3.
int GifDelayCs(int64_t start, int64_t turns) {
    auto centiseconds = [](int64_t turn) { return turn * 5 / 2; };
    return static_cast<int>(centiseconds(start + turns) - centiseconds(start));
}

std::string GifRecordingTemporary(const std::string& name) { return "." + name + ".part"; }

GifEncoding DefaultGifEncoding() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return GifEncoding::OnCallerThread;
#else
    return GifEncoding::OnWorkerThread;
#endif
}

struct GifRecorder::Encoding {
    Encoding(platform::FileSystem& files, const std::string& dir, const std::string& name, int width, int height)
        : files(files), temporary(dir + "/" + GifRecordingTemporary(name)), final(dir + "/" + name) {
        out = files.CreateOutput(temporary);
        if (out) encoder.emplace(*out, width, height);
        ok = encoder && encoder->Ok();
    }
    // A failed write ends the encoding; the pictures after it are taken and dropped.
    void Add(const core::Surface& picture, int64_t turns) {
        if (ok) ok = encoder->AddFrame(picture, GifDelayCs(turn, turns));
        turn += turns;
        ++frames;
    }
    // Puts the finished file in place; true when it is there.
    bool Finish() {
        // The encoder's Finish stands before `&& ok` so that it runs even after a failed frame;
        // the earlier failure still decides the result.
        if (encoder) ok = encoder->Finish() && ok;
        // Lets go of the output before the temporary is read back. The encoder keeps a reference
        // to it, so from here on only GlobalPalette, which writes nothing, may be called.
        out.reset();
        bool saved = false;
        if (ok && frames > 0) {
            std::optional<std::string> bytes = files.ReadFile(temporary);
            saved = bytes && PatchGlobalPalette(*bytes, encoder->GlobalPalette()) && files.ReplaceFile(final, *bytes);
        }
        // Runs on success and failure alike: the patched bytes have gone to the final name by now,
        // so the temporary is not needed either way.
        files.RemoveFile(temporary);
        return saved;
    }

    platform::FileSystem& files;
    const std::string temporary, final;
    std::unique_ptr<platform::OutputFile> out;
    std::optional<GifEncoder> encoder;
    bool ok = false;
    int64_t turn = 0;
    int frames = 0;
};

GifRecorder::GifRecorder(platform::FileSystem& files, std::string dir, std::string name, int width, int height,
                         GifEncoding encoding)
    : files_(files), dir_(std::move(dir)), name_(std::move(name)), width_(width), height_(height) {
    // encoding_ stays null in this mode, because Work has an Encoding of its own; Push and Stop
    // tell the two modes apart by that null.
    if (encoding == GifEncoding::OnWorkerThread)
        worker_ = std::thread([this] { Work(); });
    else
        encoding_ = std::make_unique<Encoding>(files_, dir_, name_, width_, height_);
}

GifRecorder::~GifRecorder() {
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
        full = queue_.size() >= MaxWaiting;
    }
    // The new picture is dropped and the held one shown a turn longer, so the animation keeps its
    // total length.
    if (full && latest_) {
        AddTurnWithoutPicture();
        return;
    }
    // Picture A, one empty turn, then picture B: A is pushed here with 2 turns and B starts at 1.
    if (latest_) Push(std::move(*latest_));
    latest_ = Waiting{picture, 1};
}

void GifRecorder::AddTurnWithoutPicture() {
    // Turns before the first picture are not part of the recording.
    if (!stopped_ && latest_) ++latest_->turns;
}

void GifRecorder::Push(Waiting frame) {
    if (encoding_) {
        encoding_->Add(frame.picture, frame.turns);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(frame));
    }
    wake_.notify_one();
}

void GifRecorder::Stop() {
    if (stopped_) return;
    stopped_ = true;
    // The last picture must be queued before ending_ is set, or the worker could leave without it.
    if (latest_) Push(std::move(*latest_));
    latest_.reset();
    if (encoding_) {
        Finished(encoding_->Finish());
        encoding_.reset();
        return;
    }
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
    // A second call, or one without a worker, finds nothing to join and returns at once.
    if (worker_.joinable()) worker_.join();
}

void GifRecorder::Work() {
    Encoding encoding(files_, dir_, name_, width_, height_);
    for (;;) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !queue_.empty() || ending_; });
        // The wait also ends for ending_, but the loop is left only once the queue is empty, so
        // pictures queued before Stop are still encoded.
        if (queue_.empty()) break;
        Waiting frame = std::move(queue_.front());
        queue_.pop_front();
        // Encoding runs without the lock, so AddPicture is held up only for the queue operations.
        lock.unlock();
        // The queue is drained even after a failed write, so the frame thread never waits.
        encoding.Add(frame.picture, frame.turns);
    }
    Finished(encoding.Finish());
}

void GifRecorder::Finished(bool saved) {
    // Both flags change under one lock, so whoever sees done_ also sees the final saved_.
    std::lock_guard lock(mutex_);
    saved_ = saved;
    done_ = true;
}

}  // namespace lf::chrome
