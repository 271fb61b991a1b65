/*
 * Tests CDialog key handling, initial focus and modal runs on a small template. KeyDialog binds a
 * list (501) and buttons (502, 503) in DoDataExchange, records each command in OnCommand before
 * passing it on, and checks in OnCreate whether a control can be bound before the controls exist.
 * Its createResult lets a test make creation fail.
 */
#include <QKeyEvent>
#include <gtest/gtest.h>
#include <vector>

#include "platform/controls.h"
#include "platform/event_loop.h"
#include "test_dialog.h"

namespace {

class KeyDialog : public CDialog {
  public:
    KeyDialog() : CDialog(SmallTemplate()) {}
    std::vector<int> commands;
    CListCtrl list;
    CButton one, two;
    bool boundInCreate = true;
    int createResult = 0;

    // Returning createResult lets a test set -1 to make creation, and so DoModal, fail.
    int OnCreate() override {
        CButton probe;
        boundInCreate = DDX_Control(502, probe); // controls do not exist yet
        return createResult;
    }
    void DoDataExchange() override {
        DDX_Control(501, list);
        DDX_Control(502, one);
        DDX_Control(503, two);
    }
    void OnCommand(int id) override {
        commands.push_back(id);
        CDialog::OnCommand(id);
    }
};

struct KeyCase {
    const char* name;
    int focus;      // control given the focus
    bool defaultOn; // default button enabled
    int key;
    std::vector<int> commands;
};

TEST(DialogKeys, EnterClicksTheFocusedButtonElseTheEnabledDefaultEscapeCancels) {
    // 503 serves as the default button: Enter outside a button clicks it only while enabled, Enter
    // on a button clicks that button, and Escape sends IDCANCEL and ends the dialog.
    const KeyCase cases[] = {
        {"enter in the list", 501, true, Qt::Key_Return, {503}},
        {"enter in the list, default disabled", 501, false, Qt::Key_Return, {}},
        {"keypad enter on a button", 502, true, Qt::Key_Enter, {502}},
        {"enter on the default button", 503, true, Qt::Key_Return, {503}},
        {"escape", 501, true, Qt::Key_Escape, {IDCANCEL}},
    };
    for (const KeyCase& c : cases) {
        KeyDialog dlg;
        ASSERT_TRUE(dlg.Create()) << c.name;
        CWnd* focus = c.focus == 501 ? static_cast<CWnd*>(&dlg.list) : c.focus == 502 ? &dlg.one : &dlg.two;
        focus->SetFocus();
        dlg.two.EnableWindow(c.defaultOn);
        dlg.SimulateKey(c.key);
        EXPECT_EQ(dlg.commands, c.commands) << c.name;
        // Only Escape ends the dialog; Enter just sends commands.
        EXPECT_EQ(dlg.HasEnded(), c.key == Qt::Key_Escape) << c.name;
    }
}

TEST(DialogKeys, FirstTabStopHasTheFocusAfterInitialisation) {
    KeyDialog dlg;
    ASSERT_TRUE(dlg.Create());
    EXPECT_TRUE(dlg.list.HasFocus());
    EXPECT_FALSE(dlg.boundInCreate);
}

TEST(DialogModal, RunsUntilEndDialogThenTheWindowIsGone) {
    KeyDialog dlg;
    // Runs once DoModal's loop is going; the timer set before EndDialog checks that ending also
    // drops timers and destroys the controls.
    PostToLoop([&] {
        EXPECT_TRUE(dlg.IsWindowVisible());
        dlg.SetTimer(1, 5);
        dlg.EndDialog(42);
    });
    EXPECT_EQ(dlg.DoModal(), 42);
    EXPECT_FALSE(dlg.IsWindow());
    EXPECT_FALSE(dlg.HasTimer(1));
    EXPECT_FALSE(dlg.list.IsWindow());
}

TEST(DialogModal, CreationFailureEndsBeforeAnyWindowShows) {
    KeyDialog dlg;
    dlg.createResult = -1;
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_FALSE(dlg.IsWindow());
}

} // namespace
