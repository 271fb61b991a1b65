/*
 * Checks that locale names map to Windows-style language identifiers, that unknown, empty, C and
 * POSIX names fall back to 0x0409, and that only fr_FR counts as French of France.
 */
#include "platform/locale.h"

#include <gtest/gtest.h>

TEST(Locale, LanguageIdentifiersFromLocaleNames) {
    struct Case {
        const char* name;
        unsigned id;
    };
    const Case cases[] = {
        {"fr_FR.UTF-8", 0x040C}, {"fr_BE.UTF-8", 0x080C}, {"fr", 0x040C},    {"fr_CA@euro", 0x0C0C},
        {"en_US.UTF-8", 0x0409}, {"de_DE", 0x0407},       {"es_ES", 0x040A}, {"it_IT", 0x0410},
        {"C", 0x0409},           {"POSIX", 0x0409},       {"", 0x0409},      {"xx_YY", 0x0409},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LangIdFromLocaleName(c.name), c.id) << c.name;
    }
    // Masking with 0x3ff keeps the low ten bits, so fr_CH only has to share its primary language
    // with kLangFrench, whatever its sublanguage bits hold.
    EXPECT_EQ(LangIdFromLocaleName("fr_CH") & 0x3ff, kLangFrench);
}

TEST(Locale, OnlyFrenchOfFranceIsDayFirst) {
    EXPECT_TRUE(IsFrenchFranceLocaleName("fr_FR.UTF-8"));
    EXPECT_TRUE(IsFrenchFranceLocaleName("fr_FR"));
    EXPECT_FALSE(IsFrenchFranceLocaleName("fr_BE.UTF-8"));
    EXPECT_FALSE(IsFrenchFranceLocaleName("fr"));
    EXPECT_FALSE(IsFrenchFranceLocaleName("en_US"));
}
