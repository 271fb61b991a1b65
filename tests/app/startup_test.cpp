/*
 * Tests CTavrinApp::InitInstance in three situations. A normal start runs the window in the
 * language taken from the locale while holding a named guard. A second start finds the guard and
 * ends silently. A socket start-up failure shows one message box and takes no guard. Every test
 * uses a guard name that includes the process id and listens on port 0. Message boxes are recorded
 * rather than shown.
 */
#include "app/tavrin_app.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/texts.h"
#include "app_fixture.h"
#include "platform/event_loop.h"
#include "platform/sockets_init.h"
#include "platform/win_app.h"

namespace {

class StartupTest : public ::testing::Test {
  protected:
    StartupTest() {
        options.guardName = "TavrinStartupTest_" + std::to_string(getpid());
        // Port 0 lets the listening socket take whatever free port the system assigns.
        options.listenPort = 0;
    }
    // Restores the real socket start-up so that a failing stub from one test never reaches the
    // next.
    void TearDown() override { SetSocketInitForTests(nullptr); }

    // Runs start-up; while its window runs, looks at it and then closes it.
    bool RunAndClose(CTavrinApp& app, std::function<void(CTavrinDlg&)> look) {
        // The posted task runs only once InitInstance enters the window's event loop, so look sees
        // a live window. EndDialog then lets InitInstance return.
        PostToLoop([look] {
            auto* dlg = dynamic_cast<CTavrinDlg*>(AfxGetMainWnd());
            ASSERT_NE(dlg, nullptr);
            look(*dlg);
            dlg->EndDialog(IDOK);
        });
        return app.InitInstance();
    }

    TavrinAppOptions options;
    BoxRecorder recorder;
};

TEST_F(StartupTest, RunsTheWindowInTheUserLanguageWhileHoldingTheGuard) {
    ScopedLocale french("fr_FR.UTF-8");
    CTavrinApp app(options);
    bool looked = false;
    EXPECT_FALSE(RunAndClose(app, [&](CTavrinDlg& dlg) {
        looked = true;
        EXPECT_TRUE(NamedMutex::Exists(options.guardName));
        EXPECT_EQ(dlg.m_Language, 12u);
        EXPECT_TRUE(dlg.IsWindowVisible());
        EXPECT_EQ(dlg.m_ExitButton.GetWindowText(), "Quitter");
    }));
    EXPECT_TRUE(looked);
    // After the window has ended, the main window pointer is cleared again.
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(StartupTest, SecondStartEndsSilentlyAndLeavesTheFirstAlone) {
    NamedMutex first;
    ASSERT_EQ(first.Create(options.guardName), NamedMutex::CreateResult::Created);
    CTavrinApp second(options);
    bool windowRan = false;
    // If the second instance ever ran a window, this posted task would see it. PumpEvents runs the
    // task after InitInstance has returned.
    PostToLoop([&] { windowRan = AfxGetMainWnd() != nullptr; });
    EXPECT_FALSE(second.InitInstance());
    PumpEvents(10);
    EXPECT_FALSE(windowRan);
    EXPECT_TRUE(recorder.boxes.empty());
    EXPECT_FALSE(second.HoldsGuard());
    EXPECT_TRUE(first.IsHeld());
    EXPECT_TRUE(NamedMutex::Exists(options.guardName));
}

TEST_F(StartupTest, SocketsFailureTellsInTheUserLanguageAndTakesNoGuard) {
    struct Case {
        const char* locale;
        unsigned language;
    };
    const Case cases[] = {
        {"fr_FR.UTF-8", 12}, {"fr_BE.UTF-8", 12}, {"en_GB.UTF-8", 9}, {"de_DE.UTF-8", 9}, {"C", 9}};
    for (const Case& c : cases) {
        ScopedLocale locale(c.locale);
        recorder.boxes.clear();
        SetSocketInitForTests([] { return false; });
        CTavrinApp app(options);
        EXPECT_FALSE(app.InitInstance());
        ASSERT_EQ(recorder.boxes.size(), 1u) << c.locale;
        EXPECT_EQ(recorder.boxes[0].text, LoadText(310, c.language)) << c.locale;
        EXPECT_EQ(recorder.boxes[0].caption, AfxGetAppName());
        EXPECT_EQ(recorder.boxes[0].type, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_FALSE(app.HoldsGuard());
        // A failed start leaves no guard behind. The final start in this test depends on that,
        // since it must not be taken for a second instance.
        EXPECT_FALSE(NamedMutex::Exists(options.guardName));
    }
    // Once the fault is gone, the next start is not taken for a second one.
    SetSocketInitForTests(nullptr);
    CTavrinApp later(options);
    bool ran = false;
    RunAndClose(later, [&](CTavrinDlg&) { ran = true; });
    EXPECT_TRUE(ran);
}

} // namespace
