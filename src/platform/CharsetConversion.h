// A conversion between two character sets, named the way iconv names them ("UTF-8", "CP932",
// "WINDOWS-1252"). Each platform build links one implementation: iconv where the C library has it,
// the system's code-page calls on Windows.
#pragma once
#include <cstddef>
#include <string>

namespace lf::platform {

class CharsetConversion {
public:
    CharsetConversion(const std::string& from, const std::string& to);
    ~CharsetConversion();
    CharsetConversion(const CharsetConversion&) = delete;
    CharsetConversion& operator=(const CharsetConversion&) = delete;

    // False when either name is unknown; nothing else may then be called.
    bool Open() const;

    enum class Step {
        Done,        // all input converted
        OutputFull,  // stopped for room: call again with a fresh output buffer
        Incomplete,  // the input ends inside a character
        Invalid,     // the character at `in` is no character of the source set
    };
    struct Result {
        Step step = Step::Done;
        // Characters that could not be represented and were replaced (iconv's irreversible count).
        size_t replaced = 0;
    };
    // Converts from in (inLeft bytes) into out (outLeft bytes), advancing all four. Keeps its shift
    // state between calls until Reset.
    Result Convert(const char*& in, size_t& inLeft, char*& out, size_t& outLeft);
    void Reset();

private:
    void* handle_;
};

}  // namespace lf::platform
