/*
 * Reads the user's locale from the environment and turns it into a Windows-style language
 * identifier. Split keeps the language and territory, PrimaryIds gives the primary number,
 * FrenchSubLanguage picks a territory only for French, and LangIdFromLocaleName combines them as
 * sub << 10 | primary.
 */
#include "platform/locale.h"

#include <cstdlib>
#include <map>

namespace {

struct LocaleParts {
    std::string language;
    std::string territory;
};

// "fr_FR.UTF-8@euro" -> {"fr", "FR"}
LocaleParts Split(const std::string& name) {
    // "fr_FR.UTF-8@euro" is cut at the first '.' or '@' to "fr_FR", then split at '_'.
    std::string core = name.substr(0, name.find_first_of(".@"));
    const auto underscore = core.find('_');
    // "C" gives {"C", ""}, which no table entry matches.
    if (underscore == std::string::npos) return {core, ""};
    return {core.substr(0, underscore), core.substr(underscore + 1)};
}

// Primary language identifiers as Windows numbers them.
const std::map<std::string, unsigned>& PrimaryIds() {
    // Three Norwegian codes share 20.
    static const std::map<std::string, unsigned> ids = {
        {"ar", 1},  {"bg", 2},  {"ca", 3},  {"zh", 4},  {"cs", 5},  {"da", 6},  {"de", 7},  {"el", 8},
        {"en", 9},  {"es", 10}, {"fi", 11}, {"fr", 12}, {"he", 13}, {"hu", 14}, {"is", 15}, {"it", 16},
        {"ja", 17}, {"ko", 18}, {"nl", 19}, {"nb", 20}, {"nn", 20}, {"no", 20}, {"pl", 21}, {"pt", 22},
        {"rm", 23}, {"ro", 24}, {"ru", 25}, {"hr", 26}, {"sk", 27}, {"sq", 28}, {"sv", 29}, {"th", 30},
        {"tr", 31}, {"ur", 32}, {"id", 33}, {"uk", 34}, {"be", 35}, {"sl", 36}, {"et", 37}, {"lv", 38},
        {"lt", 39}, {"fa", 41}, {"vi", 42}, {"hy", 43}, {"az", 44}, {"eu", 45}, {"mk", 47}, {"af", 54},
        {"ka", 55}, {"hi", 57}, {"ms", 62}, {"kk", 63}, {"sw", 65}, {"bn", 69}, {"ta", 73}, {"gl", 86},
    };
    return ids;
}

// French sub-languages; every other language gets the default sub-language 1.
unsigned FrenchSubLanguage(const std::string& territory) {
    static const std::map<std::string, unsigned> subs = {
        {"FR", 1}, {"BE", 2}, {"CA", 3}, {"CH", 4}, {"LU", 5}, {"MC", 6}};
    const auto it = subs.find(territory);
    return it == subs.end() ? 1 : it->second;
}

} // namespace

unsigned LangIdFromLocaleName(const std::string& locale) {
    const LocaleParts parts = Split(locale);
    const auto it = PrimaryIds().find(parts.language);
    if (it == PrimaryIds().end()) return 0x0409; // C, POSIX, unset and unknown read as English
    // fr_CA gives (3 << 10) | 12 = 0x0C0C; de_DE gives (1 << 10) | 7 = 0x0407.
    const unsigned sub = it->second == kLangFrench ? FrenchSubLanguage(parts.territory) : 1;
    return (sub << 10) | it->second;
}

bool IsFrenchFranceLocaleName(const std::string& locale) {
    const LocaleParts parts = Split(locale);
    // The comparison is case-sensitive: "fr_fr" is not French (France).
    return parts.language == "fr" && parts.territory == "FR";
}

std::string UserLocaleName() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        // A variable set to an empty value counts as unset and the next one is read.
        if (value && *value) return value;
    }
    return "";
}

unsigned GetUserDefaultLangID() { return LangIdFromLocaleName(UserLocaleName()); }

bool IsUserLocaleFrenchFrance() { return IsFrenchFranceLocaleName(UserLocaleName()); }
