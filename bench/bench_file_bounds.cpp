// Time and peak memory of reading each kind of file other than the game file when it is hostile:
// sparse files of gigabytes (settings, leapforge.ini, a tileset, a recording, sounds, an old save
// under a new record) and a streamed recording of 64 MiB of comment lines. Each read runs in a
// child process of its own, so every peak resident size (getrusage) is that read's alone.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "BenchTable.h"
#include "core/SoundLength.h"
#include "platform/image/ImageFileLoader.h"
#include "platform/posix/PosixFiles.h"
#include "save/SaveWriter.h"
#include "shell/ProgramSettings.h"
#include "shell/Recording.h"
#include "shell/Settings.h"
#include "state/Engine.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t GiB = 1024ull * 1024 * 1024;

// The temporary stream is closed at the end of its own statement, so the bytes are on file before
// resize_file extends it. The added range reads as zeros and, where the file system supports
// holes, takes almost no disk space.
void PutSparse(const fs::path& path, const std::string& bytes, uint64_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    fs::resize_file(path, size);
}

// Lowest byte first, whatever the host's byte order: Le(44100, 4) gives 44 AC 00 00. Bits above
// the requested width are dropped.
std::string Le(uint64_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// Builds a page with a single segment, whose length is one byte, so the packet must stay under 255
// bytes. The zero bytes are built by count because a "\0" literal would append nothing. The
// checksum field is left zero.
std::string OggPage(uint64_t granule, const std::string& packet) {
    return "OggS" + std::string(1, '\0') + std::string(1, '\x02') + Le(granule, 8) + Le(1, 4) + Le(0, 4) + Le(0, 4) +
           std::string(1, '\x01') + std::string(1, static_cast<char>(packet.size())) + packet;
}

// Linux reports ru_maxrss in KiB, hence the division by 1024 where it is printed. It is a
// high-water mark that never falls within a process.
long PeakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Case {
    std::string name;
    std::function<void()> prepare;  // in the parent, before the child starts
    std::function<void()> read;     // in the child
};

}  // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / ("leapforge-bench-bounds-" + std::to_string(getpid()));
    fs::create_directories(dir);
    lf::platform::PosixFiles files;
    const std::string vorbisId =
        std::string("\x01vorbis", 7) + Le(0, 4) + "\x01" + Le(44100, 4) + std::string(12, '\0');

    // The lambdas hold references to dir, files and vorbisId, which therefore have to outlive this
    // array.
    const Case cases[] = {
        {"config.dat of 2 GiB", [&] { PutSparse(dir / "config.dat", "#TRUE#", 2 * GiB); },
         [&] {
             lf::state::Engine e;
             e.io.files = &files;
             e.Paths.SystemDir = dir.string();
             lf::shell::ReadSettings(e);
         }},
        {"leapforge.ini of 2 GiB", [&] { PutSparse(dir / "leapforge.ini", "[sound]\nvolume=4\n", 2 * GiB); },
         [&] { lf::shell::ReadProgramSettings(files, dir.string()); }},
        {"tileset of 2 GiB",
         [&] {
             // The explicit length 16 keeps the zero bytes, at which a plain literal would end.
             // The header declares 64 x 32 pixels; all that follows is zeros.
             PutSparse(dir / "tiles.png", "\x89PNG\r\n\x1a\n" + std::string("\0\0\0\x0dIHDR\0\0\0\x40\0\0\0\x20", 16),
                       2 * GiB);
         },
         [&] {
             lf::platform::ImageFileLoader images;
             lf::core::Surface picture;
             images.Load((dir / "tiles.png").string(), picture);
         }},
        {"recording of 1 GiB, one line of zeros",
         [&] { PutSparse(dir / "run.rec", "# leapforge recording\n# seed 1\n", GiB); },
         [&] {
             // Rejecting the file counts as a finished read. An exception leaving the lambda would
             // abort the child and turn the exit status to 1.
             try {
                 lf::shell::ReadRecordingFile(files, (dir / "run.rec").string());
             } catch (const std::exception&) {
             }
         }},
        {"recording of 64 MiB of comments",
         [&] {
             std::ofstream out(dir / "comments.rec", std::ios::binary | std::ios::trunc);
             out << "# leapforge recording\n# seed 1\n";
             const std::string line = "# a comment of some forty bytes or so....\n";
             // The line is 42 bytes, so the division rounds down to 1,597,830 lines, 4 bytes short
             // of 64 MiB.
             for (uint64_t n = 0; n < 64ull * 1024 * 1024 / line.size(); ++n) out << line;
         },
         [&] { lf::shell::ReadRecordingFile(files, (dir / "comments.rec").string()); }},
        {"wav of 1 GiB",
         [&] {
             // PCM, stereo, 16 bits: 44100 * 4 = 176400 bytes a second. The fields add up to the
             // 16 bytes declared for the chunk.
             const std::string format = Le(1, 2) + Le(2, 2) + Le(44100, 4) + Le(176400, 4) + Le(4, 2) + Le(16, 2);
             // The data chunk claims 4 GiB less one byte, far more than the file holds.
             PutSparse(dir / "long.wav", "RIFF" + Le(0, 4) + "WAVEfmt " + Le(16, 4) + format + "data" + Le(~0u, 4),
                       GiB);
         },
         [&] { lf::core::SoundFileLength(files, (dir / "long.wav").string()); }},
        {"ogg of 1 GiB",
         [&] {
             PutSparse(dir / "long.ogg", OggPage(0, vorbisId), GiB);
             // Appending puts this page after the zeros, at the very end. Its granule of 2,646,000
             // samples is 60 seconds at 44100 Hz.
             std::ofstream(dir / "long.ogg", std::ios::binary | std::ios::app) << OggPage(44100 * 60, "x");
         },
         [&] { lf::core::SoundFileLength(files, (dir / "long.ogg").string()); }},
        {"save over an old one of 1 GiB", [&] { PutSparse(dir / "game.sav", "old", GiB); },
         [&] { lf::save::StoreSave(files, dir.string(), (dir / "game.sav").string(), std::string(300, 'r')); }},
    };
    int status = 0;
    for (const Case& c : cases) {
        c.prepare();
        // Text still buffered at the fork would be copied into the child and printed twice.
        std::fflush(stdout);
        pid_t child = fork();
        if (child == 0) {
            const auto start = std::chrono::steady_clock::now();
            c.read();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            bench::Figure(c.name + " time", ms, "ms");
            bench::Figure(c.name + " peak RSS", PeakKb() / 1024.0, "MiB");
            // Leaves without running the exit handlers and static destructors inherited from the
            // parent; Figure has already flushed its lines.
            _exit(0);
        }
        int childStatus = 1;
        // A failed fork is tested first, since waitpid(-1) would wait for any child. A failed case
        // marks the run but the remaining ones still go on.
        if (child < 0 || waitpid(child, &childStatus, 0) != child || !WIFEXITED(childStatus) ||
            WEXITSTATUS(childStatus) != 0)
            status = 1;
    }
    // The child's write shows here because it went to disk. An untouched file would print as
    // 1.07374e+09.
    bench::Figure("save over an old one of 1 GiB: file after", static_cast<double>(fs::file_size(dir / "game.sav")),
                  "bytes");
    fs::remove_all(dir);
    return status;
}
