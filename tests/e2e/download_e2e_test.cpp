// One press of Download from end to end against the gateway simulator: a new
// gateway loads and is served the firmware, an old one is handed over to the
// older tool and the window closes.
#include "window_fixture.h"

#include "sim_process.h"
#include "tools/gateway-sim/sha256_digest.h"

#include <random>
#include <sstream>

namespace {
// Builds the Dranel.ini that the window reads: telnet to the simulator on loopback at the given
// port, the fw.bin firmware, and under MISC the older tool's command line and folder.
std::string Config(uint16_t port, const std::string& tool, const std::string& toolFolder) {
    return "[RouterType]\nName=Vund7710\n"
           "[Telnet]\nIpAddress=127.0.0.1\nPort=" +
           std::to_string(port) +
           "\nLoginPattern=login:\nPasswordPattern=Password:\nLogin=admin\nPassword=admin\n"
           "PromptPattern=gw>\nCmdAcknoledge=OK\nEnterKey=13\n"
           "[Firmware]\nName=fw.bin\n"
           "[MISC]\nTavrinV1=" +
           tool + "\nTavrinV1_directory=" + toolFolder + "\n";
}

class DownloadEndToEnd : public WindowFixture {
  protected:
    // The simulator as the gateway, fetching from this window's TFTP port.
    std::unique_ptr<SimProcess> StartGateway(const std::string& versionLine, const std::string& tool = "",
                                             const std::string& toolFolder = "") {
        // Port 0 lets the simulator pick its telnet port. Its TFTP side fetches from the window's
        // own listening port, with a short 300 ms TFTP timeout.
        auto sim = std::make_unique<SimProcess>(std::vector<std::string>{
            "--port", "0", "--tftp-port", std::to_string(dlg_->m_ListenSocket.GetLocalPort()),
            "--version-line", versionLine, "--tftp-timeout-ms", "300"});
        // The config is written only after the simulator starts, because it needs the telnet port
        // the simulator chose.
        Write("Dranel.ini", Config(sim->TelnetPort(), tool, toolFolder));
        return sim;
    }

    // Lets the window run until the simulator reports a line starting with prefix.
    std::string PumpForLine(SimProcess& sim, const std::string& prefix, unsigned ms = 30000) {
        std::string found;
        PumpUntil(
            [&] {
                // Waits only 5 ms per line so the window's events keep being pumped. Lines before
                // the match are dropped, so repeated calls see later lines.
                while (auto line = sim.NextLine(std::chrono::milliseconds(5))) {
                    if (line->starts_with(prefix)) {
                        found = *line;
                        return true;
                    }
                }
                return false;
            },
            ms);
        return found;
    }

    std::string Record() {
        std::ostringstream text;
        text << std::ifstream(dir_ / "record").rdbuf();
        return text.str();
    }

    void TearDown() override {
        // Releasing first lets a recorder that is still waiting end before the folder is removed.
        std::ofstream(dir_ / "record.release") << ""; // lets a stand-in tool end
        WindowFixture::TearDown();
    }
};
} // namespace

TEST_F(DownloadEndToEnd, ANewGatewayLoadsTheFirmwareAndTheWindowReturnsToIdle) {
    // 300000 pseudo-random bytes from the fixed seed 7 give the same firmware on every run. Its
    // SHA-256 digest is compared with the one the simulator reports for what it received.
    std::string firmware(300000, '\0');
    std::mt19937 random(7);
    for (char& byte : firmware)
        byte = static_cast<char>(random());
    Write("fw.bin", firmware);
    Sha256Digest digest;
    digest.Update(reinterpret_cast<const uint8_t*>(firmware.data()), firmware.size());
    const std::string sha = digest.HexDigest();

    CTavrinDlg& dlg = Open();
    auto gateway = StartGateway("FW_26.01.3");
    ASSERT_TRUE(gateway->Started());
    dlg.m_DownloadButton.Click();
    // The warning replaces the intro text as soon as the button is pressed.
    EXPECT_TRUE(dlg.m_WarningText.IsWindowVisible());
    EXPECT_FALSE(dlg.m_IntroText.IsWindowVisible());

    EXPECT_EQ(PumpForLine(*gateway, "LOAD "), "LOAD START tftp://127.0.0.1/fw.bin");
    EXPECT_EQ(PumpForLine(*gateway, "LOAD "), "LOAD DONE fw.bin 300000 bytes sha256 " + sha);
    ASSERT_TRUE(WaitIdle());
    // The single box with text 690 comes only after the transfer list has emptied.
    ASSERT_TRUE(PumpUntil([&] { return dlg.m_Transfers.empty() && !boxes_.empty(); }, 10000));
    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_.front().text, English(690));
    EXPECT_EQ(dlg.m_XferList.GetItemCount(), 0);
    EXPECT_EQ(dlg.GetWindowText(), "Tavrin");
    const std::vector<std::string> log = Log();
    for (const std::string& line :
         {English(330), std::string("Downloading fw.bin in your Moravel (127.0.0.1)"),
          std::string("Transfer of fw.bin has successfully completed")})
        EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;
}

TEST_F(DownloadEndToEnd, AnOldGatewayIsHandedToTheOlderToolAndTheWindowCloses) {
    const std::filesystem::path recorder = TOOL_RECORDER;
    setenv("TAVRIN_RECORD_FILE", (dir_ / "record").c_str(), 1);
    const struct {
        std::string tool, folder, cwd, args;
    } cases[] = {
        {recorder.filename().string() + R"( "x y" z)", recorder.parent_path().string(),
         recorder.parent_path().string(), "arg x y\narg z\n"},
        {recorder.string() + " alone", "", dir_.string(), "arg alone\n"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(dir_ / "record");
        boxes_.clear();
        CTavrinDlg& dlg = Open();
        auto gateway = StartGateway("FW_25.10", c.tool, c.folder);
        dlg.m_DownloadButton.Click();
        // The box appears during the click itself: text 710 filled with the tool line, OK only,
        // exclamation icon.
        ASSERT_EQ(boxes_.size(), 1u) << c.tool;
        EXPECT_EQ(boxes_[0].text, FormatText(English(710), c.tool));
        EXPECT_EQ(boxes_[0].type, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_TRUE(PumpUntil([&] { return dlg.HasEnded(); }, 5000)) << c.tool;
        EXPECT_EQ(boxes_.size(), 1u); // closed without asking: nothing was under way any more
        EXPECT_TRUE(PumpUntil([&] { return std::filesystem::exists(dir_ / "record"); }, 5000));
        // The recorder proves the tool was started as a session leader, with only the three
        // standard descriptors and the quoted words kept together.
        EXPECT_EQ(Record(), "cwd " + c.cwd + "\nsession-leader 1\ndescriptors 3\n" + c.args);
        // The only command the gateway got was "version". The second call, within 200 ms, finds no
        // further command, so no load was sent.
        EXPECT_EQ(PumpForLine(*gateway, "COMMAND ", 200), "COMMAND version"); // no load was sent
        EXPECT_EQ(PumpForLine(*gateway, "COMMAND ", 200), "");
        // Releases this case's recorder before the next case opens a new window.
        std::ofstream(dir_ / "record.release") << "";
    }
}
