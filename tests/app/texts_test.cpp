/*
 * Checks the text catalogue and the lookups built on it. CatalogueText gives the raw entry for a
 * number, or null. LoadText picks the French entry at a multiple of ten or its English twin at
 * that number plus one, depending on the language number. The tests sweep the whole identifier
 * range, pin single entries byte for byte, and check how FormatText uses its arguments.
 */
#include "app/texts.h"

#include <gtest/gtest.h>
#include <string>

#include "res/text_catalogue.h"

namespace {

// Turns a missing entry into an empty string, so it can be compared with LoadText, which gives an
// empty string for an absent text.
std::string At(unsigned number) {
    const char* text = CatalogueText(number);
    return text ? text : "";
}

TEST(Texts, FrenchFor12EnglishForEveryOtherLanguageOverTheWholeCatalogue) {
    int pairs = 0;
    // Walks 63 identifiers, 100, 110, up to 720. Exactly 51 of them hold a pair, and the rest hold
    // nothing in either language.
    for (unsigned id = 100; id <= 720; id += 10) {
        const bool french = CatalogueText(id) != nullptr;
        EXPECT_EQ(french, CatalogueText(id + 1) != nullptr) << id << ": both languages or none";
        if (!french) continue;
        ++pairs;
        EXPECT_EQ(LoadText(id, 12), At(id)) << id;
        // Only language 12 selects French. 9, 0 and out-of-range numbers such as 1023 all fall
        // back to the English entry.
        for (unsigned language : {9u, 0u, 7u, 10u, 16u, 1023u})
            EXPECT_EQ(LoadText(id, language), At(id + 1)) << id;
    }
    EXPECT_EQ(pairs, 51);
    EXPECT_EQ(LocalTextId(140, 12), 140u);
    EXPECT_EQ(LocalTextId(140, 9), 141u);
    // 730 lies past the last pair and 105 falls between two pairs, so both give an empty string
    // whatever the language.
    EXPECT_EQ(LoadText(730, 12), "");
    EXPECT_EQ(LoadText(730, 9), "");
    EXPECT_EQ(LoadText(105, 12), "") << "no text between identifiers";
}

TEST(Texts, EntriesThatLookIrregularAreExact) {
    struct Case {
        unsigned number;
        const char* text;
    };
    // Repeated texts, such as the socket errors at 380 and 390, and the format strings at 300 and
    // 301 that are the same in both languages, must still match exactly.
    const Case cases[] = {
        {100, "Quitter"},
        {101, "Exit"},
        {110, "T\u00e9l\u00e9charger"},
        {200, "Effectu\u00e9"},
        {300, "%lu"},
        {301, "%lu"},
        {380, "Xfer socket erreur"},
        {390, "Xfer socket erreur"},
        {381, "Error on xfer socket"},
        {391, "Error on xfer socket"},
        {170, "Commencer le chargement du firware"},
        {221,
         "This utility allows you to load the firmware of your Moravel.\nPlease connect your Moravel to your "
         "computer using the Ethernet cable then click on \"Download\"."},
        {691,
         "Transfer has successfully completed. You can quit the application.\n Please restart your Moravel "
         "to run the new software version."},
        {711,
         "The version of this program cannot upgrade your moravel.\nPlease use instead the program \"%s\"\n\n"
         "This program will be automatically launched when you click on OK."},
        {710,
         "Cette version de programme ne peut pas mettre \u00e0 jour votre moravel.\nVeuillez utiliser \u00e0 "
         "la place le programme \"%s\".\n\nCe programme sera automatiquement lanc\u00e9 quand vous cliquerez "
         "su OK."},
        {700, "Echec lors de la cr\u00e9ation du socket. Le port doit \u00eatre utilis\u00e9 par une autre "
              "application."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(At(c.number), c.text) << c.number;
}

TEST(Texts, FormatTakesArgumentsByTypeAndNeverReadsPastThem) {
    struct Case {
        std::string got;
        const char* want;
    };
    // %lu keeps all 64 bits of 4294967296, while %u prints -1 as 4294967295. A missing argument
    // prints nothing, widths and left alignment apply, and %n, %p and a lone trailing percent stay
    // as literal text.
    const Case cases[] = {
        {FormatText("%lu", 4294967296ull), "4294967296"},
        {FormatText("%lu", 512u), "512"},
        {FormatText("%u", -1), "4294967295"},
        {FormatText("Tavrin (%d%%)", 51), "Tavrin (51%)"},
        {FormatText(">> %u: %s", 1, std::string("File not found")), ">> 1: File not found"},
        {FormatText("TFTP:%u: %s", 2u, "denied"), "TFTP:2: denied"},
        {FormatText("%s and %s", "a"), "a and "},
        {FormatText("no arguments %s"), "no arguments "},
        {FormatText("%5u|%-3s|", 42u, "x"), "   42|x  |"},
        {FormatText("%n%p", 1, 2), "%n%p"},
        {FormatText("100%"), "100%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
}

} // namespace
