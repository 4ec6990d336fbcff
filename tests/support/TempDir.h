// A directory of its own for one test, named after the test and removed afterwards. The name holds
// the process id and a count, so parallel test processes and several directories in one test never meet.
#pragma once
#include <filesystem>
#include <string>

namespace lf::testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // Empties the directory again, for tables of cases that run through one fixture.
    void Clear() const;

private:
    std::filesystem::path path_;
};

}  // namespace lf::testing
