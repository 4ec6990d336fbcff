// The program's command line: runner options, and the argument text that start-up reacts to.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lf::shell {

struct Options {
    bool help = false;     // --help or -h: print the usage and exit
    bool version = false;  // --version: print the version and exit
    bool headless = false;
    int frames = -1;  // -1: no limit
    std::string inputFile;
    std::string traceFile;
    std::vector<std::pair<int, std::string>> screenshots;
    std::vector<std::pair<int, std::string>> dialogShots;  // headless: the N-th box or chooser as PNG
    std::string soundLog;
    bool hasAnswer = false;
    std::string answerDialog;
    std::optional<unsigned long long> seed;
    std::string systemDir;
    std::string codePage = "CP932";
    int scale = 2;
    bool fullscreen = false;
    bool play = false;           // load the named game and start a round at once
    std::string renderMap;       // write the named game's whole map as this PNG and exit
    bool renderObjects = false;  // --render-map also draws start, goal, bouncers and walkers
    bool watch = false;          // reload the game and start a round when its files change on disk
    bool configureKeys = false;  // ask for the eight keys in the window, write config.dat and exit
    std::string commandLine;     // what follows the options, as the program's argument text
    std::string recordFile;      // write seed, command line and key events for a later replay
    std::string replayFile;      // play a recording back
    std::string workingDir;      // the program's working directory (set by the caller): a recording keeps it
    // The arguments that shape the run itself (not its outputs): what a recording keeps.
    std::vector<std::string> runArguments;
};

// Parses argv; throws std::invalid_argument with a message for the user on a bad option. Parsing
// stops at --help, -h or --version: what follows is not looked at.
Options ParseOptions(const std::vector<std::string>& args);
// The usage with every option and the exit statuses, as --help prints it.
std::string UsageText();
// "leapforge VERSION", as --version prints it.
std::string VersionText();

}  // namespace lf::shell
