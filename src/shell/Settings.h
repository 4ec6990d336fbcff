// The settings file system/config.dat.
#pragma once
#include <string>

#include "state/Engine.h"

namespace lf::shell {

std::string SettingsPath(const state::Engine& e);
// The eleven items in their written form, followed by CR LF.
std::string SettingsText(const state::Engine& e);
// Reads the items in order; the first missing or unreadable one ends the reading. False when the file cannot be opened.
bool ReadSettings(state::Engine& e);
// The same from the file's content.
void ReadSettingsText(state::Engine& e, std::string text);
// Creates system/ when missing and replaces config.dat only once the new content is complete.
// A failure keeps the old file and is told to the player once per run; false then.
bool WriteSettings(state::Engine& e);

// The native name of the start-up game as config.dat holds it. The name is code-page text, or
// UTF-8 for a name the code page cannot hold: bytes that are valid UTF-8 and hold a character the
// code page has not are read as UTF-8, all others in the code page.
std::string NativeStartupGame(const std::string& stored);

}  // namespace lf::shell
