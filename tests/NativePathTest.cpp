// The core's UTF-8 paths through std::filesystem and back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/NativePath.h"
#include "support/TempDir.h"

namespace lf {
namespace {

using core::PathFromUtf8;
using core::Utf8FromPath;

TEST(NativePath, Utf8NamesComeBackByteForByteAndNameTheSameFile) {
    const std::string names[] = {"plain.lfa", "Café.lfa", "表ソ.lfa", "한글 폴더", "ゲーム🎮.lfa"};
    testing::TempDir temp;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::filesystem::path path = temp.path() / PathFromUtf8(name);
        EXPECT_EQ(Utf8FromPath(path.filename()), name);
        std::filesystem::create_directory(path);
        bool listed = false;
        for (const auto& entry : std::filesystem::directory_iterator(temp.path()))
            listed = listed || Utf8FromPath(entry.path().filename()) == name;
        EXPECT_TRUE(listed);
    }
}

TEST(NativePath, BytesThatAreNoUtf8) {
    const std::string name = "a\xff\xc3.lfa";
#ifdef _WIN32
    // The system's names are UTF-16: what cannot be read becomes U+FFFD, as the wide calls have it.
    EXPECT_EQ(Utf8FromPath(PathFromUtf8(name)), "a\xEF\xBF\xBD\xEF\xBF\xBD.lfa");
#else
    // A POSIX name is bytes: they stay as they are.
    EXPECT_EQ(Utf8FromPath(PathFromUtf8(name)), name);
#endif
}

}  // namespace
}  // namespace lf
