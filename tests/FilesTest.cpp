// The POSIX file service on a real directory, its write loop against scripted write calls, and the
// in-memory service the other tests stand on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <system_error>
#include <thread>

#include "GameFixtures.h"
#include "NonRegularFiles.h"
#include "platform/memory/MemoryFiles.h"
#include "platform/posix/PosixFiles.h"

namespace lf::platform {
namespace {

namespace fs = std::filesystem;
using lf::testing::TempDir;

// The stream is a temporary, so the file is flushed and closed when the statement ends and the
// next line can read it. An existing file is truncated. A failed open goes unreported, so the
// parent folder must exist.
void Put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A file that cannot be opened also gives "", so an empty result alone does not prove that the
// file exists.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sorted, because directory iteration has no fixed order. Dot files are included, so a leftover
// temporary shows up in the comparisons.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own directory and
// file service.
struct PosixFilesTest : ::testing::Test {
    TempDir dir;
    PosixFiles files;
    std::string At(const std::string& name) const { return (dir.path() / name).string(); }
};

TEST_F(PosixFilesTest, ReadsWholeFilesAndNothingElse) {
    // The explicit length of 5 keeps the bytes after the embedded NUL, which a plain C string
    // would cut off. The NUL and the CR LF pair also show that nothing is treated as text.
    const std::string bytes = std::string("a\0b\r\n", 5) + std::string(200000, 'x');  // longer than one read
    Put(At("data"), bytes);
    fs::create_directory(At("folder"));
    EXPECT_EQ(files.ReadFile(At("data")), bytes);
    Put(At("empty"), "");
    // ReadFile returns an optional: an empty file is a value holding "", while a missing file or a
    // folder has no value.
    EXPECT_EQ(files.ReadFile(At("empty")), "");
    EXPECT_FALSE(files.ReadFile(At("missing")));
    EXPECT_FALSE(files.ReadFile(At("folder")));
}

TEST_F(PosixFilesTest, ReadsOnlyRegularFilesAndNeverWaitsOnAFifo) {
    // Opening a FIFO for reading normally blocks until a writer appears, so a plain open here
    // would hang the test instead of failing it.
    for (const lf::testing::NonRegularFile& odd : lf::testing::MakeNonRegularFiles(dir)) {
        SCOPED_TRACE(odd.kind);
        EXPECT_FALSE(files.ReadFile(odd.path.string()));
    }
    Put(At("data"), "bytes");
    // A link is judged by its target, so one that leads to a regular file is read.
    fs::create_symlink(At("data"), At("data-link"));
    EXPECT_EQ(files.ReadFile(At("data-link")), "bytes");
}

TEST_F(PosixFilesTest, ListsEveryNameWithItsKind) {
    Put(At("plain"), "x");
    fs::create_directory(At("sub"));
    fs::create_symlink(At("plain"), At("link"));
    fs::create_symlink(At("nowhere"), At("dangling"));
    auto entries = files.ListDirectory(dir.path().string());
    ASSERT_TRUE(entries);
    std::sort(entries->begin(), entries->end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    // The checks below index the entries, so a wrong count has to end the test here.
    ASSERT_EQ(entries->size(), 4u);
    EXPECT_EQ((*entries)[0].name, "dangling");
    // The two calls treat a dangling link differently: the listing reports the name as Other
    // because the entry is there, while KindOf follows the link and reports Missing.
    EXPECT_EQ((*entries)[0].kind, FileKind::Other);
    EXPECT_EQ((*entries)[1].name, "link");
    EXPECT_EQ((*entries)[1].kind, FileKind::File);
    EXPECT_EQ((*entries)[2].name, "plain");
    EXPECT_EQ((*entries)[2].kind, FileKind::File);
    EXPECT_EQ((*entries)[3].name, "sub");
    EXPECT_EQ((*entries)[3].kind, FileKind::Directory);
    EXPECT_FALSE(files.ListDirectory(At("missing")));
    EXPECT_FALSE(files.ListDirectory(At("plain")));
    EXPECT_EQ(files.KindOf(At("missing")), FileKind::Missing);
    EXPECT_EQ(files.KindOf(At("dangling")), FileKind::Missing);
}

// A listing is kept with the directory's stamp and shared by later callers: every change of the
// directory after it (a file added, removed, renamed, replaced by a directory) must still be seen,
// and so must a link whose target changes kind, which leaves the listed directory's stamp alone.
TEST_F(PosixFilesTest, ListingsKeptForAQuietDirectoryFollowEveryChange) {
    using Names = std::vector<std::string>;
    // A failed listing becomes a marker name, so it cannot pass for an empty directory.
    auto listed = [&](const std::string& folder) {
        Names names;
        const auto entries = files.ListDirectory(folder);
        if (!entries) return Names{"(not listed)"};
        for (const DirectoryEntry& entry : *entries)
            names.push_back(entry.name + (entry.kind == FileKind::Directory ? "/" : ""));
        std::sort(names.begin(), names.end());
        return names;
    };
    Put(At("a"), "x");
    Put(At("b"), "x");
    fs::create_directories(At("elsewhere/target"));
    fs::create_directory(At("links"));
    fs::create_symlink(At("elsewhere/target"), At("links/link"));
    // Only a directory left alone for over a second is kept (a change within one tick of the file
    // system's clock leaves its stamp as it was).
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const std::string top = dir.path().string();
    EXPECT_EQ(listed(top), (Names{"a", "b", "elsewhere/", "links/"}));
    // The second call may be answered from the kept listing and must give the same names as the
    // first.
    EXPECT_EQ(listed(top), (Names{"a", "b", "elsewhere/", "links/"}));
    Put(At("c"), "x");
    EXPECT_EQ(listed(top), (Names{"a", "b", "c", "elsewhere/", "links/"}));
    fs::remove(At("a"));
    EXPECT_EQ(listed(top), (Names{"b", "c", "elsewhere/", "links/"}));
    // A rename leaves the number of entries unchanged, so comparing counts would not reveal it.
    fs::rename(At("b"), At("B"));
    EXPECT_EQ(listed(top), (Names{"B", "c", "elsewhere/", "links/"}));
    // The name c stays and only its kind changes, which shows as "c/" in place of "c".
    fs::remove(At("c"));
    fs::create_directory(At("c"));
    EXPECT_EQ(listed(top), (Names{"B", "c/", "elsewhere/", "links/"}));

    EXPECT_EQ(listed(At("links")), Names{"link/"});
    // This changes the directory "elsewhere" and not "links", so the link's kind has to be looked
    // up again even when the names come from a kept listing.
    fs::remove(At("elsewhere/target"));
    Put(At("elsewhere/target"), "x");
    EXPECT_EQ(listed(At("links")), Names{"link"});
}

TEST_F(PosixFilesTest, ReplacingWritesExactlyTheNewBytesAndLeavesNothingBeside) {
    EXPECT_TRUE(files.ReplaceFile(At("f.dat"), "first"));
    EXPECT_EQ(Bytes(At("f.dat")), "first");
    // With 500 old bytes and 3 new ones, any write over the old content without cutting it would
    // leave a visible tail.
    Put(At("f.dat"), std::string(500, 'o'));  // longer than the new content
    EXPECT_TRUE(files.ReplaceFile(At("f.dat"), "new"));
    EXPECT_EQ(Bytes(At("f.dat")), "new");
    EXPECT_TRUE(files.ReplaceFile(At("f.dat"), ""));
    EXPECT_EQ(Bytes(At("f.dat")), "");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"f.dat"});
}

// The system's words for an errno value, as LastError gives them.
std::string Reason(int error) { return std::generic_category().message(error); }

TEST_F(PosixFilesTest, AFailedReplaceKeepsTheOldFileAndRemovesTheTemporary) {
    // Each case sets up one obstacle through prepare, then expects ReplaceFile on path to fail
    // with the given errno.
    struct Case {
        const char* name;
        std::string path;
        std::function<void()> prepare;
        int error;
    };
    const Case cases[] = {
        {"the parent is a plain file", At("blocker/f.dat"), [&] { Put(At("blocker"), "in the way"); }, ENOTDIR},
        {"the parent is missing", At("missing/f.dat"), [] {}, ENOENT},
        {"a directory holds the file's name", At("f.dat"), [&] { fs::create_directories(At("f.dat/inside")); }, EISDIR},
        // The old file is there; the temporary cannot be opened (a directory holds its name).
        {"the temporary cannot be written", At("f.dat"),
         [&] {
             Put(At("f.dat"), "old bytes");
             // The inner folder makes the directory non-empty, so a simple remove of the
             // temporary's name cannot clear the way either.
             fs::create_directories(ReplacementTempPath(At("f.dat")) + "/inside");
         },
         EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share the fixture's directory, so it is emptied and made again to keep one
        // obstacle from reaching the next case.
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        c.prepare();
        // Taken after prepare, so the obstacles themselves count as present and only something
        // left by ReplaceFile makes a difference.
        const std::vector<std::string> before = Names(dir.path());
        // Where f.dat is missing or a directory there are no old bytes to keep, and the content
        // check at the end is skipped.
        const std::string old = fs::is_regular_file(At("f.dat")) ? Bytes(At("f.dat")) : "";
        EXPECT_FALSE(files.ReplaceFile(c.path, "new bytes"));
        EXPECT_EQ(files.LastError(), Reason(c.error));
        EXPECT_EQ(Names(dir.path()), before);
        if (fs::is_regular_file(At("f.dat"))) {
            EXPECT_EQ(Bytes(At("f.dat")), old);
        }
    }
}

TEST_F(PosixFilesTest, CreatesDirectoriesWithTheirParentsAndRemovesFiles) {
    EXPECT_TRUE(files.CreateDirectories(At("a/b/c")));
    EXPECT_TRUE(fs::is_directory(At("a/b/c")));
    EXPECT_TRUE(files.CreateDirectories(At("a/b/c")));  // already there
    Put(At("plain"), "x");
    // Something already at the path counts as success only if it is a directory; a plain file
    // there gives ENOTDIR.
    EXPECT_FALSE(files.CreateDirectories(At("plain")));
    EXPECT_EQ(files.LastError(), Reason(ENOTDIR));
    EXPECT_FALSE(files.CreateDirectories(At("plain/sub")));
    EXPECT_EQ(files.LastError(), Reason(ENOTDIR));

    EXPECT_TRUE(files.RemoveFile(At("plain")));
    EXPECT_FALSE(fs::exists(At("plain")));
    EXPECT_FALSE(files.RemoveFile(At("plain")));
}

TEST_F(PosixFilesTest, AnOutputFileHoldsEachPieceAsSoonAsItIsWritten) {
    Put(At("rec"), "an older, longer recording");
    auto out = files.CreateOutput(At("rec"));
    ASSERT_TRUE(out);
    // The old recording is cut when the output is created, before the first Write.
    EXPECT_EQ(Bytes(At("rec")), "");
    EXPECT_TRUE(out->Write("one\n"));
    // The file is read through a separate stream while the output is open, so the bytes must have
    // left the writer's own buffers.
    EXPECT_EQ(Bytes(At("rec")), "one\n");  // still open: a run that dies now keeps this line
    EXPECT_TRUE(out->Write("two\n"));
    EXPECT_EQ(Bytes(At("rec")), "one\ntwo\n");
    // CreateOutput does not make missing parent folders.
    EXPECT_FALSE(files.CreateOutput(At("missing/rec")));
}

// --- the write loop against scripted write calls ---------------------------------------------

// Each scripted call writes at most the given count, or fails with the given errno when negative.
struct Step {
    ssize_t limit;
    // Read only when limit is negative. A limit of 0 stands for a call that succeeds without
    // writing anything.
    int error = 0;
};
// ScriptedWrite has the signature of write and no parameter for its state, so script, result and
// call count live here. Each run must reset them first.
std::deque<Step> script;
std::string written;
int calls = 0;

ssize_t ScriptedWrite(int, const void* data, size_t size) {
    ++calls;
    // A used-up script answers 0, which WriteAll has to take as a failure, so a loop that asks too
    // often still ends.
    if (script.empty()) return 0;
    Step step = script.front();
    script.pop_front();
    if (step.limit < 0) {
        errno = step.error;
        return -1;
    }
    // The negative case has returned by now; cast to size_t, a negative limit would become a huge
    // count. For six bytes, limit 100 writes 6 and limit 2 writes 2.
    size_t n = std::min(size, static_cast<size_t>(step.limit));
    written.append(static_cast<const char*>(data), n);
    return static_cast<ssize_t>(n);
}

TEST(WriteAll, RetriesShortWritesAndInterruptionsAndFailsOnErrorsOrNoProgress) {
    struct Case {
        const char* name;
        std::deque<Step> steps;
        bool ok;
        std::string written;
    };
    // In the interrupted case the first call writes "ab", the second fails with EINTR and the
    // third gets "cdef", so a retry must go on from the bytes already written. In the failing
    // cases the last step must stay unused, or the missing letters would appear in written.
    const Case cases[] = {
        {"one write", {{100}}, true, "abcdef"},
        {"short writes", {{1}, {2}, {100}}, true, "abcdef"},
        {"interrupted, then done", {{2}, {-1, EINTR}, {100}}, true, "abcdef"},
        {"a write that returns 0", {{2}, {0}, {100}}, false, "ab"},
        {"an error", {{3}, {-1, ENOSPC}, {100}}, false, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script = c.steps;
        written.clear();
        calls = 0;
        // ScriptedWrite ignores the descriptor, so -1 never reaches the system.
        EXPECT_EQ(WriteAll(-1, "abcdef", ScriptedWrite), c.ok);
        EXPECT_EQ(written, c.written);
        EXPECT_LE(calls, static_cast<int>(c.steps.size()));
    }
    // With an empty script any call would return 0 and fail, so success here also shows that empty
    // data needs no write.
    script.clear();
    calls = 0;
    EXPECT_TRUE(WriteAll(-1, "", ScriptedWrite));
    EXPECT_EQ(calls, 0);
}

// --- the in-memory service -------------------------------------------------------------------

TEST(MemoryFiles, AFullDiskFailsTheReplaceAndKeepsTheOldFile) {
    MemoryFiles files;
    ASSERT_TRUE(files.CreateDirectories("/sys"));
    ASSERT_TRUE(files.ReplaceFile("/sys/f", "old"));
    // "too long" has 8 bytes and is refused; "fits!" has exactly 5, so content that just fills the
    // free space is accepted.
    files.freeBytes = 5;
    EXPECT_FALSE(files.ReplaceFile("/sys/f", "too long"));
    EXPECT_EQ(files.LastError(), Reason(ENOSPC));
    EXPECT_EQ(files.ReadFile("/sys/f"), "old");
    EXPECT_TRUE(files.ReplaceFile("/sys/f", "fits!"));
    EXPECT_EQ(files.ReadFile("/sys/f"), "fits!");
    // Empty content needs no space, so the failure can only come from the missing parent.
    EXPECT_FALSE(files.ReplaceFile("/missing/f", ""));
    EXPECT_EQ(files.LastError(), Reason(ENOENT));
    auto listed = files.ListDirectory("/sys");
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ((*listed)[0].name, "f");
}

TEST(MemoryFiles, AReadOnlyDiskRefusesReplacesAndNewDirectoriesButKeepsWhatIsThere) {
    MemoryFiles files;
    // Put also makes the parent /sys exist, which the CreateDirectories check below depends on. It
    // has to run before the disk is set read-only.
    files.Put("/sys/f", "old");
    files.readOnly = true;
    EXPECT_FALSE(files.ReplaceFile("/sys/f", "new"));
    EXPECT_EQ(files.LastError(), Reason(EROFS));
    EXPECT_EQ(files.ReadFile("/sys/f"), "old");
    EXPECT_TRUE(files.CreateDirectories("/sys"));  // already there
    EXPECT_FALSE(files.CreateDirectories("/sys/sub"));
    EXPECT_EQ(files.KindOf("/sys/sub"), FileKind::Missing);
    // A file in the middle of the path is reported as ENOTDIR even though the disk is read-only,
    // so the path is checked before the disk's state.
    EXPECT_FALSE(files.CreateDirectories("/sys/f/sub"));
    EXPECT_EQ(files.LastError(), Reason(ENOTDIR));
}

}  // namespace
}  // namespace lf::platform
