/*
 * Tests window timers and posted close messages. A dialog subclass counts ticks per timer id and
 * may run a per-tick callback. The fixture creates the window before each test and clears any
 * message box responder afterwards. Each test drives the window by pumping events, either for a
 * fixed time or until a condition holds.
 */
#include <gtest/gtest.h>
#include <map>

#include "platform/event_loop.h"
#include "platform/message_box.h"
#include "test_dialog.h"

namespace {

class TimerWindow : public CDialog {
  public:
    TimerWindow() : CDialog(SmallTemplate()) {}
    // Counts ticks per timer id; operator[] gives a zero entry for an id that is read before it
    // has fired.
    std::map<UINT_PTR, int> ticks;
    // Runs after the count is raised, so it sees the tick it runs in.
    std::function<void(UINT_PTR)> onTick;
    int closes = 0;
    void OnTimer(UINT_PTR id) override {
        ++ticks[id];
        if (onTick) onTick(id);
    }
    void OnClose() override { ++closes; }
};

class HiddenWindow : public CWnd {
  public:
    int ticks = 0;
    void OnTimer(UINT_PTR) override { ++ticks; }
};

class WndTimerTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(window.Create()); }
    // The responder captures this fixture's window by reference, so it is dropped before the
    // window is destroyed.
    void TearDown() override { SetMessageBoxResponder(nullptr); }
    TimerWindow window;
};

TEST_F(WndTimerTest, TimersRepeatRestartWithANewPeriodAndStop) {
    EXPECT_EQ(window.SetTimer(7, 10), 7u);
    EXPECT_TRUE(window.HasTimer(7));
    EXPECT_EQ(window.TimerPeriod(7), 10u);
    // With a 10 ms period, three ticks should arrive well inside the 2000 ms limit.
    ASSERT_TRUE(PumpUntil([&] { return window.ticks[7] >= 3; }, 2000));
    // Setting the same id again replaces the period, and at 100000 ms no tick can come during the
    // 50 ms pump below.
    window.SetTimer(7, 100000);
    EXPECT_EQ(window.TimerPeriod(7), 100000u);
    const int before = window.ticks[7];
    PumpEvents(50);
    EXPECT_EQ(window.ticks[7], before);
    EXPECT_TRUE(window.KillTimer(7));
    EXPECT_FALSE(window.HasTimer(7));
    EXPECT_EQ(window.TimerPeriod(7), 0u);
    // A second kill finds no timer and reports false.
    EXPECT_FALSE(window.KillTimer(7));
}

TEST_F(WndTimerTest, AHandlerMayStopItsOwnTimer) {
    window.onTick = [&](UINT_PTR id) { window.KillTimer(id); };
    window.SetTimer(3, 5);
    // A 5 ms timer could fire about a dozen times in 60 ms, so exactly one tick shows that the
    // kill from inside the handler took effect.
    PumpEvents(60);
    EXPECT_EQ(window.ticks[3], 1);
}

// The time-out of one transfer sitting in a message box must not hold up
// the other timers; the timer in the box is not re-entered.
TEST_F(WndTimerTest, OtherTimersTickWhileOneHandlerShowsAMessageBox) {
    int boxTicksOfOther = 0;
    int boxTicksOfSelf = 0;
    SetMessageBoxResponder([&](const MessageBoxRequest&) {
        // The counts are copied at the end of the box's 120 ms pump, by which time timer 2, with
        // its 10 ms period, should have reached at least 3.
        PumpEvents(120);
        boxTicksOfOther = window.ticks[2];
        boxTicksOfSelf = window.ticks[1];
        return IDOK;
    });
    window.onTick = [&](UINT_PTR id) {
        if (id == 1 && window.ticks[1] == 1) AfxMessageBox("box");
    };
    window.SetTimer(1, 10);
    window.SetTimer(2, 10);
    ASSERT_TRUE(PumpUntil([&] { return boxTicksOfOther > 0; }, 3000));
    EXPECT_GE(boxTicksOfOther, 3);
    EXPECT_EQ(boxTicksOfSelf, 1) << "the timer in the box ran again inside it";
}

TEST_F(WndTimerTest, ChildTimersEndWithTheWindow) {
    HiddenWindow child;
    // SetTimer returns 0 until CreateHidden has made the window.
    EXPECT_EQ(child.SetTimer(1, 5), 0u) << "no window yet";
    ASSERT_TRUE(child.CreateHidden(&window, "Tavrin-Retrier"));
    child.SetTimer(1, 5);
    window.SetTimer(9, 5);
    ASSERT_TRUE(PumpUntil([&] { return child.ticks > 0; }, 2000));
    // Destroying the parent takes the child and both their timers with it, and the 40 ms pump
    // afterwards must add no tick to either.
    window.DestroyWindow();
    EXPECT_FALSE(child.IsWindow());
    EXPECT_FALSE(child.HasTimer(1));
    const int ticks = child.ticks;
    const int own = window.ticks[9];
    PumpEvents(40);
    EXPECT_EQ(child.ticks, ticks);
    EXPECT_EQ(window.ticks[9], own);
}

TEST_F(WndTimerTest, PostedCloseArrivesLaterAndNeverAfterTheWindowIsGone) {
    window.PostClose();
    EXPECT_EQ(window.closes, 0);
    PumpEvents(20);
    EXPECT_EQ(window.closes, 1);

    // This close is posted while the window lives, but the window is gone before the pump, so the
    // queued message must be dropped and the count stays at 1.
    window.PostClose();
    window.DestroyWindow();
    PumpEvents(20);
    EXPECT_EQ(window.closes, 1);
}

} // namespace
