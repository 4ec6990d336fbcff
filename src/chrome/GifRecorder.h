// Records the presented pictures as an animated GIF while the game runs.
//
// The frame thread only copies each picture into a queue; a worker thread of the recorder encodes
// them. A build without threads (the page) encodes each picture on the frame thread instead, once
// its length is known. The file grows under a hidden temporary name (".NAME.part" beside it) and gets its final
// name only when the recording is finished, so a crash leaves no broken GIF under a real name.
//
// Timing follows the game's turns of 25 ms: a picture lasts as many turns as pass until the next
// one (a turn that presents nothing lengthens the picture before it). GIF delays count in 1/100 s,
// so a picture starting at turn t and lasting k turns gets floor(2.5 (t + k)) - floor(2.5 t): a
// run of single turns alternates 2 and 3, and 40 turns take exactly one second.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/Surface.h"
#include "platform/Files.h"

namespace lf::chrome {

// The delay in 1/100 s of a picture from turn `start` lasting `turns` turns.
int GifDelayCs(int64_t start, int64_t turns);

// The temporary a recording named `name` grows in.
std::string GifRecordingTemporary(const std::string& name);

// Where the pictures are encoded: on the recorder's own thread, or within the calls that give them.
enum class GifEncoding { OnWorkerThread, OnCallerThread };

// OnWorkerThread where the build has threads.
GifEncoding DefaultGifEncoding();

class GifRecorder {
public:
    // Pictures beyond this many waiting for the worker are left out (their turns go to the picture
    // before), so a stalled disk cannot take all memory: about 80 MB of 224 x 224 pictures.
    static constexpr size_t MaxWaiting = 400;

    // Starts recording into dir/name (dir must exist); `files` is used by the worker thread only.
    GifRecorder(platform::FileSystem& files, std::string dir, std::string name, int width, int height,
                GifEncoding encoding = DefaultGifEncoding());
    // Finishes the file when Stop has not, and waits for the worker.
    ~GifRecorder();
    GifRecorder(const GifRecorder&) = delete;
    GifRecorder& operator=(const GifRecorder&) = delete;

    const std::string& Name() const { return name_; }
    // A picture presented now; a picture of another size is taken as a turn without one.
    void AddPicture(const core::Surface& picture);
    // A turn of the game that presented nothing.
    void AddTurnWithoutPicture();
    // Ends the recording; the worker finishes the file in the background.
    void Stop();
    // The worker has ended: the file is in place or the recording failed.
    bool Done();
    // Once Done: true when dir/name holds the finished animation.
    bool Saved();
    // Waits for the worker to end.
    void Wait();

private:
    struct Waiting {
        core::Surface picture;
        int64_t turns = 0;
    };
    // The file being written, its encoder and what it has taken so far; only the encoding thread
    // touches it.
    struct Encoding;
    void Push(Waiting frame);
    void Work();
    void Finished(bool saved);

    platform::FileSystem& files_;
    std::string dir_, name_;
    int width_, height_;
    // The latest picture, kept on the frame thread until its length is known.
    std::optional<Waiting> latest_;
    bool stopped_ = false;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Waiting> queue_;
    bool ending_ = false;
    bool done_ = false;
    bool saved_ = false;
    std::unique_ptr<Encoding> encoding_;
    std::thread worker_;
};

}  // namespace lf::chrome
