// Requested names: which are refused, and which file an accepted one opens.
#include <gtest/gtest.h>

#include "tftp/cp1252.h"
#include "tftp/request_path.h"

namespace {
// Any ".." anywhere, even inside "a..b.bin", and any colon are refused; leading slashes, a single
// dot and the empty name pass this check.
TEST(RequestName, RefusesClimbingAndDrives) {
    for (const char* name : {"../secret.bin", "a..b.bin", "c:fw.bin", "..", "images/../../x", "x:"})
        EXPECT_TRUE(IsNameRefused(name)) << name;
    for (const char* name : {"fw.bin", "/fw.bin", "\\\\fw.bin", "images/fw.bin", "a.b.c", "", "."})
        EXPECT_FALSE(IsNameRefused(name)) << name;
}

// Leading slashes and backslashes are dropped, inner backslashes become slashes, a root's trailing
// slash is not doubled and an empty root stands for "."; an empty or all-slash name yields the
// root with a trailing slash.
TEST(RequestName, LocalPathStaysBelowTheRoot) {
    const std::tuple<const char*, const char*, const char*> rows[] = {
        {"/srv/fw", "fw.bin", "/srv/fw/fw.bin"},
        {"/srv/fw", "/fw.bin", "/srv/fw/fw.bin"},
        {"/srv/fw", "\\\\fw.bin", "/srv/fw/fw.bin"},
        {"/srv/fw", "images/fw.bin", "/srv/fw/images/fw.bin"},
        {"/srv/fw", "images\\fw.bin", "/srv/fw/images/fw.bin"},
        {"/srv/fw/", "fw.bin", "/srv/fw/fw.bin"},
        {"/", "fw.bin", "/fw.bin"},
        {"", "fw.bin", "./fw.bin"},
        {"/srv/fw", "", "/srv/fw/"},
        {"/srv/fw", "///", "/srv/fw/"},
    };
    for (const auto& [root, name, path] : rows)
        EXPECT_EQ(MakeLocalPath(root, name), path) << name;
}

TEST(Cp1252, AccentedLettersOfOurTextsAndTheRest) {
    EXPECT_EQ(Utf8ToCp1252("Violation d'accès"), "Violation d'acc\xe8s");
    EXPECT_EQ(Utf8ToCp1252("Erreur indéfinie"), "Erreur ind\xe9"
                                                "finie");
    EXPECT_EQ(Utf8ToCp1252("sûr à ç Ç É ô"), "s\xfbr \xe0 \xe7 \xc7 \xc9 \xf4");
    EXPECT_EQ(Utf8ToCp1252("€ – ’ œ"), "\x80 \x96 \x92 \x9c");
    EXPECT_EQ(Utf8ToCp1252("日本"), "??");
    EXPECT_EQ(Utf8ToCp1252("a\xe9z"), "a?z"); // Latin-1 byte, not UTF-8
    EXPECT_EQ(Utf8ToCp1252("a\xc3"), "a?");   // cut sequence
    EXPECT_EQ(Utf8ToCp1252("plain ASCII"), "plain ASCII");
}
} // namespace
