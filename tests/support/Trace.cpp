/*
 * Turns the text of a trace into typed turns and boxes. ParseTrace takes it line by line:
 * JsonReader builds a Json tree from the line, then ReadBox or ReadTurn picks the fields out by
 * key and checks their kinds. Problems at any stage travel as exceptions up to ParseTrace, which
 * records a test failure and goes on with the next line. The Trace queries are linear scans over
 * the turns in the order they were read.
 */
#include "support/Trace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>

namespace lf::testing {

namespace {

// The JSON the trace uses: objects, arrays, whole numbers, strings, true, false and null.
struct Json {
    // Says which of the fields below counts; the others keep their defaults. Value() relies on
    // that for false, where it sets the kind alone.
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool boolean = false;
    long long number = 0;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> members;
};

// A recursive descent parser over one text. at_ is the index of the next unread byte and only
// moves forward; the first error throws, so no partly built value is returned.
class JsonReader {
public:
    explicit JsonReader(const std::string& text) : text_(text) {}

    // Only spaces and tabs may follow the value: "{}x" fails at column 3.
    Json Document() {
        Json value = Value();
        Space();
        if (at_ != text_.size()) Fail("text after the value");
        return value;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error(what + " at column " + std::to_string(at_ + 1));
    }
    void Space() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    }
    // Skips blanks even when the character does not match, so a failed Take can be followed
    // directly by another attempt or by Expect.
    bool Take(char c) {
        Space();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    void Expect(char c) {
        if (!Take(c)) Fail(std::string("expected '") + c + "'");
    }
    // Compares a prefix only. In "truex" the word matches, and the stray x is rejected by whatever
    // reads next.
    bool Word(const std::string& word) {
        if (text_.compare(at_, word.size(), word) != 0) return false;
        at_ += word.size();
        return true;
    }

    Json Value() {
        Space();
        if (at_ >= text_.size()) Fail("missing value");
        Json value;
        char c = text_[at_];
        if (c == '{') {
            value.kind = Json::Object;
            ++at_;
            // The empty object is settled here because the loop demands a key on every pass. That
            // also makes a trailing comma, as in {"a":1,}, an error.
            if (Take('}')) return value;
            do {
                Space();
                std::string key = StringText();
                Expect(':');
                // emplace leaves an existing key untouched and returns false in second, which is
                // how a duplicate is noticed.
                if (!value.members.emplace(key, Value()).second) Fail("repeated key \"" + key + "\"");
            } while (Take(','));
            Expect('}');
        } else if (c == '[') {
            value.kind = Json::Array;
            ++at_;
            if (Take(']')) return value;
            do value.items.push_back(Value());
            while (Take(','));
            Expect(']');
        } else if (c == '"') {
            value.kind = Json::String;
            value.text = StringText();
        } else if (Word("true")) {
            value.kind = Json::Bool;
            value.boolean = true;
        } else if (Word("false")) {
            value.kind = Json::Bool;
        } else if (Word("null")) {
            value.kind = Json::Null;
        } else {
            value.kind = Json::Number;
            const char* start = text_.c_str() + at_;
            char* end = nullptr;
            // strtoll stops at the first byte that is no digit. For 1.5 it yields 1 and leaves at_
            // on the point, so the check below rejects the number instead of cutting it short.
            value.number = std::strtoll(start, &end, 10);
            if (end == start) Fail("not a value");
            at_ += static_cast<size_t>(end - start);
            if (at_ < text_.size() && (text_[at_] == '.' || text_[at_] == 'e' || text_[at_] == 'E'))
                Fail("not a whole number");
        }
        return value;
    }

    // Expects at_ on the opening quote and skips no blanks itself, so callers do that first.
    // Returns the text with escapes decoded and leaves at_ just past the closing quote.
    std::string StringText() {
        if (at_ >= text_.size() || text_[at_] != '"') Fail("expected a string");
        ++at_;
        std::string out;
        while (true) {
            if (at_ >= text_.size()) Fail("unended string");
            char c = text_[at_++];
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) Fail("unended escape");
            char e = text_[at_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u':
                    AppendUtf8(out, HexCode());
                    break;
                default:
                    Fail(std::string("unknown escape \\") + e);
            }
        }
    }
    unsigned HexCode() {
        // Checked once for all four digits, so the loop can read without testing the end again.
        if (at_ + 4 > text_.size()) Fail("short \\u escape");
        unsigned code = 0;
        for (int i = 0; i < 4; ++i) {
            char h = text_[at_++];
            // Each digit shifts the earlier ones up four bits: 00e9 ends as 0xE9.
            code <<= 4;
            if (h >= '0' && h <= '9')
                code |= static_cast<unsigned>(h - '0');
            else if (h >= 'a' && h <= 'f')
                code |= static_cast<unsigned>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                code |= static_cast<unsigned>(h - 'A' + 10);
            else
                Fail("bad \\u escape");
        }
        return code;
    }
    // Four hex digits reach at most 0xFFFF, so three bytes are the longest form needed. 0xE9 takes
    // the two-byte branch: 0xC0 | 3 gives C3 and 0x80 | 0x29 gives A9.
    static void AppendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // A reference, so the string must outlive the reader; ParseTrace uses a temporary reader on
    // its current line.
    const std::string& text_;
    size_t at_ = 0;
};

// A missing key and a wrong kind both throw, so a default 0 or empty text is never mistaken for a
// value from the trace. The reference points into `object` and lives as long as it does.
const Json& Member(const Json& object, const std::string& key, Json::Kind kind) {
    auto found = object.members.find(key);
    if (found == object.members.end()) throw std::runtime_error("no \"" + key + "\"");
    if (found->second.kind != kind) throw std::runtime_error("\"" + key + "\" of the wrong kind");
    return found->second;
}

int Int(const Json& object, const std::string& key) {
    return static_cast<int>(Member(object, key, Json::Number).number);
}

bool Bool(const Json& object, const std::string& key) { return Member(object, key, Json::Bool).boolean; }

// Entries of a list of number lists, each of exactly `width` numbers.
std::vector<std::vector<int>> Rows(const Json& object, const std::string& key, size_t width) {
    std::vector<std::vector<int>> rows;
    for (const Json& entry : Member(object, key, Json::Array).items) {
        // The exact width is what lets ReadTurn index w[0] to w[3] and b[0] to b[2] without checks
        // of its own.
        if (entry.kind != Json::Array || entry.items.size() != width)
            throw std::runtime_error("\"" + key + "\" entry of the wrong shape");
        std::vector<int> row;
        for (const Json& n : entry.items) {
            if (n.kind != Json::Number) throw std::runtime_error("\"" + key + "\" entry of the wrong shape");
            row.push_back(static_cast<int>(n.number));
        }
        rows.push_back(row);
    }
    return rows;
}

Turn ReadTurn(const Json& line) {
    Turn t;
    t.frame = Int(line, "frame");
    t.mode = ModeFromTrace(Int(line, "mode"));
    // "failed" comes in two shapes, so it is looked up by hand: a string means failure with that
    // message, even an empty one, and otherwise Bool() insists on true or false.
    auto failed = line.members.find("failed");
    if (failed == line.members.end()) throw std::runtime_error("no \"failed\"");
    if (failed->second.kind == Json::String) {
        t.failed = true;
        t.failure = failed->second.text;
    } else {
        t.failed = Bool(line, "failed");
    }
    t.loaded = Int(line, "loaded");
    t.cursor = Int(line, "cursor");
    t.x = Int(line, "x");
    t.y = Int(line, "y");
    t.sx = Int(line, "sx");
    t.sy = Int(line, "sy");
    t.air = Bool(line, "air");
    t.pose = Int(line, "pose");
    t.pframe = Int(line, "pframe");
    t.time = Int(line, "time");
    for (const auto& w : Rows(line, "walkers", 4)) t.walkers.push_back({w[0], w[1], w[2], w[3]});
    for (const auto& b : Rows(line, "bouncers", 3)) t.bouncers.push_back({b[0], b[1], b[2]});
    return t;
}

// The frame sits on the line itself, while caption and text are inside the nested "box" object.
Box ReadBox(const Json& line) {
    const Json& box = Member(line, "box", Json::Object);
    return {Int(line, "frame"), Member(box, "caption", Json::String).text, Member(box, "text", Json::String).text};
}

}  // namespace

// The number is taken as the enumerator's value, so renumbering GameMode changes how traces are
// read.
Mode ModeFromTrace(long long number) { return static_cast<Mode>(number); }

Turn Trace::At(int32_t frame) const {
    for (const Turn& t : turns)
        if (t.frame == frame) return t;
    // ADD_FAILURE does not stop the test, so the caller carries on with the default turn returned
    // below.
    ADD_FAILURE() << "no turn for frame " << frame;
    return {};
}

// Stops at the first match in stored order, so the answer is the earliest frame only while turns
// are in frame order.
int32_t Trace::FirstFrameIn(Mode mode, int32_t from) const {
    for (const Turn& t : turns)
        if (t.frame >= from && t.mode == mode) return t.frame;
    return -1;
}

std::vector<Mode> Trace::Modes() const {
    std::vector<Mode> modes;
    for (const Turn& t : turns) modes.push_back(t.mode);
    return modes;
}

Trace ParseTrace(const std::string& text) {
    Trace trace;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Stored before parsing, so malformed lines are kept too and the size serves as the
        // one-based line number in the failure message. A blank line counts as well and fails with
        // "missing value".
        trace.lines.push_back(line);
        try {
            Json json = JsonReader(line).Document();
            if (json.kind != Json::Object) throw std::runtime_error("not an object");
            // The "box" key alone decides the type; a line without it must be a complete turn.
            if (json.members.count("box"))
                trace.boxes.push_back(ReadBox(json));
            else
                trace.turns.push_back(ReadTurn(json));
        } catch (const std::exception& problem) {
            // The readers throw before push_back runs, so a bad line adds neither a turn nor a
            // box.
            ADD_FAILURE() << "trace line " << trace.lines.size() << ": " << problem.what() << "\n" << line;
        }
    }
    return trace;
}

}  // namespace lf::testing
