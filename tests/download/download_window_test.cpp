// The Download procedure as the window runs it, with stand-in probe libraries
// and a scripted gateway shell: every early failure, the end of a load, the
// exit confirmation and the spinner.
#include "window_fixture.h"

#include "scripted_shell.h"

#include <filesystem>

namespace {
// STANDIN_DIR comes from outside this file; the folder name decides which probe libraries the
// window finds.
std::string StandIns(const char* folder) {
    return std::string(STANDIN_DIR) + "/" + folder;
}

// Lines end with LF only. The prompt argument lets a test give a prompt that the shell never
// prints.
std::string Config(uint16_t port, const std::string& prompt = "gw>") {
    return "[RouterType]\nName=Vund7710\n"
           "[Telnet]\nIpAddress=127.0.0.1\nPort=" +
           std::to_string(port) + "\nPromptPattern=" + prompt +
           "\nEnterKey=13\n"
           "[Firmware]\nName=fw.bin\n";
}

constexpr const char* kGatewayOnLoopback = "holvik 0 127.0.0.1\nrow 127.0.0.1 127.0.0.1\n";

class DownloadWindow : public WindowFixture {};
} // namespace

// One window serves every case, so each press must leave it ready for the next.
TEST_F(DownloadWindow, EachProbeFailureLogsItsLineAndLeavesDownloadReady) {
    CTavrinDlg& dlg = Open();
    const struct {
        const char* folder;
        const char* script;
        std::string line;
    } cases[] = {
        {"no-such-folder", kGatewayOnLoopback, "Failed to load Holvik.so"},
        {"standins-holvik-empty", kGatewayOnLoopback, "Failed to load Holvik.so"},
        {"standins", "holvik 1 127.0.0.1\n", "Transfer canceled"},
        {"standins-holvik-only", kGatewayOnLoopback, "Failed to load Pessar.so"},
        {"standins-pessar-empty", kGatewayOnLoopback, "Failed to load Pessar.so"},
        {"standins", "holvik 0 127.0.0.1\nrow 127.0.0.1 10.0.0.1\n", "Failed to connect"},
    };
    for (const auto& c : cases) {
        dlg.m_ProbeDirectory = StandIns(c.folder);
        Write("standin-script", c.script);
        dlg.m_DownloadButton.Click();
        const std::vector<std::string> log = Log();
        ASSERT_GE(log.size(), 2u);
        // Every early failure logs English(330) first and its own line last, with the error image.
        EXPECT_EQ(log[log.size() - 2], English(330)) << c.line;
        EXPECT_EQ(log.back(), c.line);
        EXPECT_EQ(LastLogImage(), dlg.m_ErrorImage) << c.line;
        EXPECT_TRUE(dlg.m_DownloadButton.IsWindowEnabled()) << c.line; // at once, not at the next tick
        EXPECT_EQ(Result(), 0) << c.line;
        EXPECT_TRUE(WaitIdle()) << c.line; // the tick that follows only stops the timer
        // The tick that follows only stops the timer, so the log must not grow after WaitIdle.
        EXPECT_EQ(Log().size(), log.size()) << c.line;
    }
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(DownloadWindow, AVersionThatCannotBeReadEndsThePressWithoutALoad) {
    const struct {
        const char* answer;
        const char* prompt;
    } cases[] = {
        {"FW", "gw>"},      // no "_": the version is empty
        {"FW_26.1", "zz>"}, // the prompt never comes: the watchdog ends the query
    };
    // A window is opened for each case because the shortened silence must be in the timing the
    // window is opened with.
    for (const auto& c : cases) {
        ScriptedShell shell(c.answer);
        Write("Dranel.ini", Config(shell.Port(), c.prompt));
        Write("standin-script", kGatewayOnLoopback);
        TavrinTiming timing = Fast();
        timing.telnet.silence = std::chrono::milliseconds(300); // the missing prompt ends the query soon
        CTavrinDlg& dlg = Open(timing);
        dlg.m_ProbeDirectory = StandIns("standins");
        dlg.m_DownloadButton.Click();
        // Either way the press ends with English(720), and the scripted shell sees only the query
        // connection.
        EXPECT_EQ(Log().back(), English(720)) << c.answer;
        EXPECT_EQ(LastLogImage(), dlg.m_ErrorImage);
        EXPECT_TRUE(WaitIdle());
        PumpEvents(100);
        EXPECT_EQ(shell.Connections(), 1) << c.answer; // no load connection follows
        EXPECT_TRUE(boxes_.empty());
    }
}

TEST_F(DownloadWindow, AConfigurationGoneBeforeTheLoadGivesItsBox) {
    // The callback given to ScriptedShell removes Dranel.ini, so the configuration is gone when
    // the load step needs it. The test expects one exclamation box with English(660), the same
    // text in the log, and no second connection.
    ScriptedShell shell("FW_26.1", [this] { std::filesystem::remove(dir_ / "Dranel.ini"); });
    Write("Dranel.ini", Config(shell.Port()));
    Write("standin-script", kGatewayOnLoopback);
    CTavrinDlg& dlg = Open();
    dlg.m_ProbeDirectory = StandIns("standins");
    dlg.m_DownloadButton.Click();
    // A new gateway: the warning replaces the introduction while the worker runs.
    EXPECT_TRUE(dlg.m_WarningText.IsWindowVisible());
    EXPECT_TRUE(dlg.m_WarningIcon.IsWindowVisible());
    EXPECT_FALSE(dlg.m_IntroText.IsWindowVisible());
    EXPECT_FALSE(dlg.m_DownloadButton.IsWindowEnabled());
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, English(660));
    EXPECT_EQ(boxes_[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(Log().back(), English(660));
    EXPECT_EQ(LastLogImage(), dlg.m_ErrorImage);
    EXPECT_EQ(shell.Connections(), 1);
}

TEST_F(DownloadWindow, AnOldGatewayWithoutAToolNamedGetsBothBoxesAndStays) {
    ScriptedShell shell("FW_25.10");
    Write("Dranel.ini", Config(shell.Port()));
    Write("standin-script", kGatewayOnLoopback);
    CTavrinDlg& dlg = Open();
    dlg.m_ProbeDirectory = StandIns("standins");
    dlg.m_DownloadButton.Click();
    ASSERT_EQ(boxes_.size(), 2u);
    // FW_25.10 counts as an old gateway: English(710) is formatted with an empty tool name, and
    // English(580) follows.
    EXPECT_EQ(boxes_[0].text, FormatText(English(710), ""));
    EXPECT_EQ(boxes_[1].text, English(580));
    EXPECT_FALSE(dlg.m_DownloadButton.IsWindowEnabled()); // until the next tick
    EXPECT_TRUE(WaitIdle());
    EXPECT_FALSE(dlg.HasEnded());
}

TEST_F(DownloadWindow, TheEndOfALoadIsReportedOnceAndTheWindowReturnsToIdle) {
    CTavrinDlg& dlg = Open();
    const struct {
        int32_t result;
        const char* text; // "" for no report
    } cases[] = {
        {0, ""},
        {1, "Failed to open ini file."},
        {2, "Invalid ini file."},
        {9, "Connection error."},
        {10, "Connection error."},
        {11, "Connection error."},
    };
    // Each case restores the busy look and sets resultCode to -1 before the download timer starts,
    // so ticks in the first 60 ms see a running worker. Writing the result afterwards lets the
    // next tick see the end. Codes 1 and 2 have their own texts, 9 to 11 share Connection error.,
    // and 0 ends with no box and no log line.
    for (const auto& c : cases) {
        boxes_.clear();
        const size_t before = Log().size();
        dlg.m_WarningText.ShowWindow(SW_SHOW);
        dlg.m_WarningIcon.ShowWindow(SW_SHOW);
        dlg.m_IntroText.ShowWindow(SW_HIDE);
        dlg.m_DownloadButton.EnableWindow(false);
        dlg.m_Request->resultCode = -1;
        dlg.SetTimer(dlg.m_DownloadTimer, dlg.Timing().downloadTickMs);
        PumpEvents(60);
        EXPECT_FALSE(LooksIdle()) << c.result; // the worker has not ended yet
        dlg.m_Request->resultCode = c.result;
        ASSERT_TRUE(WaitIdle()) << c.result;
        if (*c.text) {
            ASSERT_EQ(boxes_.size(), 1u) << c.result;
            EXPECT_EQ(boxes_[0].text, c.text);
            ASSERT_EQ(Log().size(), before + 1) << c.result;
            EXPECT_EQ(Log().back(), c.text);
            EXPECT_EQ(LastLogImage(), dlg.m_ErrorImage);
        } else {
            EXPECT_TRUE(boxes_.empty());
            EXPECT_EQ(Log().size(), before);
        }
    }
}

TEST_F(DownloadWindow, ExitAsksOnlyWhileWorkIsUnderWay) {
    const struct {
        int32_t result;
        bool transfer;
        bool viaCloseBox;
        int answer;
        bool asks, ends;
    } cases[] = {
        {0, false, false, IDYES, false, true}, {0, false, true, IDYES, false, true},
        {-1, false, false, IDNO, true, false}, {-1, false, true, IDYES, true, true},
        {9, false, false, IDNO, true, false}, // a failure not yet reported
        {0, true, false, IDNO, true, false},   {0, true, true, IDYES, true, true},
    };
    // Exit asks only while resultCode is -1, a failure code has not yet been reported, or a
    // transfer is listed. Answering No keeps the window open. With nothing under way, both paths
    // end it without asking.
    for (const auto& c : cases) {
        boxes_.clear();
        answers_ = {c.answer};
        CTavrinDlg& dlg = Open();
        dlg.m_Request->resultCode = c.result;
        if (c.transfer) dlg.m_Transfers[12345] = nullptr; // only counted here
        if (c.viaCloseBox) {
            // The close box arrives as a posted message, so events are pumped before the boxes are
            // counted.
            dlg.PostClose();
            PumpEvents(30);
        } else {
            dlg.m_ExitButton.Click();
        }
        ASSERT_EQ(boxes_.size(), c.asks ? 1u : 0u) << c.result << c.transfer;
        if (c.asks) {
            EXPECT_EQ(boxes_[0].text, English(240));
            EXPECT_EQ(boxes_[0].caption, English(100));
            EXPECT_EQ(boxes_[0].type, MB_YESNO | MB_ICONQUESTION);
        }
        EXPECT_EQ(dlg.HasEnded(), c.ends) << c.result << c.transfer << c.viaCloseBox;
        // The fake transfer and result are reset so nothing from this case counts as under way in
        // the next one.
        dlg.m_Transfers.clear();
        dlg.m_Request->resultCode = 0;
    }
}

TEST_F(DownloadWindow, TheSpinnerTurnsOnlyWhileTransfersAreListed) {
    TavrinTiming timing = Fast();
    timing.animTickMs = 25; // well apart from the 2 ms at which the test looks
    CTavrinDlg& dlg = Open(timing);
    PumpEvents(100);
    // With no transfer listed, the animation stays on frame 0.
    EXPECT_EQ(dlg.m_AnimFrame, 0);
    dlg.m_XferList.InsertItem(0, "fw.bin", CTavrinDlg::SpinnerImage);
    // Each tick shows the frame it names and moves on by one, round the five frames.
    int ticks = 0, last = 0;
    bool inStep = true;
    PumpUntil(
        [&] {
            // Each change must be one step on, modulo 5, and the icon set must be 9 + last, the
            // value named by the frame before the step.
            if (dlg.m_AnimFrame != last) {
                inStep = inStep && dlg.m_AnimFrame == (last + 1) % 5 &&
                         dlg.m_Images.GetIcon(CTavrinDlg::SpinnerImage) == 9 + last;
                last = dlg.m_AnimFrame;
                ++ticks;
            }
            return ticks >= 7;
        },
        5000);
    EXPECT_GE(ticks, 7);
    EXPECT_TRUE(inStep);
    dlg.m_XferList.DeleteAllItems();
    PumpEvents(30);
    const int stopped = dlg.m_AnimFrame;
    const HICON shown = dlg.m_Images.GetIcon(CTavrinDlg::SpinnerImage);
    PumpEvents(100);
    EXPECT_EQ(dlg.m_AnimFrame, stopped);
    EXPECT_EQ(dlg.m_Images.GetIcon(CTavrinDlg::SpinnerImage), shown);
    // Removing the items freezes both frame and icon. Each tick shows its frame and then moves on,
    // so the icon shown belongs to the frame before stopped: if stopped is 0, the icon is 9 + 4 =
    // 13.
    EXPECT_EQ(shown, 9 + (stopped + 4) % 5); // the frame before the next one to show
}
