/*
 * Checks IsOldGateway on a table of version texts. The cases show that only the first two
 * characters decide the result: "19" is not old while "1" and "25.10" are. A byte above 127 in the
 * second place counts as old.
 */
#include "download/version_gate.h"

#include <gtest/gtest.h>

TEST(VersionGate, ComparesTheFirstTwoCharactersAloneNotTheNumber) {
    const struct {
        const char* version;
        bool old;
    } cases[] = {
        {"25.10", true}, {"2.9", true}, {"1", true},     {"26.0", false}, {"3.0", false},
        {"19", false},   {"25", true},  {"20", true},    {"0", true},     {"2", true},
        {"30", false},   {"A5", false}, {"2\xC3", true}, // a high byte is negative as a signed code
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsOldGateway(c.version), c.old) << c.version;
}
