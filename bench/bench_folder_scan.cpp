// The system folder at start-up: how often a headless start of a demo game (its title frame, with
// its save in the folder) lists the system folder and how many stat calls it makes on the paths in
// it, with 2 files and with 10,000 files there. folder_calls/FolderCalls.cpp, preloaded into the
// program, counts the calls. The folder is left alone for over a second first, as a listing is kept
// only for a folder that has not just changed.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchTable.h"
#include "save/SaveCodec.h"

namespace fs = std::filesystem;

namespace {

struct Calls {
    long listings = -1, stats = -1;
};

Calls StartWith(const fs::path& system) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        setenv("BENCH_FOLDER_FD", std::to_string(pipeEnds[1]).c_str(), 1);
        setenv("BENCH_FOLDER", system.c_str(), 1);
        setenv("LD_PRELOAD", BENCH_FOLDER_CALLS_LIBRARY, 1);
        execl(LEAPFORGE_PROGRAM, LEAPFORGE_PROGRAM, "--headless", "--frames", "2", "--system-dir", system.c_str(),
              LEAPFORGE_GAMES_DIR "/1-meadow/meadow.lfa", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    char line[64] = {};
    ssize_t length = read(pipeEnds[0], line, sizeof line - 1);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Calls calls;
    if (length <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(line, "%ld %ld", &calls.listings, &calls.stats) != 2)
        return {};
    return calls;
}

}  // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / ("leapforge-bench-folder-" + std::to_string(getpid()));
    std::vector<std::pair<int, fs::path>> folders = {{2, dir / "few"}, {10000, dir / "many"}};
    for (const auto& [files, folder] : folders) {
        fs::create_directories(folder);
        std::ofstream(folder / lf::save::SaveFileName("Meadow Run")) << "a save";
        for (int i = 1; i < files; ++i) std::ofstream(folder / ("other" + std::to_string(i) + ".dat")) << i;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    int status = 0;
    for (const auto& [files, folder] : folders) {
        const Calls calls = StartWith(folder);
        if (calls.listings < 0) {
            std::fprintf(stderr, "the program did not start and end with %d files\n", files);
            status = 1;
            break;
        }
        const std::string where = ", " + std::to_string(files) + " files";
        bench::Figure("listings at start-up" + where, static_cast<double>(calls.listings), "calls");
        bench::Figure("stat calls in it at start-up" + where, static_cast<double>(calls.stats), "calls");
    }
    fs::remove_all(dir);
    return status;
}
