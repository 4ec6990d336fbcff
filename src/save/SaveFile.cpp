#include "save/SaveFile.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/CodePage.h"
#include "engine/WriteNotice.h"
#include "save/SaveCodec.h"
#include "save/SaveWriter.h"
#include "state/Checked.h"

namespace lf::save {

using platform::FileKind;
using state::Failure;
using state::TaggedValue;

namespace {

TaggedValue Number(int16_t tag, double value) {
    TaggedValue v;
    v.Tag = tag;
    v.Number = value;
    return v;
}

TaggedValue Text(std::string text) {
    TaggedValue v;
    v.Tag = state::TagText;
    v.Text = std::move(text);
    return v;
}

bool IsNumeric(const TaggedValue& v) { return v.Tag != state::TagText; }

// A stored number converted to an integer: nearest, halves to even; nothing when not finite.
std::optional<long long> WholeNumber(const TaggedValue& v) {
    if (!IsNumeric(v) || !std::isfinite(v.Number)) return std::nullopt;
    double rounded = state::RoundHalfEven(v.Number);
    if (rounded < -9.0e18 || rounded > 9.0e18) return std::nullopt;
    return static_cast<long long>(rounded);
}

bool InRange(const TaggedValue& v, long long low, long long high) {
    auto n = WholeNumber(v);
    return n && *n >= low && *n <= high;
}

// The file's bytes, at most as many as a record can take.
std::optional<std::string> ReadFileHead(platform::FileSystem& files, const std::string& path) {
    return files.ReadFileRange(path, 0, MaxRecordBytes);
}

// The check row is drawn below 32768 rows, since element 8 is stored in 16 bits.
long long CheckRowSpan(const state::Engine& e) {
    long long lastRow = e.Game.MapLastRow;
    if (lastRow > INT16_MAX) lastRow = INT16_MAX;
    return lastRow - CheckRowCut;
}

[[noreturn]] void FailWrite(state::Engine& e, const SaveWriteFailure& failed) {
    engine::TellFailedWrite(e, engine::WrittenFile::Save, failed.path, failed.reason);
    throw Failure(failed.message);
}

// Reading and deleting see the disk as it is once the records handed over are stored.
void AwaitBackgroundSaves(const state::Engine& e) {
    if (e.BackgroundSaves) e.BackgroundSaves->Wait();
}

bool Refuse(state::Engine& e) {
    if (e.io.dialogs)
        e.io.dialogs->MessageBox(core::Utf8ToAnsi("警告"), core::Utf8ToAnsi("セーブデータが不正です。"),
                                 platform::BoxIcon::Warning);
    return false;
}

}  // namespace

std::string SavePath(const state::Engine& e) { return e.Paths.SystemDir + "/" + e.Game.SaveName; }

bool SaveExists(const state::Engine& e) {
    platform::FileSystem& files = platform::RequireFiles(e.io);
    const std::string& name = e.Game.SaveName;
    // A name the system cannot take is no file's, nor one on its way: WriteSave never hands one over.
    if (!files.NameFits(name)) return false;
    const std::string path = SavePath(e);
    // A record on its way to the disk is there already for the menus.
    if (e.BackgroundSaves && e.BackgroundSaves->Holds(path)) return true;
    if (files.KindOf(path) != FileKind::File) return false;
    // On a file system that ignores letter case the listed name must still match exactly. The
    // title and end menus ask every frame, so the listing's answer is kept while neither the
    // directory nor the file has changed.
    const std::optional<platform::FileStamp> dirStamp = files.StampOf(e.Paths.SystemDir);
    const std::optional<platform::FileStamp> fileStamp = files.StampOf(path);
    state::ListedName& known = e.SaveNameListed;
    const bool stamped = dirStamp && fileStamp;
    if (stamped && known.Holds(files, e.Paths.SystemDir, name, *dirStamp, *fileStamp)) return known.listed;
    const auto entries = files.ListDirectory(e.Paths.SystemDir);
    if (!entries) return false;
    bool exists = std::any_of(entries->begin(), entries->end(),
                              [&](const platform::DirectoryEntry& entry) { return entry.name == name; });
    if (stamped)
        known = {&files, e.Paths.SystemDir, name, *dirStamp, *fileStamp, exists};
    else
        known = {};
    return exists;
}

std::string ScrambleText(state::Engine& e, const std::string& text) {
    std::string result;
    for (char32_t code : core::AnsiCharacterCodes(text)) {
        long long lowered = static_cast<long long>(code) - ScrambleOffset;
        std::string character;
        if (lowered < 0 || !core::AnsiFromCode(static_cast<char32_t>(lowered), character)) {
            if (e.io.dialogs)
                e.io.dialogs->MessageBox(core::Utf8ToAnsi("エラー"), core::Utf8ToAnsi("文字コードを変換できません。"),
                                         platform::BoxIcon::Warning);
            return {};
        }
        result += character;
    }
    return result;
}

std::string MakeCheckString(const state::Engine& e, long long row, long long x, long long y) {
    std::string text;
    for (long long c = 0; c <= e.Game.MapLastCol; ++c) {
        int16_t v = state::MapCell(e, row, c);
        if (v > CheckCellThreshold) text += std::to_string(v);
    }
    return text + std::to_string(x + y);
}

void WriteSave(state::Engine& e) {
    state::SaveRecord record;
    record[0] = Text(ScrambleText(e, e.Game.GameTitle));
    record[1] = Number(state::TagInt16, e.Player.X);
    record[2] = Number(state::TagInt16, e.Player.Y);
    record[3] = Number(state::TagInt16, e.Round.TimeLeft);
    record[4] = Number(state::TagBool, e.Player.InAir ? -1 : 0);
    record[5] = Number(state::TagByte, static_cast<uint8_t>(e.Player.Facing));
    record[6] = Number(state::TagInt16, e.Game.MapLastCol);
    record[7] = Number(state::TagInt32, e.Game.MapLastRow);
    double u = e.io.random ? e.io.random->Next() : 0.0;
    long long r = CheckRowBase + static_cast<long long>(state::RoundHalfEven(u * static_cast<double>(CheckRowSpan(e))));
    record[8] = Number(state::TagInt16, state::To16(r));
    record[9] = Text(ScrambleText(e, MakeCheckString(e, r, e.Player.X, e.Player.Y)));
    std::string bytes = EncodeRecord(record);

    const std::string path = SavePath(e);
    platform::FileSystem& files = platform::RequireFiles(e.io);
    SaveWriter* writer = e.BackgroundSaves;
    // The previous record did not reach the disk: this frame fails as that write would have.
    if (writer)
        if (std::optional<SaveWriteFailure> failed = writer->TakeFailure()) FailWrite(e, *failed);
    // A name the system cannot take fails in this frame with the system's reason, as a save
    // without the background writer does: handed over, it would count as saved until it failed.
    if (writer && files.NameFits(e.Game.SaveName))
        writer->Submit(e.Paths.SystemDir, path, std::move(bytes));
    else if (std::optional<SaveWriteFailure> failed = StoreSave(files, e.Paths.SystemDir, path, std::move(bytes)))
        FailWrite(e, *failed);
    e.LastSave = record;
}

namespace {

bool CheckSave(state::Engine& e) {
    auto bytes = ReadFileHead(platform::RequireFiles(e.io), SavePath(e));
    if (!bytes) return Refuse(e);
    auto decoded = DecodeRecord(*bytes);
    if (!decoded) return Refuse(e);
    const state::SaveRecord& rec = *decoded;
    const auto& g = e.Game;

    if (rec[0].Tag != state::TagText || rec[0].Text != ScrambleText(e, g.GameTitle)) return Refuse(e);
    if (!IsNumeric(rec[6]) || rec[6].Number != g.MapLastCol) return Refuse(e);
    if (!IsNumeric(rec[7]) || rec[7].Number != g.MapLastRow) return Refuse(e);
    auto row = WholeNumber(rec[8]);
    if (!row || *row < 0 || *row > g.MapLastRow) return Refuse(e);
    // The range of the position is tested before its sum enters the check string; any failure
    // ends in the same refusal, so the order is not seen.
    if (!InRange(rec[1], INT16_MIN, INT16_MAX) || !InRange(rec[2], INT16_MIN, INT16_MAX) ||
        !InRange(rec[3], INT16_MIN, INT16_MAX))
        return Refuse(e);
    if (rec[9].Tag != state::TagText ||
        rec[9].Text != ScrambleText(e, MakeCheckString(e, *row, *WholeNumber(rec[1]), *WholeNumber(rec[2]))))
        return Refuse(e);
    if (!IsNumeric(rec[4]) || std::isnan(rec[4].Number)) return Refuse(e);
    if (!InRange(rec[5], 0, 255)) return Refuse(e);

    e.LastSave = rec;
    return true;
}

}  // namespace

bool ReadSave(state::Engine& e) {
    AwaitBackgroundSaves(e);
    try {
        return CheckSave(e);
    } catch (const std::exception&) {
        return Refuse(e);
    }
}

void DeleteSave(state::Engine& e) {
    AwaitBackgroundSaves(e);
    if (!SaveExists(e)) return;
    if (!platform::RequireFiles(e.io).RemoveFile(SavePath(e))) throw Failure("cannot delete the save file");
}

void TellFailedBackgroundSave(state::Engine& e) {
    if (!e.BackgroundSaves) return;
    if (std::optional<SaveWriteFailure> failed = e.BackgroundSaves->Failure())
        engine::TellFailedWrite(e, engine::WrittenFile::Save, failed->path, failed->reason);
}

void FinishBackgroundSaves(state::Engine& e) {
    AwaitBackgroundSaves(e);
    TellFailedBackgroundSave(e);
}

}  // namespace lf::save
