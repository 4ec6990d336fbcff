// Win32Files against the cases PosixFiles meets in FilesTest.cpp: kinds, whole reads, listings,
// crash-safe replacement, folders, stamps and the system's reasons.
#include <windows.h>
#undef ReplaceFile

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/win32/Win32Files.h"
#include "support/TempDir.h"

namespace lf::platform {
namespace {

namespace fs = std::filesystem;

// Runs Win32Files against a real directory on disk. GoogleTest builds a new fixture for each test,
// so a case starts with an empty directory and shares no files with the others. Cases set up state
// through one route and check it through another: what Put or std::filesystem makes is asked about
// through files_, and what files_ makes is often looked up with std::filesystem. Paths for files_
// go through At.
class Win32FilesTest : public ::testing::Test {
protected:
    // Joined as text: a path made from a narrow string reads it in the ANSI code page, not UTF-8.
    std::string At(const std::string& name) const { return dir_.path().string() + "\\" + name; }
    // Writes past files_, so a case can have a file without relying on ReplaceFile. The temporary
    // stream closes at the end of the statement, so the bytes are in the file on return. The name
    // is read as a narrow path, so keep it ASCII.
    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir_.path() / name, std::ios::binary) << bytes;
    }
    testing::TempDir dir_;
    Win32Files files_;
};

TEST_F(Win32FilesTest, KindsOfWhatAPathNames) {
    Put("plain", "x");
    fs::create_directories(dir_.path() / "folder");
    EXPECT_EQ(files_.KindOf(At("plain")), FileKind::File);
    EXPECT_EQ(files_.KindOf(At("folder")), FileKind::Directory);
    EXPECT_EQ(files_.KindOf(At("nothing")), FileKind::Missing);
    EXPECT_EQ(files_.KindOf("NUL"), FileKind::Other);  // a device is no plain file
    EXPECT_FALSE(files_.ReadFile("NUL"));
    EXPECT_FALSE(files_.ReadFile(At("folder")));
    EXPECT_EQ(files_.OpenInput(At("folder")), nullptr);
}

TEST_F(Win32FilesTest, ReadsAndListsUtf8NamesWithHiddenAndSystemFilesSetApart) {
    const std::string name = "Caf\xc3\xa9 \xe3\x81\x82.sav";
    // The length is given because the literal holds a NUL: without it the string would end after
    // "a". The CR LF pair would show up any text-mode translation.
    Put("seed", std::string("a\0b\r\n", 5));
    ASSERT_TRUE(files_.ReplaceFile(At(name), std::string("a\0b\r\n", 5)));
    EXPECT_EQ(files_.ReadFile(At(name)), std::string("a\0b\r\n", 5));
    ASSERT_TRUE(files_.ReplaceFile(At("hidden.sav"), "h"));
    ASSERT_TRUE(files_.ReplaceFile(At("system.sav"), "s"));
    ::SetFileAttributesW((dir_.path() / "hidden.sav").wstring().c_str(), FILE_ATTRIBUTE_HIDDEN);
    ::SetFileAttributesW((dir_.path() / "system.sav").wstring().c_str(), FILE_ATTRIBUTE_SYSTEM);
    fs::create_directories(dir_.path() / "sub");
    auto entries = files_.ListDirectory(dir_.path().string());
    ASSERT_TRUE(entries);
    // A name absent from the listing comes back as Missing, so the expectation fails instead of
    // dereferencing end().
    auto kindOf = [&](const std::string& entry) {
        auto found = std::find_if(entries->begin(), entries->end(), [&](auto& e) { return e.name == entry; });
        return found == entries->end() ? FileKind::Missing : found->kind;
    };
    // seed, the UTF-8 name, hidden.sav, system.sav and sub make five; "." and ".." must not be
    // listed.
    EXPECT_EQ(entries->size(), 5u);
    EXPECT_EQ(kindOf(name), FileKind::File);
    EXPECT_EQ(kindOf("hidden.sav"), FileKind::Other);
    EXPECT_EQ(kindOf("system.sav"), FileKind::Other);
    EXPECT_EQ(kindOf("sub"), FileKind::Directory);
    EXPECT_FALSE(files_.ListDirectory(At("nothing")));
}

TEST_F(Win32FilesTest, ReplaceLeavesTheNewFileOrOnFailureTheOldOneAndNoTemporary) {
    ASSERT_TRUE(files_.ReplaceFile(At("f.dat"), "old"));
    ASSERT_TRUE(files_.ReplaceFile(At("f.dat"), "new, longer"));
    EXPECT_EQ(files_.ReadFile(At("f.dat")), "new, longer");
    EXPECT_FALSE(fs::exists(Win32ReplacementTempPath(At("f.dat"))));
    EXPECT_EQ(files_.LastError(), "");
    // A folder where the file should be: the move fails, the reason is the system's.
    fs::create_directories(dir_.path() / "taken" / "inside");
    EXPECT_FALSE(files_.ReplaceFile(At("taken"), "bytes"));
    EXPECT_NE(files_.LastError(), "");
    // The folder in the way must survive the failed replacement with its contents.
    EXPECT_TRUE(fs::is_directory(dir_.path() / "taken" / "inside"));
    EXPECT_FALSE(fs::exists(Win32ReplacementTempPath(At("taken"))));
    EXPECT_FALSE(files_.ReplaceFile(At("no folder/f.dat"), "bytes"));
    EXPECT_NE(files_.LastError(), "");
}

TEST_F(Win32FilesTest, FoldersOutputsAndRemoval) {
    EXPECT_TRUE(files_.CreateDirectories(At("a/b\\c")));
    EXPECT_TRUE(fs::is_directory(dir_.path() / "a" / "b" / "c"));
    // A folder that already exists counts as success, but a plain file of that name does not.
    EXPECT_TRUE(files_.CreateDirectories(At("a/b")));
    Put("plain", "x");
    EXPECT_FALSE(files_.CreateDirectories(At("plain")));
    EXPECT_FALSE(files_.CreateDirectories(""));
    auto out = files_.CreateOutput(At("a/out.txt"));
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->Write("one "));
    // The output is still open here, so this also needs both handles to share the file.
    EXPECT_EQ(files_.ReadFile(At("a/out.txt")), "one ") << "each piece is in the file when Write returns";
    EXPECT_TRUE(out->Write("two"));
    out.reset();
    auto in = files_.OpenInput(At("a/out.txt"));
    ASSERT_NE(in, nullptr);
    // "one " and "two" make 4 + 3 = 7 bytes; the read after them returns 0 for the end.
    EXPECT_EQ(in->Size(), 7u);
    char buffer[16];
    EXPECT_EQ(in->Read(buffer, sizeof buffer), 7u);
    EXPECT_EQ(in->Read(buffer, sizeof buffer), 0u);
    // Closed before RemoveFile, since an open handle can keep Windows from deleting a file.
    in.reset();
    EXPECT_EQ(files_.CreateOutput(At("missing/out.txt")), nullptr);
    EXPECT_TRUE(files_.RemoveFile(At("a/out.txt")));
    EXPECT_FALSE(files_.RemoveFile(At("a/out.txt")));
}

// A folder the system refuses files in (sysfs refuses them even to root, whom no access right stops
// under Wine) is not taken for the portable system folder; asking leaves nothing behind.
TEST_F(Win32FilesTest, CanWriteIntoTriesTheFolderItself) {
    Put("plain", "x");
    EXPECT_TRUE(files_.CanWriteInto(dir_.path().string()));
    EXPECT_FALSE(files_.CanWriteInto(At("plain")));
    EXPECT_FALSE(files_.CanWriteInto(At("missing")));
    // The one entry left is "plain", so the successful probe removed whatever it made.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
    const std::string refusing = "Z:/sys/devices/system";
    // Wine usually maps Z: to the Unix root; elsewhere the test skips here, after the checks above
    // have run.
    if (files_.KindOf(refusing) != FileKind::Directory) GTEST_SKIP() << "no sysfs under Z:";
    EXPECT_FALSE(files_.CanWriteInto(refusing));
}

TEST_F(Win32FilesTest, StampsChangeWhenAFolderGainsAnEntryOrAFileIsReplaced) {
    fs::create_directories(dir_.path() / "d");
    ASSERT_TRUE(files_.ReplaceFile(At("d/f"), "1"));
    const auto folder = files_.StampOf(At("d")), file = files_.StampOf(At("d/f"));
    ASSERT_TRUE(folder && file);
    // Unchanged folders must give equal stamps, or the inequalities below would prove nothing.
    EXPECT_EQ(files_.StampOf(At("d")), folder);
    ::Sleep(20);
    // The pause before this lets the file clock move on. Old and new contents are both one byte,
    // so size cannot tell them apart.
    ASSERT_TRUE(files_.ReplaceFile(At("d/f"), "2"));
    // A new name in d, so the folder gains an entry as well.
    ASSERT_TRUE(files_.ReplaceFile(At("d/g"), "3"));
    EXPECT_NE(files_.StampOf(At("d/f")), file);
    EXPECT_NE(files_.StampOf(At("d")), folder);
    EXPECT_FALSE(files_.StampOf(At("nothing")));
}

}  // namespace
}  // namespace lf::platform
