/*
 * Tries fontconfig requests in falling order of preference and passes the chosen file, family and
 * face index on to the FreeType renderer. Each attempt builds its own request pattern, which Match
 * consumes, and an empty file in the result sends the search on to the next attempt. The
 * configuration is loaded for a single choice and destroyed afterwards, so what is kept of a match
 * is copied into strings first.
 */
#include "platform/text/FontText.h"

#include <fontconfig/fontconfig.h>

namespace lf::platform {

namespace {

// Japanese hiragana "a": a font that has it is taken to cover Japanese.
constexpr FcChar32 JapaneseProbe = 0x3042;

// Copies the property's first value, because the string fontconfig hands back belongs to the
// pattern and dies with it.
std::string PatternString(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value) return {};
    return reinterpret_cast<const char*>(value);
}

// A pattern can carry several family names, so each is compared until the index runs past the last
// one.
bool HasFamily(FcPattern* pattern, const std::string& family) {
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        if (value && family == reinterpret_cast<const char*>(value)) return true;
    return false;
}

bool CoversJapanese(FcPattern* pattern) {
    FcCharSet* chars = nullptr;
    return FcPatternGetCharSet(pattern, FC_CHARSET, 0, &chars) == FcResultMatch && chars &&
           FcCharSetHasChar(chars, JapaneseProbe);
}

// Best match for `request` (consumed); accepted when `accept` says so.
template <typename Accept>
FontChoice Match(FcConfig* config, FcPattern* request, Accept accept) {
    FontChoice choice;
    // Both substitutions have to come before FcFontMatch, which expects a request already
    // completed by the configuration's rules and the defaults.
    FcConfigSubstitute(config, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, request, &result);
    // fontconfig answers with the nearest font even when the wanted one is not installed, so a
    // match alone proves nothing until `accept` has looked at it.
    if (found && result == FcResultMatch && accept(found)) {
        choice.file = PatternString(found, FC_FILE);
        choice.family = PatternString(found, FC_FAMILY);
        int index = 0;
        if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch) choice.index = index;
    }
    if (found) FcPatternDestroy(found);
    FcPatternDestroy(request);
    return choice;
}

FontChoice ChooseWith(FcConfig* config) {
    for (const char* family : {"IPAPGothic", "IPAGothic"}) {
        FcPattern* request = FcPatternCreate();
        FcPatternAddString(request, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        FontChoice choice = Match(config, request, [&](FcPattern* p) { return HasFamily(p, family); });
        if (!choice.file.empty()) return choice;
    }
    {
        FcPattern* request = FcPatternCreate();
        FcPatternAddString(request, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
        FcCharSet* chars = FcCharSetCreate();
        FcCharSetAddChar(chars, JapaneseProbe);
        FcPatternAddCharSet(request, FC_CHARSET, chars);
        // The request keeps its own reference to the set, so this one is given up here.
        FcCharSetDestroy(chars);
        FontChoice choice = Match(config, request, CoversJapanese);
        if (!choice.file.empty()) return choice;
    }
    return Match(config, FcPatternCreate(), [](FcPattern*) { return true; });
}

}  // namespace

FontChoice ChooseFont() {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    FontChoice choice = ChooseWith(config);
    FcConfigDestroy(config);
    return choice;
}

std::unique_ptr<TextRenderer> MakeFontText() { return MakeFreeTypeText(ChooseFont()); }

}  // namespace lf::platform
