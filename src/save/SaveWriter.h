// Making a save durable: the directory, an older file's tail, the crash-safe replacement. In the
// window this runs on a thread of its own, so that a held save key costs the frame only the record.
#pragma once
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/Files.h"

namespace lf::save {

// Why a save did not reach the disk.
struct SaveWriteFailure {
    std::string path;
    std::string message;  // what fails the frame: "cannot create the save directory", ...
    std::string reason;   // the file system's words, UTF-8; may be empty
};

// Creates `dir`, keeps an older, longer file's tail behind `record` (as writing in place would
// leave it, up to MaxRecordBytes, past which no reader looks) and replaces the file at `path` at once, so a crash
// leaves the old save or the new one.
std::optional<SaveWriteFailure> StoreSave(platform::FileSystem& files, const std::string& dir, const std::string& path,
                                          std::string record);

// One thread that stores the records handed to it, newest first: a record still waiting when a
// newer one comes is dropped, so no record is ever written after a newer one.
class SaveWriter {
public:
    // `files` is used by the writer's thread while the writer lives: give it a file system that no
    // other thread changes meanwhile (its LastError is the writer's own).
    explicit SaveWriter(platform::FileSystem& files);
    // Stores what is still waiting, then ends the thread.
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    void Submit(std::string dir, std::string path, std::string record);
    // True while a record for `path` waits or is being written.
    bool Holds(const std::string& path) const;
    // Returns once every record handed over has been stored or has failed.
    void Wait();
    // The latest failure not yet taken; Failure() leaves it in place, TakeFailure() clears it.
    std::optional<SaveWriteFailure> Failure() const;
    std::optional<SaveWriteFailure> TakeFailure();

private:
    struct Job {
        std::string dir, path, record;
    };
    void Run();

    platform::FileSystem& files_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Job> waiting_;
    std::optional<std::string> writingPath_;
    std::optional<SaveWriteFailure> failure_;
    bool stopping_ = false;
    std::thread thread_;  // last: it starts once everything above is ready
};

}  // namespace lf::save
