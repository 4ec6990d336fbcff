#include "game/GameCheck.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <span>

#include "core/AsciiCase.h"
#include "core/CodePage.h"
#include "core/FileNames.h"
#include "core/Surface.h"
#include "game/GameCheckText.h"
#include "game/GameFileBytes.h"
#include "game/LoadGame.h"
#include "save/SaveCodec.h"
#include "state/Engine.h"

namespace lf::game {

using core::AnsiToUtf8;

namespace {

// Beyond this many pixels per frame a sensor point can leave the grid even inside the view margins.
constexpr int MaxSafeSpeed = 96;
// A map narrower or lower than this puts sensor points outside the grid.
constexpr int MinSafeCells = 4;
// The longest file name most file systems take, in bytes.
constexpr size_t MaxFileNameBytes = 255;

std::string N(long long value) { return std::to_string(value); }

class Findings {
public:
    void Warn(const char* kind, int line, std::string message, int column = 0) {
        list.push_back({CheckFinding::Warning, kind, 0, line, column, std::move(message)});
    }
    void Note(const char* kind, int line, std::string message) {
        list.push_back({CheckFinding::Note, kind, 0, line, 0, std::move(message)});
    }
    std::vector<CheckFinding> list;
};

bool IsGameFile(platform::FileSystem& files, const std::string& nativeFolder, const std::string& ansiName) {
    return files.KindOf(core::ResolveGameFile(files, nativeFolder, ansiName)) == platform::FileKind::File;
}

// Why the title cannot name the save file (title + ".sav"), here or on the systems the games were
// written for; nothing when it can. Characters are judged decoded: a double-byte character's
// second byte may look like '\' or '|'.
// Windows saves such a title under a name of its own, so its saves do not pass to other systems.
std::string OnWindows(const std::string& ansiTitle) {
    return "（Windowsでは「" + save::SaveFileName(ansiTitle, save::FileNameRules::Windows) + "」に保存されます）";
}

std::optional<std::string> TitleFileNameProblem(const state::GameData& game) {
    const std::string& ansiTitle = game.GameTitle;
    if (ansiTitle.empty()) return "タイトルが空です";
    std::u32string title = core::AnsiToUtf32(ansiTitle);
    for (char32_t c : title) {
        if (c == U'/' || c == U'\\') return "フォルダの区切り（/ や \\）を含んでいます";
        if (c < 0x20 || c == 0x7F) return "制御文字を含んでいます";
        if (std::u32string_view(U":*?\"<>|").find(c) != std::u32string_view::npos)
            return "ファイル名に使えない文字（: * ? \" < > |）を含んでいます" + OnWindows(ansiTitle);
    }
    if (title.back() == U' ' || title.back() == U'.') return "空白かピリオドで終わっています";
    if (core::IsWindowsDeviceName(ansiTitle)) return "装置の予約名（CON、NUL、COM1 など）です" + OnWindows(ansiTitle);
    if (game.SaveName.size() > MaxFileNameBytes)
        return "長すぎます（「.sav」を付けると" + N(MaxFileNameBytes) + "バイトを超えます）";
    return std::nullopt;
}

void CheckMap(const ParsedGame& parsed, Findings& out) {
    const state::GameData& g = parsed.game;
    const int columns = g.Columns();
    const int64_t rows = g.Rows();
    const auto line = [&](int64_t r) {
        return static_cast<int>(std::min<int64_t>(parsed.gridFirstLine + r, INT32_MAX));
    };

    if (rows < MinSafeCells || columns < MinSafeCells)
        out.Warn("small-map", rows < MinSafeCells ? parsed.lines.rows : parsed.lines.columns,
                 "マップが" + N(rows) + "行×" + N(columns) + "列で、4×4マスより小さくなっています。" +
                     "プレイヤーの当たり判定がマップの外を読み、そのフレームの処理が止まります。");

    std::optional<std::pair<int64_t, int>> start;  // the last start cell in reading order wins
    bool goal = false;
    // Only the stored cells of a row can be other than empty.
    for (int64_t r = 0; r < rows; ++r) {
        const std::span<const int16_t> row = g.MapData.Row(r);
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            const int16_t v = row[static_cast<size_t>(c)];
            if (v == state::CellStart) start = {r, c};
            if (v == state::CellGoal) goal = true;
            // A walker below row 1023 fails the load already (its 16-bit position): told once, there.
            if (v == state::CellWalker && r == rows - 1 && state::CellSize * r <= INT16_MAX)
                out.Warn("walker-last-row", line(r),
                         "ウォーカーがマップの最後の行にあります（" + N(c + 1) + "列目）。" +
                             "足元の下を調べるたびにマップの外を読み、プレイのフレームが毎回そこで止まります。",
                         c + 1);
        }
    }
    if (!start) {
        out.Warn("no-start", 0,
                 "スタート地点（マスの値 01）がありません。プレイヤーは前に読み込んだゲームのスタート位置か、"
                 "マップの左上から始まります。");
    } else if (start->first == rows - 1 || start->second == columns - 1) {
        out.Warn("start-at-edge", line(start->first),
                 std::string("スタート地点がマップの最後の") + (start->first == rows - 1 ? "行" : "列") +
                     "にあります（" + N(start->second + 1) + "列目）。プレイヤーの当たり判定がマップの外を読み、" +
                     "フレームの処理が途中で止まります。",
                 start->second + 1);
    }
    if (!goal) out.Warn("no-goal", 0, "ゴール（マスの値 06）がありません。このゲームはクリアできません。");
}

void CheckSettings(const ParsedGame& parsed, Findings& out) {
    const state::GameData& g = parsed.game;
    if (g.AnimInterval < 1)
        out.Warn("anim-interval", parsed.lines.animInterval,
                 "AnimInterval が " + N(g.AnimInterval) + " です。1以上にしてください" +
                     "（0では歩くたびにフレームの処理が止まります）。");
    const std::pair<const char*, int16_t> speeds[] = {{"MaxRunSpeed", g.MaxRunSpeed},
                                                      {"MaxFallSpeed", g.MaxFallSpeed},
                                                      {"JumpPower", g.JumpPower},
                                                      {"StompBounce", g.StompBounce}};
    for (size_t i = 0; i < std::size(speeds); ++i) {
        if (std::abs(speeds[i].second) <= MaxSafeSpeed) continue;
        out.Warn("speed-too-high", parsed.lines.speeds[i],
                 std::string(speeds[i].first) + " が " + N(speeds[i].second) + " です。大きさが" + N(MaxSafeSpeed) +
                     "を超える速さでは、1フレームの移動でプレイヤーの当たり判定がマップの外に出ることがあります。");
    }
    if (auto problem = TitleFileNameProblem(g))
        out.Warn("title-file-name", parsed.lines.title,
                 "タイトル「" + AnsiToUtf8(g.GameTitle) + "」はセーブファイルの名前に使えません：" + *problem + "。");
}

// How a file name written in the game reaches outside the game's folder; nothing when it stays
// inside. Judged decoded, as the title is: a double-byte character's second byte may be '\'.
std::optional<std::string> LeavesGameFolder(const std::string& ansiName) {
    const std::u32string name = core::AnsiToUtf32(ansiName);
    const auto separator = [](char32_t c) { return c == U'/' || c == U'\\'; };
    if (name.size() >= 2 && name[1] == U':' && name[0] < 0x80 && std::isalpha(static_cast<int>(name[0])))
        return "ドライブ名が付いています";
    if (!name.empty() && separator(name.front())) return "絶対パスです";
    // Each ".." goes up a folder from where the names before it went down.
    int depth = 0;
    for (size_t start = 0; start <= name.size();) {
        size_t end = start;
        while (end < name.size() && !separator(name[end])) ++end;
        const std::u32string_view part = std::u32string_view(name).substr(start, end - start);
        if (part == U"..") {
            if (--depth < 0) return "「..\\」か「../」でゲームのフォルダより上に出ています";
        } else if (!part.empty() && part != U".") {
            ++depth;
        }
        start = end + 1;
    }
    return std::nullopt;
}

// Names of the game's own files that lead out of its folder: a copy of the folder alone, as games
// are passed on, plays without those files.
void CheckNamesStayInFolder(const ParsedGame& parsed, Findings& out) {
    const state::GameData& g = parsed.game;
    const auto& lines = parsed.lines;
    const auto check = [&](const char* what, const std::string& name, int line) {
        if (auto how = LeavesGameFolder(name))
            out.Warn("outside-folder", line,
                     std::string(what) + "のファイル名 " + AnsiToUtf8(name) +
                         " はゲームのフォルダの外を指しています：" + *how +
                         "。フォルダごと配ると、このファイルは届きません。");
    };
    check("タイル画像", g.TileImageFile, lines.tileImage);
    check("効果音", g.JumpSoundFile, lines.sounds[0]);
    check("効果音", g.EnemySoundFile, lines.sounds[1]);
    check("効果音", g.ClearSoundFile, lines.sounds[2]);
    check("効果音", g.GameOverSoundFile, lines.sounds[3]);
    check("BGM", g.BgmFile, lines.sounds[4]);
    if (g.HasExtension) {
        check("効果音", g.SelectSoundFile, lines.menuSounds[0]);
        check("効果音", g.AcceptSoundFile, lines.menuSounds[1]);
    }
}

void CheckFiles(const ParsedGame& parsed, platform::FileSystem& files, Findings& out) {
    const state::GameData& g = parsed.game;
    const auto& lines = parsed.lines;
    // An empty name is the way to leave a sound out; only a name without its file is a mistake.
    auto sound = [&](const std::string& name, int line) {
        if (!name.empty() && !IsGameFile(files, g.GameDir, name))
            out.Warn("missing-file", line,
                     "効果音のファイルが見つかりません：" + AnsiToUtf8(name) + "（無音になります）。");
    };
    sound(g.JumpSoundFile, lines.sounds[0]);
    sound(g.EnemySoundFile, lines.sounds[1]);
    sound(g.ClearSoundFile, lines.sounds[2]);
    sound(g.GameOverSoundFile, lines.sounds[3]);
    // The menu sounds are opened only with an extension block.
    if (g.HasExtension) {
        sound(g.SelectSoundFile, lines.menuSounds[0]);
        sound(g.AcceptSoundFile, lines.menuSounds[1]);
    }

    // The music plays only when the name the folder lists is exactly the name written.
    if (g.BgmFile.empty()) return;
    const std::string stored = core::StoredFileName(files, core::JoinGameFile(g.GameDir, g.BgmFile));
    if (stored == g.BgmFile) return;
    const std::string name = AnsiToUtf8(g.BgmFile);
    if (stored.empty())
        out.Warn("missing-file", lines.sounds[4], "BGMのファイルが見つかりません：" + name + "（BGMは鳴りません）。");
    else if (core::AsciiLower(stored) == core::AsciiLower(g.BgmFile))
        out.Warn("music-case", lines.sounds[4],
                 "BGMのファイル名 " + name + " は、フォルダにあるファイル " + AnsiToUtf8(stored) +
                     " と大文字・小文字だけが違います。名前が完全に一致しないとBGMは鳴りません。");
    else
        out.Warn("music-name", lines.sounds[4],
                 "BGMのファイル名 " + name + " は、フォルダにあるファイルの名前 " + AnsiToUtf8(stored) +
                     " と一致しません（フォルダ名やワイルドカードは使えません）。BGMは鳴りません。");
}

// Tiles are 32 x 32 cells of the tileset's top row, the sprites' masks the row below them: a picture
// too narrow for a tile the game draws, or without the mask row, shows black there.
void CheckTileset(const ParsedGame& parsed, platform::ImageLoader* images, platform::FileSystem& files, Findings& out) {
    const state::GameData& g = parsed.game;
    core::Surface tileset;
    if (!images || !images->Load(core::ResolveGameFile(files, g.GameDir, g.TileImageFile), tileset)) return;
    const int line = parsed.lines.tileImage;
    const std::string name = AnsiToUtf8(g.TileImageFile);
    if (tileset.Height() < 2 * state::CellSize)
        out.Warn("tileset-no-masks", line,
                 "タイル画像 " + name + " の高さが" + N(tileset.Height()) +
                     "ピクセルで、64ピクセルに足りません。上の段（y 0〜31）にタイル、下の段（y 32〜63）に" +
                     "プレイヤーと敵のマスクが要ります。マスクがないと絵が正しく描かれません。");

    // The widest tile: the menu background's 11 (past every sprite's) or a cell's own; the first
    // cell of each.
    struct Use {
        int tile = 11;
        int16_t value = 0;  // the cell value that draws it
        int line = 0, column = 0;
    } widest, negative;
    // An empty cell draws tile 11, which never is the widest: only the stored cells count.
    for (int64_t r = 0; r < g.Rows(); ++r) {
        const std::span<const int16_t> row = g.MapData.Row(r);
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            const int16_t v = row[static_cast<size_t>(c)];
            const int tile = MapTileOfCell(v);
            const int cellLine = static_cast<int>(std::min<int64_t>(parsed.gridFirstLine + r, INT32_MAX));
            if (tile > widest.tile) widest = {tile, v, cellLine, c + 1};
            if (tile < 0 && negative.line == 0) negative = {tile, v, cellLine, c + 1};
        }
    }
    const int tilesAcross = tileset.Width() / state::CellSize;
    if (widest.tile >= tilesAcross) {
        std::string user = widest.line ? "マスの値 " + N(widest.value) + " が使うタイル " + N(widest.tile)
                                       : "タイル " + N(widest.tile);
        out.Warn("tileset-too-small", widest.line ? widest.line : line,
                 "タイル画像 " + name + " の幅が" + N(tileset.Width()) + "ピクセルで、" + user + "（x " +
                     N(state::CellSize * widest.tile) + "〜" + N(state::CellSize * widest.tile + 31) +
                     "）が入りません。そのタイルは黒く描かれます。",
                 widest.column);
    }
    if (negative.line)
        out.Warn("tileset-too-small", negative.line,
                 "マスの値 " + N(negative.value) + " はタイル番号 " + N(negative.tile) +
                     " を指し、タイル画像の外です（-6 から -9 のマスは黒く描かれます）。",
                 negative.column);
}

// The file's text as the load reads it; empty when it cannot be read.
std::string GameFileText(platform::FileSystem& files, const std::string& nativePath) {
    GameFileBytes file = ReadGameFileBytes(files, core::ResolveNativePath(files, nativePath));
    if (file.status != GameFileBytes::Read) return {};
    return DecodeGameFile(std::move(file.bytes)).text;
}

// A file read as UTF-8 without its mark is warned about: players that read game files only in the
// code page show its texts garbled. One the code page reads but could be UTF-8 as well is warned
// about, since its author may have meant UTF-8.
void CheckEncoding(const EncodingDecision& decision, Findings& out) {
    const std::string codePage = core::CodePageName();
    if (decision.encoding == GameFileEncoding::Utf8WithoutMark)
        out.Warn("utf8-without-mark", decision.firstNonAsciiLine,
                 "バイト順マーク（BOM）のないUTF-8のファイルとして読みました（" + codePage +
                     "としては読めないバイト列があるため）。" + codePage +
                     "でしか読まないプレイヤーでは文字化けします。バイト順マーク（BOM）を付けて保存してください。");
    else if (decision.encoding == GameFileEncoding::Ambiguous)
        out.Warn("ambiguous-encoding", decision.firstNonAsciiLine,
                 "このファイルは" + codePage + "としてもUTF-8としても読めるため、" + codePage +
                     "として読みました。UTF-8のつもりなら、バイト順マーク（BOM）を付けて保存してください。");
}

}  // namespace

std::vector<CheckFinding> CheckGame(const std::string& nativePath, platform::ImageLoader* images,
                                    platform::FileSystem& files) {
    return CheckGameReport(nativePath, images, files).findings;
}

CheckReport CheckGameReport(const std::string& nativePath, platform::ImageLoader* images, platform::FileSystem& files) {
    state::Engine e;
    e.io.images = images;
    e.io.files = &files;
    CheckReport report;
    std::vector<CheckFinding>& findings = report.findings;
    LoadTrial trial;
    try {
        trial = TryLoadGame(e, nativePath);
    } catch (const std::exception& failure) {
        // Not one of the load's own failures: in the program it would end the frame that loads.
        findings.push_back({CheckFinding::Error, "unexpected-failure", 0, 0, 0,
                            std::string("読み込みの途中で予期しない失敗が起きました：") + failure.what()});
        return report;
    }
    for (const LoadFailure& failure : trial.failures)
        findings.push_back({CheckFinding::Error, "load-failure", failure.number, failure.line, 0, failure.what()});
    Findings warnings;
    if (trial.parsed) CheckEncoding(trial.parsed->encoding, warnings);
    // A file that failed in its items or rows is read again for what its text tells of the cause.
    const ParsedGame* parsed = trial.parsed ? &*trial.parsed : nullptr;
    const bool readable = parsed || (!trial.failures.empty() && trial.failures[0].number >= FailHeaderEnd &&
                                     trial.failures[0].number <= FailTooManyRows);
    if (readable)
        CheckGameText(GameFileText(files, parsed ? parsed->game.GamePath : nativePath), parsed, warnings.list);
    if (!parsed) {
        findings.insert(findings.end(), warnings.list.begin(), warnings.list.end());
        return report;
    }
    report.encoding = parsed->encoding;

    CheckMap(*trial.parsed, warnings);
    CheckSettings(*trial.parsed, warnings);
    CheckNamesStayInFolder(*trial.parsed, warnings);
    CheckFiles(*trial.parsed, files, warnings);
    const bool tilesetLoads = std::none_of(trial.failures.begin(), trial.failures.end(), [](const LoadFailure& f) {
        return f.number == FailTilesetMissing || f.number == FailTilesetUnreadable;
    });
    if (tilesetLoads) CheckTileset(*trial.parsed, images, files, warnings);
    findings.insert(findings.end(), warnings.list.begin(), warnings.list.end());
    return report;
}

bool HasErrors(const std::vector<CheckFinding>& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const CheckFinding& f) { return f.severity == CheckFinding::Error; });
}

}  // namespace lf::game
