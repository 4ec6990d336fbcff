#include "game/LoadGame.h"

#include <algorithm>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "core/CodePage.h"
#include "core/FileNames.h"
#include "core/MapBuffer.h"
#include "engine/Screen.h"
#include "engine/Sound.h"
#include "game/GameFile.h"
#include "game/GameFileBytes.h"
#include "game/GameFileEncoding.h"
#include "state/Checked.h"

namespace lf::game {

using core::Utf8ToAnsi;

namespace {

std::string N(long long value) { return std::to_string(value); }

std::string J(const char* utf8) { return Utf8ToAnsi(utf8); }

// Description texts are written in UTF-8 here and shown in the code page; names from the game
// file are code-page bytes already and go in unchanged.
[[noreturn]] void Fail(int number, const std::string& ansiDescription, int line = 0) {
    throw LoadFailure(number, N(number) + J(" ： ") + ansiDescription, line);
}

std::string AtLine(int line) { return J("（") + N(line) + J("行目）"); }

[[noreturn]] void FailRead(const GameFileFailure& f) {
    switch (f.error) {
        case GameFileError::HeaderEnd:
            Fail(FailHeaderEnd, J("ヘッダーの途中でファイルが終わっています") + AtLine(f.line) + J("。"), f.line);
        case GameFileError::GridEnd:
            Fail(FailGridEnd,
                 J("マップの行が足りません：ヘッダーでは") + N(f.expected) + J("行ですが、") + N(f.value) +
                     J("行しかありません") + AtLine(f.line) + J("。"),
                 f.line);
        case GameFileError::ExtensionEnd:
            Fail(FailExtensionEnd, J("拡張ブロックの途中でファイルが終わっています") + AtLine(f.line) + J("。"),
                 f.line);
        case GameFileError::OutOfRange:
            Fail(FailValueOutOfRange, N(f.line) + J("行目の数値が範囲を超えています。"), f.line);
        case GameFileError::RowsNotNumeric:
            Fail(FailRowsNotNumeric, N(f.line) + J("行目のマップの行数が数値ではありません。"), f.line);
        case GameFileError::RowsBelowOne:
            Fail(FailRowsBelowOne, J("マップの行数が1より小さくなっています") + AtLine(f.line) + J("。"), f.line);
        case GameFileError::ColumnsBelowOne:
            Fail(FailColumnsBelowOne, J("マップの列数が1より小さくなっています") + AtLine(f.line) + J("。"), f.line);
        case GameFileError::TooManyColumns:
            Fail(FailTooManyColumns,
                 J("マップの列数が多すぎます：") + N(f.value) + J("列（1023列まで）") + AtLine(f.line) + J("。"),
                 f.line);
        case GameFileError::TooManyRows:
            Fail(FailTooManyRows, J("マップの行数が多すぎます：") + N(f.value) + J("行") + AtLine(f.line) + J("。"),
                 f.line);
    }
    Fail(FailGameFileNotRead, J("ゲームファイルを読み込めません。"));
}

// The path without enclosing quotes, and its folder part ending with the separator.
// The path is native text: in UTF-8 no byte of a longer character is a separator or a quote, so
// the folder is cut by byte; the last character removed with the quotes is a whole one.
void SplitPath(std::string& gamePath, std::string& gameDir) {
    if (!gamePath.empty() && gamePath.front() == '"') {
        size_t last = gamePath.size() - 1;
        while (last > 0 && (static_cast<unsigned char>(gamePath[last]) & 0xC0) == 0x80) --last;
        gamePath = last >= 1 ? gamePath.substr(1, last - 1) : std::string();
    }
    // Our separator and the backslash of the system games were written on both count.
    if (gamePath.size() >= 2) {
        size_t at = gamePath.find_last_of("\\/", gamePath.size() - 2);
        if (at != std::string::npos) {
            gameDir = gamePath.substr(0, at + 1);
            return;
        }
    }
    Fail(FailPathWithoutFolder,
         J("ゲームファイルのパスにフォルダの区切りがありません：") + core::PathForDisplay(gamePath));
}

[[noreturn]] void FailNotRead(const std::string& gamePath) {
    Fail(FailGameFileNotRead, J("ゲームファイルを読み込めません：") + core::PathForDisplay(gamePath));
}

// The failures of a file that cannot be read (or not within the bounds); nothing for one that can.
void FailUnreadable(GameFileBytes::Status status, int line, const std::string& gamePath) {
    const std::string shown = core::PathForDisplay(gamePath);
    switch (status) {
        case GameFileBytes::Read:
            return;
        case GameFileBytes::NotOpened:
            Fail(FailGameFileNotOpened, J("ゲームファイルを開けません：") + shown);
        case GameFileBytes::NotRead:
            break;
        case GameFileBytes::TooLarge:
            Fail(FailGameFileTooLarge, J("ゲームファイルが大きすぎます（") +
                                           N(static_cast<long long>(MaxGameFileBytes)) + J("バイトまで）：") + shown);
        case GameFileBytes::LineTooLong:
            Fail(FailLineTooLong,
                 J("ゲームファイルの行が長すぎます（1行") + N(static_cast<long long>(MaxGameLineBytes)) +
                     J("バイトまで）") + AtLine(line) + J("。"),
                 line);
    }
    FailNotRead(gamePath);
}

// A file read in the code page streams through the parser: it is scanned once for what the
// parser must know in advance and then parsed piece by piece, never held whole. One that may be
// converted from UTF-8 is read whole, since the code page's own verdict on all of it decides.
ParsedGame ParseFile(platform::FileSystem& files, const std::string& gamePath,
                     const std::array<state::SkinRect, state::SkinRectCount>& skin) {
    const std::string native = core::ResolveNativePath(files, gamePath);
    const GameFileScan scan = ScanGameFile(files, native);
    FailUnreadable(scan.status, scan.line, gamePath);
    try {
        if (ReadInCodePageOnly(scan.mark, scan.firstNonAsciiLine != 0, scan.utf8, core::CodePageName())) {
            GameFilePieces pieces(files, native, scan);
            return ParseGameFile(pieces, EncodingDecision{GameFileEncoding::CodePage, scan.firstNonAsciiLine}, skin);
        }
        GameFileBytes file = ReadGameFileBytes(files, native);
        FailUnreadable(file.status, file.line, gamePath);
        return ParseGameFile(file.bytes, skin);
    } catch (const GameFileFailure& failure) {
        FailRead(failure);
    } catch (const GameFileChanged&) {
        FailNotRead(gamePath);
    }
}

// Running out of memory on the way is one more failure of the load, told in its one box like the others.
template <typename Step>
auto WithinMemory(Step&& step) {
    try {
        return step();
    } catch (const std::bad_alloc&) {
        Fail(FailOutOfMemory, J("メモリが足りないため、ゲームを読み込めません。"));
    }
}

std::shared_ptr<core::Surface> LoadTileset(state::Engine& e, const std::string& gameDir, const std::string& name,
                                           int line) {
    platform::FileSystem& files = platform::RequireFiles(e.io);
    std::string native = core::ResolveGameFile(files, gameDir, name);
    if (name.empty() || files.KindOf(native) != platform::FileKind::File)
        Fail(FailTilesetMissing, J("タイル画像が見つかりません：") + name, line);
    auto tileset = std::make_shared<core::Surface>();
    if (!e.io.images || !e.io.images->Load(native, *tileset))
        Fail(FailTilesetUnreadable, J("タイル画像を読み込めません：") + name, line);
    return tileset;
}

// The start, the bouncers and the walkers the grid places, collected before anything is committed.
struct Objects {
    int16_t startX, startY;
    int16_t bouncerLast = -1, walkerLast = -1;
    std::array<int16_t, state::BouncerCapacity> bouncerHomeX{}, bouncerHomeY{};
    std::array<float, state::WalkerCapacity> walkerHomeX{}, walkerHomeY{};
};

int GridLine(int gridFirstLine, int64_t r) { return static_cast<int>(std::min<int64_t>(gridFirstLine + r, INT32_MAX)); }

std::string CellPlace(int gridFirstLine, int64_t r, int c) {
    return J("（") + N(gridFirstLine + r) + J("行目、") + N(c + 1) + J("列目のマス）");
}

// A start, bouncer or walker position is 16-bit (a walker's once its round starts): its cell must
// lie in rows 0 to 1023.
int16_t RowPixels(int64_t r, int number, const char* what, int gridFirstLine, int c) {
    if (32 * r > INT16_MAX)
        Fail(number, J(what) + J("が1024行目より下にあります") + CellPlace(gridFirstLine, r, c) + J("。"),
             GridLine(gridFirstLine, r));
    return static_cast<int16_t>(32 * r);
}

// Start, bouncer and walker cells are few: whole rows without one are passed over in one sweep
// that the compiler turns into vector compares (it counts instead of stopping at the first).
bool HoldsObjects(std::span<const int16_t> row) {
    unsigned hits = 0;
    for (const int16_t cell : row)
        hits += (cell == state::CellStart) + (cell == state::CellBouncer) + (cell == state::CellWalker);
    return hits != 0;
}

Objects Collect(const ParsedGame& parsed, int16_t startX, int16_t startY) {
    const state::GameData& g = parsed.game;
    Objects o{startX, startY};
    for (int64_t r = 0; r < g.Rows(); ++r) {
        // The cells past a row's stored ones are empty.
        const std::span<const int16_t> row = g.MapData.Row(r);
        if (!HoldsObjects(row)) continue;
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            switch (row[c]) {
                case state::CellStart:
                    o.startY = RowPixels(r, FailStartTooLow, "スタート地点", parsed.gridFirstLine, c);
                    o.startX = state::To16(32 * c);
                    break;
                case state::CellBouncer: {
                    if (o.bouncerLast + 1 >= state::BouncerCapacity)
                        Fail(FailTooManyBouncers,
                             J("バウンサーが50個を超えています") + CellPlace(parsed.gridFirstLine, r, c) + J("。"),
                             GridLine(parsed.gridFirstLine, r));
                    int16_t y = RowPixels(r, FailBouncerTooLow, "バウンサー", parsed.gridFirstLine, c);
                    ++o.bouncerLast;
                    o.bouncerHomeX[o.bouncerLast] = state::To16(32 * c);
                    o.bouncerHomeY[o.bouncerLast] = y;
                    break;
                }
                case state::CellWalker: {
                    if (o.walkerLast + 1 >= state::WalkerCapacity)
                        Fail(FailTooManyWalkers,
                             J("ウォーカーが100個を超えています") + CellPlace(parsed.gridFirstLine, r, c) + J("。"),
                             GridLine(parsed.gridFirstLine, r));
                    int16_t y = RowPixels(r, FailWalkerTooLow, "ウォーカー", parsed.gridFirstLine, c);
                    ++o.walkerLast;
                    o.walkerHomeX[o.walkerLast] = static_cast<float>(32 * c);
                    o.walkerHomeY[o.walkerLast] = static_cast<float>(y);
                    break;
                }
                default:
                    break;
            }
        }
    }
    return o;
}

// A sound that cannot be opened is silence, never a failure: nothing a sound service throws may
// stop a commit half-way.
void OpenSound(state::Engine& e, const std::string& file, const char* alias) {
    try {
        engine::SoundOpen(e, file, alias);
    } catch (const std::exception&) {
    }
}

// The map picture, drawn before the commit: the map buffer draws every cell of the grid it shares
// with the game, from the new tileset.
core::MapBuffer DrawnMap(const state::GameData& g, const std::shared_ptr<core::Surface>& tileset) {
    core::MapBuffer map;
    map.DrawCells(g.MapData, MapTileOfCell);
    map.SetTileset(tileset);
    return map;
}

// Once nothing can fail any more the new game replaces the old one whole: its colours, tileset and
// map picture, its enemies and start, its sounds, the window title and the menu backdrop.
void Commit(state::Engine& e, state::GameData g, std::shared_ptr<core::Surface> tileset, core::MapBuffer map,
            const Objects& o) {
    e.Display.Colors = g.Colors;
    e.Display.FillColor = e.Display.Colors[state::ColorRole::Cursor];

    e.Display.Tileset = tileset;
    e.Display.MapPicture = std::move(map);

    e.Enemies.BouncerLast = o.bouncerLast;
    for (auto& b : e.Enemies.Bouncers) b.Alive = false;
    for (int i = 0; i <= o.bouncerLast; ++i) {
        e.Enemies.Bouncers[i].Alive = true;
        e.Enemies.Bouncers[i].HomeX = o.bouncerHomeX[i];
        e.Enemies.Bouncers[i].HomeY = o.bouncerHomeY[i];
    }
    e.Enemies.WalkerLast = o.walkerLast;
    for (auto& w : e.Enemies.Walkers) w.State = state::WalkerState::Gone;
    for (int i = 0; i <= o.walkerLast; ++i) {
        e.Enemies.Walkers[i].State = state::WalkerState::Walking;
        e.Enemies.Walkers[i].HomeX = o.walkerHomeX[i];
        e.Enemies.Walkers[i].HomeY = o.walkerHomeY[i];
    }
    g.StartX = o.startX;
    g.StartY = o.startY;

    // The old game's sounds close and the new ones open. The music opens only when the name on disk
    // is the one written.
    if (e.GameLoaded) {
        try {
            engine::SoundCloseAll(e);
        } catch (const std::exception&) {
        }
    }
    // The sound service takes native paths; it finds the letter case and the '\' folders itself.
    const std::string& dir = g.GameDir;
    OpenSound(e, core::JoinGameFile(dir, g.JumpSoundFile), "SFX_Jump");
    OpenSound(e, core::JoinGameFile(dir, g.EnemySoundFile), "SFX_Enemy");
    OpenSound(e, core::JoinGameFile(dir, g.ClearSoundFile), "SFX_Clear");
    OpenSound(e, core::JoinGameFile(dir, g.GameOverSoundFile), "SFX_GameOver");
    if (g.HasExtension) {
        OpenSound(e, core::JoinGameFile(dir, g.SelectSoundFile), "SFX_Select");
        OpenSound(e, core::JoinGameFile(dir, g.AcceptSoundFile), "SFX_Accept");
    }
    bool music = !g.BgmFile.empty() &&
                 core::StoredFileName(platform::RequireFiles(e.io), core::JoinGameFile(dir, g.BgmFile)) == g.BgmFile;
    if (music) {
        g.BgmFile = core::JoinGameFile(dir, g.BgmFile);
        OpenSound(e, g.BgmFile, "BGM_Game");
    }

    // The window takes the game's title; the menu backdrop keeps its left tile and takes the
    // tileset's tile 11 beside it; the menus start at their first line.
    e.Display.WindowTitle = g.GameTitle;
    if (e.io.window) e.io.window->SetTitle(g.GameTitle);
    core::Surface strip(64, 32);
    core::BitBlt(strip, 0, 0, 32, 32, e.Display.MenuBackdrop, 0, 0, core::RasterOp::SrcCopy);
    core::BitBlt(strip, 32, 0, 32, 32, *e.Display.Tileset, 32 * 11, 0, core::RasterOp::SrcCopy);
    e.Display.MenuBackdrop = std::move(strip);
    e.Game = std::move(g);
    e.MenuCursor = 0;
    e.GameLoaded = true;
}

// The path split, the file read and parsed, the path and folder kept with the game.
ParsedGame ReadGame(platform::FileSystem& files, std::string gamePath,
                    const std::array<state::SkinRect, state::SkinRectCount>& skin) {
    std::string gameDir;
    SplitPath(gamePath, gameDir);
    ParsedGame parsed = ParseFile(files, gamePath, skin);
    parsed.game.GamePath = gamePath;
    parsed.game.GameDir = gameDir;
    return parsed;
}

LoadOutcome FailedOutcome(const LoadFailure& failure) {
    LoadOutcome outcome;
    outcome.result = LoadOutcome::Failed;
    outcome.number = failure.number;
    outcome.boxText = failure.boxText;
    outcome.line = failure.line;
    return outcome;
}

}  // namespace

LoadFailure::LoadFailure(int number, const std::string& ansiBoxText, int line)
    : state::Failure(core::AnsiToUtf8(ansiBoxText)), number(number), boxText(ansiBoxText), line(line) {}

std::string ChooserFolder(state::Engine& e) {
    platform::FileSystem& files = platform::RequireFiles(e.io);
    auto isFolder = [&](const std::string& path) { return files.KindOf(path) == platform::FileKind::Directory; };
    if (e.GameLoaded) {
        std::string folder = e.Game.GameDir;
        while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
        if (isFolder(folder)) return folder;
    }
    // The demo games lie beside the program in a build, under share/ in an installed program.
    for (const char* bundled : {"/games", "/../share/leapforge/games"}) {
        std::string folder = e.Paths.ProgramDir + bundled;
        if (isFolder(folder)) return folder;
    }
    return e.Paths.ProgramDir;
}

std::string ChooseGameFile(state::Engine& e) {
    if (!e.io.dialogs) return {};
    return e.io.dialogs->ChooseOpenFile(J("ゲームを開く"), J("Leapforgeゲーム(*.lfa)"), "*.lfa", ChooserFolder(e));
}

LoadOutcome LoadGameOutcome(state::Engine& e, const std::string& path) {
    LoadOutcome outcome;
    std::string gamePath = path.empty() ? ChooseGameFile(e) : path;
    if (gamePath.empty()) return outcome;
    try {
        ParsedGame parsed =
            WithinMemory([&] { return ReadGame(platform::RequireFiles(e.io), gamePath, e.Game.SkinRects); });
        auto tileset = WithinMemory(
            [&] { return LoadTileset(e, parsed.game.GameDir, parsed.game.TileImageFile, parsed.lines.tileImage); });
        Objects objects = Collect(parsed, e.Game.StartX, e.Game.StartY);
        core::MapBuffer map = WithinMemory([&] { return DrawnMap(parsed.game, tileset); });
        Commit(e, std::move(parsed.game), std::move(tileset), std::move(map), objects);
        outcome.result = LoadOutcome::Loaded;
    } catch (const LoadFailure& failure) {
        outcome = FailedOutcome(failure);
        if (e.io.dialogs) e.io.dialogs->MessageBox(J("エラー"), outcome.boxText, platform::BoxIcon::Warning);
    }
    return outcome;
}

LoadTrial TryLoadGame(state::Engine& e, const std::string& path) {
    LoadTrial trial;
    auto attempt = [&](auto&& step) {
        try {
            WithinMemory(step);
        } catch (const LoadFailure& failure) {
            trial.failures.push_back(failure);
        }
    };
    attempt([&] { trial.parsed = ReadGame(platform::RequireFiles(e.io), path, e.Game.SkinRects); });
    if (!trial.parsed) return trial;
    const ParsedGame& parsed = *trial.parsed;
    attempt([&] { LoadTileset(e, parsed.game.GameDir, parsed.game.TileImageFile, parsed.lines.tileImage); });
    attempt([&] { Collect(parsed, e.Game.StartX, e.Game.StartY); });
    return trial;
}

void LoadGame(state::Engine& e, const std::string& path) { LoadGameOutcome(e, path); }

// Grid values lie in -9..99, so the decoration tile v + 5 always fits.
int16_t MapTileOfCell(int16_t v) noexcept {
    switch (v) {
        case state::CellEmpty:
        case state::CellStart:
        case state::CellBouncer:
        case state::CellWalker:
            return 11;
        case state::CellWall:
            return 12;
        case state::CellHazard:
            return 13;
        case state::CellGoal:
            return 14;
        default:
            return static_cast<int16_t>(v + 5);
    }
}

}  // namespace lf::game
