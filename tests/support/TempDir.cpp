/*
 * Gives each test a fresh directory under the system's temporary folder. The constructor builds
 * the name and creates the directory, and the destructor deletes it with everything inside.
 */
#include "support/TempDir.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

#include <cctype>

namespace lf::testing {

namespace {

// "Suite.Test" of the running test, with parameter slashes and other odd characters made safe.
std::string CurrentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "outside-a-test";
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
    // Cut to 160 characters to keep long parameterised names within path component limits.
    return name.substr(0, 160);
}

}  // namespace

TempDir::TempDir() {
    static int count = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("leapforge-" + CurrentTestName() + "-" + std::to_string(::getpid()) + "-" + std::to_string(count++));
    // A killed process leaves its directory behind, and a later one may get the same process id,
    // so leftovers go first.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports instead of throwing; an exception leaving a destructor would
    // end the whole test program.
    std::filesystem::remove_all(path_, ec);
}

void TempDir::Clear() const {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

}  // namespace lf::testing
