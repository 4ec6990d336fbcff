// The save record's byte layout: ten tagged elements from offset 0, little-endian, no header.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "state/SaveRecord.h"
#include "state/State.h"

namespace lf::save {

// Largest encoded record: every element a text of the longest length a 2-byte count can give.
constexpr size_t MaxRecordBytes = state::SaveElementCount * (2 + 2 + 65535);

// Appends one element; throws state::Failure for a text longer than 65535 bytes or an unknown tag.
void EncodeElement(const state::TaggedValue& value, std::string& out);
std::string EncodeRecord(const state::SaveRecord& record);
// Reads the ten elements from the start of `bytes`; nothing when a tag is unknown or the bytes end early.
std::optional<state::SaveRecord> DecodeRecord(const std::string& bytes);

// Which system's file names a save's name must fit.
enum class FileNameRules { Posix, Windows };
#ifdef _WIN32
constexpr FileNameRules NativeFileNameRules = FileNameRules::Windows;
#else
constexpr FileNameRules NativeFileNameRules = FileNameRules::Posix;
#endif

// The save file's name for a title (ANSI bytes in, UTF-8 out). An ordinary title gives exactly the
// title followed by ".sav"; folder separators and control characters become '_', so the name can
// never lead out of the save directory. Under Windows' rules : * ? " < > | become '_' too and a
// device name (CON, NUL, COM1 ...) gains a '_', so every title saves there; elsewhere the names
// stay as they always were, for the saves already written under them.
std::string SaveFileName(const std::string& ansiTitle, FileNameRules rules = NativeFileNameRules);
// The game's title and, made from it, its save's name: how the title is always set.
void SetGameTitle(state::GameData& game, std::string ansiTitle);

}  // namespace lf::save
