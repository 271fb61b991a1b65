#pragma once
// The user's language, as the program's texts and the trace dates need it.
// Read from LC_ALL, then LC_MESSAGES, then LANG (the first that is set and not empty).
#include <string>

// Windows-style language identifier: primary language in the low 10 bits,
// sub-language above. French (France) is 0x040C, English (United States) 0x0409.
unsigned LangIdFromLocaleName(const std::string& locale);
bool IsFrenchFranceLocaleName(const std::string& locale);

// The locale name in force for messages ("" when none is set).
std::string UserLocaleName();
unsigned GetUserDefaultLangID();
bool IsUserLocaleFrenchFrance();

constexpr unsigned kLangFrench = 12;
constexpr unsigned kLangEnglish = 9;
