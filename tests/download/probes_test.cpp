#include "download/address_probe.h"
#include "download/maker_libraries.h"
#include "platform/library.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {
std::string StandIns(const char* folder) {
    return std::string(STANDIN_DIR) + "/" + folder;
}

class Probes : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test name is part of the folder, so tests never share a script or a call log.
        dir_ = fs::temp_directory_path() / ("probes-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        setenv("TAVRIN_STANDIN_SCRIPT", (dir_ / "script").c_str(), 1);
        setenv("TAVRIN_STANDIN_CALLS", (dir_ / "calls").c_str(), 1);
    }
    void TearDown() override { fs::remove_all(dir_); }

    void Script(const std::string& text) { std::ofstream(dir_ / "script") << text; }
    std::string Calls() {
        std::ostringstream text;
        text << std::ifstream(dir_ / "calls").rdbuf();
        return text.str();
    }
    // The language is passed through to HolvikQuery as its first argument, as the expected call
    // line shows with 12.
    ProbeOutcome Run(const char* folder, int32_t language = 9) {
        return RunProbes(ProbeSetup{language, StandIns(folder)});
    }

    fs::path dir_;
};
} // namespace

TEST_F(Probes, FindsTheGatewayAndTheFirstAdapterLeadingToIt) {
    Script("holvik 0 192.168.1.1\n"
           "row 10.0.0.5 10.0.0.1\n"
           "row 0.0.0.0 192.168.1.1\n"      // matches, but no usable local address
           "row - 192.168.1.1\n"            // nor here
           "row 192.168.1.2 192.168.1.10\n" // the peer text only has to contain the gateway
           "row 192.168.1.3 192.168.1.1\n");
    const ProbeOutcome outcome = Run("standins", 12);
    EXPECT_EQ(outcome.failureText, 0);
    EXPECT_EQ(outcome.gatewayAddress, "192.168.1.1");
    EXPECT_EQ(outcome.localAddress, "192.168.1.2");
    EXPECT_EQ(outcome.peerAddress, "192.168.1.10");
    // HolvikQuery receives the language, "Tavrin", ".\Dranel.ini" and 0, and Pessar is then called
    // once.
    EXPECT_EQ(Calls(), "HolvikQuery 12 Tavrin .\\Dranel.ini 0\nPessar\n");
}

// A missing folder or library gives 540 with "Holvik.so" before anything is called. A nonzero
// HolvikQuery result gives 530 and stops before Pessar. A missing or empty Pessar library gives
// 540 with "Pessar.so". A count of 0, or no peer containing the gateway, gives 550 after both
// calls.
TEST_F(Probes, EachFailureNamesItsTextAndStopsThere) {
    const struct {
        const char* folder;
        const char* script;
        int text;
        const char* name;
        const char* calls;
    } cases[] = {
        {"no-such-folder", "holvik 0 10.0.0.1\nrow 10.0.0.2 10.0.0.1\n", 540, "Holvik.so", ""},
        {"standins-holvik-empty", "holvik 0 10.0.0.1\nrow 10.0.0.2 10.0.0.1\n", 540, "Holvik.so", ""},
        {"standins", "holvik 1 10.0.0.1\nrow 10.0.0.2 10.0.0.1\n", 530, "", "HolvikQuery"},
        {"standins-holvik-only", "holvik 0 10.0.0.1\n", 540, "Pessar.so", "HolvikQuery"},
        {"standins-pessar-empty", "holvik 0 10.0.0.1\n", 540, "Pessar.so", "HolvikQuery"},
        {"standins", "holvik 0 10.0.0.1\nrow 10.0.0.2 10.0.0.1\ncount 0\n", 550, "", "HolvikQuery Pessar"},
        {"standins", "holvik 0 10.0.0.1\nrow 10.0.0.2 10.0.0.9\n", 550, "", "HolvikQuery Pessar"},
    };
    for (const auto& c : cases) {
        fs::remove(dir_ / "calls");
        Script(c.script);
        const ProbeOutcome outcome = Run(c.folder);
        EXPECT_EQ(outcome.failureText, c.text) << c.folder << " / " << c.script;
        EXPECT_EQ(outcome.failureName, c.name) << c.folder << " / " << c.script;
        std::string called;
        std::istringstream lines(Calls());
        // Keeps the first word of each logged line, which is the called function's name.
        for (std::string word, rest; lines >> word && std::getline(lines, rest);)
            called += (called.empty() ? "" : " ") + word;
        EXPECT_EQ(called, c.calls) << c.folder << " / " << c.script;
    }
}

TEST_F(Probes, AnEmptyGatewayAddressMatchesAnyPeer) {
    // "-" makes HolvikQuery write an empty gateway, and every peer text contains the empty text.
    Script("holvik 0 -\nrow 10.0.0.2 anything\n");
    const ProbeOutcome outcome = Run("standins");
    EXPECT_EQ(outcome.failureText, 0);
    EXPECT_EQ(outcome.localAddress, "10.0.0.2");
}

TEST_F(Probes, TheLoaderLooksInItsFolderFirstAndNeverTakesAPath) {
    LibraryHandle library = LoadLibraryFrom(StandIns("standins"), "Holvik.so");
    ASSERT_NE(library, nullptr);
    EXPECT_NE(GetProcAddress(library, "HolvikQuery"), nullptr);
    EXPECT_EQ(GetProcAddress(library, "Pessar"), nullptr);
    FreeLibrary(library);
    EXPECT_EQ(LoadLibraryFrom("", StandIns("standins") + "/Holvik.so"), nullptr);
    EXPECT_EQ(LoadLibraryFrom(StandIns("no-such-folder"), "Holvik.so"), nullptr);
}

// The choice rule on a table built by hand: rows past the count or past ten are
// never read, and a text that lacks its terminating zero is read within its buffer.
TEST(AdapterChoice, ReadsOnlyTheRowsThatExist) {
    // Builds 12 rows of kAdapterTexts zero-filled buffers, sized from kAdapterTextSizes and laid
    // out row by row as the flat pointer table that ChooseAdapterRow indexes as row *
    // kAdapterTexts + text.
    std::vector<std::vector<char>> buffers;
    std::vector<char*> table;
    for (int row = 0; row < 12; ++row) {
        for (int text = 0; text < kAdapterTexts; ++text) {
            buffers.emplace_back(static_cast<size_t>(kAdapterTextSizes[text]), '\0');
            table.push_back(buffers.back().data());
        }
    }
    auto set = [&](int row, int text, const std::string& value) {
        std::copy(value.begin(), value.end(), table[static_cast<size_t>(row * kAdapterTexts + text)]);
    };
    set(2, kLocalAddressText, "10.0.0.2");
    set(2, kPeerAddressText, "10.0.0.1");
    set(10, kLocalAddressText, "10.0.0.3");
    set(10, kPeerAddressText, "10.0.0.1");
    // A count of 2 covers only the empty rows 0 and 1. A count of 3 reaches row 2. A negative
    // count gives -1.
    EXPECT_EQ(ChooseAdapterRow(table.data(), 2, "10.0.0.1"), -1);
    EXPECT_EQ(ChooseAdapterRow(table.data(), 3, "10.0.0.1"), 2);
    EXPECT_EQ(ChooseAdapterRow(table.data(), -1, ""), -1);
    set(2, kPeerAddressText, "<<10.0.0.1>>>>>>"); // 16 bytes, no zero: read within its buffer
    EXPECT_EQ(ChooseAdapterRow(table.data(), 3, "10.0.0.1"), 2);
    set(2, kLocalAddressText, "0");
    // Row 2 now has local address "0", which fails the address rule, so its match no longer
    // counts.
    EXPECT_EQ(ChooseAdapterRow(table.data(), 12, "10.0.0.1"), -1); // row 10 is past the ten that exist
}

// Only a nonempty run of digits and dots that does not begin with '0' passes. No range is checked,
// so "999.1" passes. A leading space fails.
TEST(AddressText, DigitsAndDotsNotStartingWithZero) {
    EXPECT_TRUE(IsAddressText("192.168.1.2"));
    EXPECT_TRUE(IsAddressText("1"));
    EXPECT_TRUE(IsAddressText("999.1"));
    EXPECT_FALSE(IsAddressText(nullptr));
    EXPECT_FALSE(IsAddressText(""));
    EXPECT_FALSE(IsAddressText("0.0.0.0"));
    EXPECT_FALSE(IsAddressText("10.0.0.a"));
    EXPECT_FALSE(IsAddressText(" 10.0.0.1"));
}
