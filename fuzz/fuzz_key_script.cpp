// Any bytes as a key script and as a recording. Bad text ends in the documented exceptions only
// (std::invalid_argument, std::runtime_error); any other escapes and stops the run. What a key
// script reads back is what writing its events gives: the words a recording writes name the same keys.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/KeyScript.h"
#include "shell/Options.h"
#include "shell/Recording.h"

namespace {

using lf::shell::KeyEvent;

bool SameEvents(const std::vector<KeyEvent>& a, const std::vector<KeyEvent>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].frame != b[i].frame || a[i].key != b[i].key || a[i].down != b[i].down) return false;
    return true;
}

// The events as a recording writes them.
std::string Written(const std::vector<KeyEvent>& events) {
    std::string text;
    for (const KeyEvent& event : events) {
        if (event.key == lf::shell::FocusEvent)
            text += std::to_string(event.frame) + (event.down ? " focus in\n" : " focus out\n");
        else
            text += std::to_string(event.frame) + ' ' + lf::shell::KeyScriptWord(event.key) +
                    (event.down ? " down\n" : " up\n");
    }
    return text;
}

std::vector<KeyEvent> Parsed(const std::string& text) {
    std::istringstream in(text);
    return lf::shell::ParseKeyScript(in);
}

void KeyScript(const std::string& text) {
    std::vector<KeyEvent> events;
    try {
        events = Parsed(text);
    } catch (const std::invalid_argument&) {
        return;
    }
    for (const KeyEvent& event : events)
        if (event.key != lf::shell::FocusEvent && (event.key < 0 || event.key > 255)) std::abort();
    if (!SameEvents(Parsed(Written(events)), events)) std::abort();
}

void Recording(const std::string& text) {
    lf::shell::Recording recording;
    try {
        std::istringstream in(text);
        recording = lf::shell::ParseRecording(in);
    } catch (const std::invalid_argument&) {
        return;
    } catch (const std::runtime_error&) {
        return;
    }
    // A recording is a key script: --input reads the same events from it.
    if (!SameEvents(recording.events, Parsed(text))) std::abort();
    // A replay runs with the recorded arguments.
    try {
        lf::shell::ParseOptions(recording.arguments);
    } catch (const std::invalid_argument&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    KeyScript(text);
    Recording(text);
    return 0;
}
