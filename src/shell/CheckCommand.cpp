#include "shell/CheckCommand.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "core/CodePage.h"
#include "game/GameCheck.h"

namespace lf::shell {

namespace {

using game::CheckFinding;

constexpr const char* Usage = "usage: leapforge check [--json] [--codepage NAME] GAME.lfa [GAME.lfa...]\n";

// A JSON string; bytes that are no UTF-8 (a path from the command line may hold any) become U+FFFD.
std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = core::Utf8SequenceLength(text, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out.append(text, i, length);
        }
        i += length;
    }
    return out + "\"";
}

std::string JsonNumberOrNull(int value) { return value > 0 ? std::to_string(value) : "null"; }

const char* SeverityName(CheckFinding::Severity severity) {
    switch (severity) {
        case CheckFinding::Error:
            return "error";
        case CheckFinding::Warning:
            return "warning";
        case CheckFinding::Note:
            return "note";
    }
    return "error";
}

// The encoding's name as read ("UTF-8" or the code page's) and whether the file had the mark;
// both null when the file could not be read.
std::string JsonEncoding(const std::optional<game::EncodingDecision>& decision) {
    if (!decision) return "\"encoding\":null,\"byteOrderMark\":null";
    const game::GameFileEncoding encoding = decision->encoding;
    const bool utf8 =
        encoding == game::GameFileEncoding::Utf8WithMark || encoding == game::GameFileEncoding::Utf8WithoutMark;
    return "\"encoding\":" + JsonString(utf8 ? "UTF-8" : core::CodePageName()) +
           ",\"byteOrderMark\":" + (encoding == game::GameFileEncoding::Utf8WithMark ? "true" : "false");
}

void WriteJson(std::ostream& out, const std::string& file, const game::CheckReport& report, int errors, int warnings) {
    const std::vector<CheckFinding>& findings = report.findings;
    out << "{\"file\":" << JsonString(file) << "," << JsonEncoding(report.encoding) << ",\"errors\":" << errors
        << ",\"warnings\":" << warnings << ",\"findings\":[";
    for (size_t i = 0; i < findings.size(); ++i) {
        const CheckFinding& f = findings[i];
        out << (i ? "," : "") << "\n{\"severity\":\"" << SeverityName(f.severity) << "\""
            << ",\"kind\":" << JsonString(f.kind) << ",\"number\":" << JsonNumberOrNull(f.number)
            << ",\"line\":" << JsonNumberOrNull(f.line) << ",\"column\":" << JsonNumberOrNull(f.column)
            << ",\"message\":" << JsonString(f.message) << "}";
    }
    out << "]}\n";
}

// One finding a line, as compilers write them, so that editors can jump to the line.
void WriteText(std::ostream& out, const std::string& file, const std::vector<CheckFinding>& findings, int errors,
               int warnings) {
    for (const CheckFinding& f : findings) {
        out << file << ":";
        if (f.line > 0) out << f.line << ":";
        out << " " << SeverityName(f.severity) << ": " << f.message << " [" << f.kind << "]\n";
    }
    out << file << ": エラー " << errors << " 件、警告 " << warnings << " 件\n";
}

// Checks one game and writes its report; 1 with errors, else 0.
int CheckOneFile(const std::string& file, bool json, platform::ImageLoader* images, platform::FileSystem& fileSystem,
                 std::ostream& out) {
    // The loader wants a folder part; a bare name on the command line means the current folder.
    std::string path = file;
    if (path.find_first_of("/\\") == std::string::npos) path = "./" + path;

    const game::CheckReport report = game::CheckGameReport(path, images, fileSystem);
    // Notes are counted in neither figure: they are no problem of the game.
    int errors = 0, warnings = 0;
    for (const CheckFinding& f : report.findings) {
        errors += f.severity == CheckFinding::Error;
        warnings += f.severity == CheckFinding::Warning;
    }
    if (json)
        WriteJson(out, file, report, errors, warnings);
    else
        WriteText(out, file, report.findings, errors, warnings);
    return errors ? 1 : 0;
}

}  // namespace

int RunCheckCommand(const std::vector<std::string>& args, platform::ImageLoader* images,
                    platform::FileSystem& fileSystem, std::ostream& out, std::ostream& err) {
    bool json = false;
    std::string codePage = core::CodePageName();
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--json") {
            json = true;
        } else if (arg == "--codepage") {
            if (i + 1 >= args.size()) {
                err << "leapforge check: --codepage needs a name\n" << Usage;
                return 2;
            }
            codePage = args[++i];
        } else if (arg == "--help" || arg == "-h") {
            out << Usage;
            return 0;
        } else if (arg.size() > 1 && arg[0] == '-') {
            err << "leapforge check: unknown option " << arg << "\n" << Usage;
            return 2;
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        err << "leapforge check: no game file given\n" << Usage;
        return 2;
    }
    if (!core::KnownCodePage(codePage)) {
        err << "leapforge check: unknown code page " << codePage << "\n" << Usage;
        return 2;
    }
    // The check's own; whoever calls next keeps the one it had.
    const core::CodePageInUse inUse(codePage);

    // Several files as JSON make one array of the objects one file gives.
    const bool array = json && files.size() > 1;
    if (array) out << "[";
    int status = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        if (array && i > 0) out << ",";
        status = std::max(status, CheckOneFile(files[i], json, images, fileSystem, out));
    }
    if (array) out << "]\n";
    return status;
}

}  // namespace lf::shell
