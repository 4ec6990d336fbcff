/*
 * Turns the argument words into one Options value in a single pass from left to right. Options
 * fill their fields until the first word that is no option, or "--", and what follows becomes the
 * argument text. Alongside, the pass builds runArguments, a shorter list that a recording keeps
 * and a replay feeds through ParseOptions again, so it has to parse back to the same run. Bad
 * input leaves as std::invalid_argument with a message for the user.
 */
#include "shell/Options.h"

#include <stdexcept>

#include "state/Version.h"

namespace lf::shell {

namespace {

// The whole text must be used up, so "12x" is refused. A number too big for long long makes stoll
// throw, which leaves used at 0 and fails the same test. Empty text needs its own check, since
// there 0 equals its size. Leading spaces and a plus sign pass, as stoll takes them.
int ParseInt(const std::string& option, const std::string& text, int low, int high) {
    size_t used = 0;
    long long value = 0;
    try {
        value = std::stoll(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || text.empty() || value < low || value > high)
        throw std::invalid_argument(option + " needs a whole number from " + std::to_string(low) + " to " +
                                    std::to_string(high) + ", not '" + text + "'");
    return static_cast<int>(value);
}

// "N:FILE" of --screenshot and --dialog-shot; `form` names N in the message.
std::pair<int, std::string> NumberedFile(const std::string& option, const std::string& text, const std::string& form,
                                         int low) {
    // The first colon splits, so the file name may hold more of them: "3:C:/a.png" gives 3 and
    // "C:/a.png". With nothing before the colon, ParseInt refuses the empty number.
    size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 == text.size())
        throw std::invalid_argument(option + " needs " + form + ":FILE.png, not '" + text + "'");
    return {ParseInt(option, text.substr(0, colon), low, 2147483647), text.substr(colon + 1)};
}

}  // namespace

// The defaults and ranges here are written by hand and must be kept in step with Options and the
// limits passed to ParseInt, such as 1 to 8 for the scale.
std::string UsageText() {
    return "usage: leapforge [options] [GAME.lfa | /develop]\n"
           "       leapforge check [--json] [--codepage NAME] GAME.lfa [GAME.lfa...]\n"
           "  -h, --help           print this help and exit\n"
           "  --version            print the version and exit\n"
           "  --scale N            window scale, 1 to 8 (default 2)\n"
           "  --fullscreen         full screen (F11 or Alt+Enter toggles)\n"
           "  --play               start a round of the named game at once\n"
           "  --watch              reload the game and start a round when its file or tileset changes\n"
           "  --render-map FILE    write the named game's whole map as a PNG and exit\n"
           "  --objects            with --render-map: also draw the start, the goal, bouncers and walkers\n"
           "  --codepage NAME      code page of game files, settings and saves (default CP932)\n"
           "  --headless           no window and no audio device, on a virtual clock\n"
           "  --frames N           request the window's close after N turns\n"
           "  --input FILE         key script, one event a line: FRAME KEY down|up\n"
           "  --trace FILE         one JSON object per turn (its \"failed\" says why the frame failed)\n"
           "  --screenshot F:FILE  the screen buffer after frame F as PNG (repeatable)\n"
           "  --dialog-shot N:FILE the N-th message box or file chooser of a headless run as PNG (repeatable)\n"
           "  --sound-log FILE     every sound command text, after its frame number and a tab\n"
           "  --answer-dialog PATH what the open-file dialog returns in headless mode\n"
           "  --seed N             seed of the random generator\n"
           "  --system-dir DIR     directory used as 'system' (default: 'system' beside the program when\n"
           "                       it is writable, else $XDG_DATA_HOME/leapforge/system)\n"
           "  --record FILE        record the seed, the run's arguments and every key event\n"
           "  --replay FILE        play a recording back (in the window, or with --headless)\n"
           "  --configure-keys     choose the eight keys in the window, save them and exit\n"
           "Options come before the game; '--' ends them.\n"
           "Exit status:\n"
           "  0  the program ended normally (window closed, --frames reached, a quit signal)\n"
           "  1  it could not run: no display, a game for --render-map or --replay that does not load,\n"
           "     a key script that cannot be read; or a write into an output failed (told on stderr)\n"
           "  2  bad usage: an unknown option, a bad value, an unknown or not ASCII-compatible code page,\n"
           "     an output in a missing folder, over an input or a game file, or not a regular file,\n"
           "     a key script or recording line over 1 MiB, a recording that cannot be read or is refused\n"
           "  3  another copy is running with the same system directory\n";
}

std::string VersionText() { return std::string("leapforge ") + state::ProgramVersion + "\n"; }

Options ParseOptions(const std::vector<std::string>& args) {
    Options options;
    std::vector<std::string> rest;
    // Moves the loop's own index onto the value, so the next turn starts after it. The value is
    // taken whatever it looks like: "--input --play" names a file "--play". The error is thrown
    // before the index moves, so args[i] is still the option.
    auto value = [&](size_t& i) -> const std::string& {
        if (i + 1 >= args.size()) throw std::invalid_argument(args[i] + " needs a value");
        return args[++i];
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // With "game.lfa --play" the second word is part of the argument text, and play stays
        // false.
        if (!rest.empty()) {
            rest.push_back(arg);  // options end where the argument text begins
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
            // Returning at once also skips the check of --objects below, but a bad option before
            // this one has already thrown.
            return options;
        } else if (arg == "--version") {
            options.version = true;
            return options;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames") {
            // Since the range starts at 0, the -1 that stands for no limit cannot be given by the
            // user.
            options.frames = ParseInt(arg, value(i), 0, 2000000000);
        } else if (arg == "--input") {
            options.inputFile = value(i);
        } else if (arg == "--trace") {
            options.traceFile = value(i);
        } else if (arg == "--screenshot") {
            options.screenshots.push_back(NumberedFile(arg, value(i), "FRAME", -2147483647));
        } else if (arg == "--dialog-shot") {
            options.dialogShots.push_back(NumberedFile(arg, value(i), "N", 1));
        } else if (arg == "--sound-log") {
            options.soundLog = value(i);
        } else if (arg == "--answer-dialog") {
            // Tells an empty answer from no answer at all.
            options.hasAnswer = true;
            options.answerDialog = value(i);
        } else if (arg == "--seed") {
            const std::string& text = value(i);
            // The handler gives one message for every failure, including a number too large for
            // stoull, so the empty texts thrown inside never reach the user.
            try {
                size_t used = 0;
                // Digits only: stoull would take a sign, or spaces before the number.
                if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
                    throw std::invalid_argument("");
                options.seed = std::stoull(text, &used);
                if (used != text.size()) throw std::invalid_argument("");
            } catch (const std::exception&) {
                throw std::invalid_argument("--seed needs a whole number, not '" + text + "'");
            }
        } else if (arg == "--system-dir") {
            options.systemDir = value(i);
        } else if (arg == "--codepage") {
            options.codePage = value(i);
            // Option and value go in as two entries. Whatever is added to runArguments as an
            // option must also be in ReplayedOptions in Recording.cpp, with the right hasValue, or
            // the replay refuses the recording. When the option is repeated, both parses let the
            // last one win.
            options.runArguments.insert(options.runArguments.end(), {arg, options.codePage});
        } else if (arg == "--scale") {
            options.scale = ParseInt(arg, value(i), 1, 8);
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--play") {
            options.play = true;
            options.runArguments.push_back(arg);
        } else if (arg == "--record") {
            options.recordFile = value(i);
        } else if (arg == "--replay") {
            options.replayFile = value(i);
        } else if (arg == "--configure-keys") {
            options.configureKeys = true;
        } else if (arg == "--render-map") {
            options.renderMap = value(i);
        } else if (arg == "--objects") {
            options.renderObjects = true;
        } else if (arg == "--watch") {
            options.watch = true;
        } else if (arg == "--") {
            // Takes the remaining words in one go, even those that look like options. Without the
            // break, the loop would add them to rest a second time. A "--" at the very end leaves
            // rest empty.
            rest.assign(args.begin() + static_cast<long>(i) + 1, args.end());
            break;
        } else if (arg.size() > 2 && arg.rfind("--", 0) == 0) {
            throw std::invalid_argument("unknown option " + arg);
        } else {
            // A word with a single dash, such as "-x", also ends up here and starts the argument
            // text.
            rest.push_back(arg);
        }
    }
    // Checked after the loop so that the two options may come in either order.
    if (options.renderObjects && options.renderMap.empty())
        throw std::invalid_argument("--objects goes with --render-map");
    // Joined by single spaces: "my" and "game.lfa" become "my game.lfa". The borders between words
    // are lost here, but runArguments keeps them.
    for (size_t i = 0; i < rest.size(); ++i) options.commandLine += (i ? " " : "") + rest[i];
    if (!rest.empty()) {
        // The "--" makes the second parse take these words as text even if the first looks like an
        // option, and ResolveGamePath finds the game's name by it. "--play a.lfa" is kept as
        // "--play", "--", "a.lfa".
        options.runArguments.push_back("--");
        options.runArguments.insert(options.runArguments.end(), rest.begin(), rest.end());
    }
    return options;
}

}  // namespace lf::shell
