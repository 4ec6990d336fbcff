/*
 * Stores a save record on disk, either directly through StoreSave or on the writer's own thread.
 * Submit puts a job in a single waiting slot; Run moves it out, calls StoreSave with the mutex
 * released and keeps a failure until TakeFailure collects it. The slot, the path being written,
 * the failure and the stop flag are shared under one mutex, and one condition variable announces
 * their changes.
 */
#include "save/SaveWriter.h"

#include <exception>
#include <utility>

#include "save/SaveCodec.h"

namespace lf::save {

std::optional<SaveWriteFailure> StoreSave(platform::FileSystem& files, const std::string& dir, const std::string& path,
                                          std::string record) {
    if (!files.CreateDirectories(dir))
        return SaveWriteFailure{path, "cannot create the save directory", files.LastError()};
    // No reader looks past a record's longest reach, so the tail is kept only up to there.
    if (record.size() < MaxRecordBytes) {
        std::string old = files.ReadFileRange(path, 0, MaxRecordBytes).value_or(std::string());
        // With an old file of 10 bytes and a record of 6, bytes 6 to 9 of the old one are
        // appended. An old file that can't be read counts as empty and adds nothing.
        if (old.size() > record.size()) record.append(old, record.size(), std::string::npos);
    }
    if (!files.ReplaceFile(path, record))
        return SaveWriteFailure{path, "cannot write the save file", files.LastError()};
    return std::nullopt;
}

SaveWriter::SaveWriter(platform::FileSystem& files) : files_(files), thread_([this] { Run(); }) {}

SaveWriter::~SaveWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void SaveWriter::Submit(std::string dir, std::string path, std::string record) {
    {
        std::lock_guard lock(mutex_);
        waiting_ = Job{std::move(dir), std::move(path), std::move(record)};
    }
    changed_.notify_all();
}

bool SaveWriter::Holds(const std::string& path) const {
    std::lock_guard lock(mutex_);
    // The second test covers a job that has left the slot but isn't stored yet.
    return (waiting_ && waiting_->path == path) || (writingPath_ && *writingPath_ == path);
}

void SaveWriter::Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !waiting_ && !writingPath_; });
}

std::optional<SaveWriteFailure> SaveWriter::Failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

std::optional<SaveWriteFailure> SaveWriter::TakeFailure() {
    std::lock_guard lock(mutex_);
    return std::exchange(failure_, std::nullopt);
}

void SaveWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return waiting_ || stopping_; });
        if (!waiting_) return;  // stopping, and nothing left to store
        Job job = std::move(*waiting_);
        waiting_.reset();
        // Set under the same lock that empties the slot; otherwise Wait could see both empty and
        // return before the write.
        writingPath_ = job.path;
        lock.unlock();
        std::optional<SaveWriteFailure> failed;
        try {
            failed = StoreSave(files_, job.dir, job.path, std::move(job.record));
        } catch (const std::exception& error) {  // out of memory: the old file is still there
            failed = SaveWriteFailure{job.path, "cannot write the save file", error.what()};
        }
        lock.lock();
        writingPath_.reset();
        // A later success leaves an earlier failure in place.
        if (failed) failure_ = std::move(failed);
        changed_.notify_all();
    }
}

}  // namespace lf::save
