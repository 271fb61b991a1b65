/*
 * Tests the main window as Create builds it. The checks cover texts and tips in each language,
 * list columns and colours, images and the animation timer, the warning when the listening port is
 * taken, Escape, release of the port and the range of timer ids. The language cases run as a
 * parameterised suite with instances named French and English. Each test records message boxes
 * instead of showing them.
 */
#include "app/tavrin_dlg.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>
#include <gtest/gtest.h>
#include <memory>

#include "app/texts.h"
#include "app_fixture.h"
#include "platform/event_loop.h"
#include "platform/qt/wnd_impl.h"
#include "platform/win_app.h"
#include "res/resource_ids.h"

namespace {

// Expected texts for one language: the two button captions, the four transfer-list headings, the
// log's first line and the transfer-list tip.
struct LanguageCase {
    unsigned language;
    const char* exit;
    const char* download;
    const char* headers[4];
    const char* firstLine;
    const char* xferTip;
};

const LanguageCase kLanguages[] = {
    {9,
     "Exit",
     "Download",
     {"Firmware name", "IP address", "Downloaded", "Total size"},
     "Tavrin started",
     "Active transfers"},
    {12,
     "Quitter",
     "T\u00e9l\u00e9charger",
     {"Nom du logiciel", "Adresse IP", "Effectu\u00e9", "Taille totale"},
     "D\u00e9marrage du Tavrin",
     "Transferts actifs"},
};

// Lets gtest print a case as its language number instead of as raw bytes.
void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << "language " << c.language;
}

class WindowLanguageTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(WindowLanguageTest, OpensWithItsTextsListsAndTips) {
    const LanguageCase& c = GetParam();
    BoxRecorder recorder;
    CTavrinDlg dlg(0);
    dlg.m_Language = c.language;
    ASSERT_TRUE(dlg.Create());
    EXPECT_TRUE(recorder.boxes.empty());
    // The window was given port 0, so its listening socket holds a port the system chose, which is
    // never 0.
    EXPECT_EQ(dlg.m_Listen, 1);
    EXPECT_NE(dlg.m_ListenSocket.GetLocalPort(), 0u);
    EXPECT_EQ(dlg.GetWindowText(), "Tavrin");

    EXPECT_EQ(dlg.m_ExitButton.GetWindowText(), c.exit);
    EXPECT_EQ(dlg.m_DownloadButton.GetWindowText(), c.download);
    EXPECT_TRUE(dlg.m_DownloadButton.IsWindowEnabled());

    EXPECT_TRUE(dlg.m_IntroText.IsWindowVisible());
    // The warning text and icon exist but start hidden; only the introduction shows.
    EXPECT_FALSE(dlg.m_WarningText.IsWindowVisible());
    EXPECT_FALSE(dlg.m_WarningIcon.IsWindowVisible());
    EXPECT_EQ(dlg.m_IntroText.GetWindowText(), LoadText(220, c.language));
    EXPECT_EQ(dlg.m_WarningText.GetWindowText(), LoadText(230, c.language));
    EXPECT_TRUE(dlg.m_IntroText.TextFits());
    EXPECT_TRUE(dlg.m_WarningText.TextFits());
    EXPECT_EQ(dlg.m_WarningIcon.GetIcon(), IDI_WARNING);

    const int w = dlg.m_XferList.GetClientWidth();
    ASSERT_GT(w, 300);
    // The widths derive from the client width w with integer division. For w = 700 they are 300,
    // 190, 105 and 105, which add up to 700.
    const int widths[] = {3 * w / 7, 2 * w / 7 - 10, w / 7 + 5, w / 7 + 5};
    ASSERT_EQ(dlg.m_XferList.GetColumnCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(dlg.m_XferList.GetColumnHeading(i), c.headers[i]);
        EXPECT_EQ(dlg.m_XferList.GetColumnWidth(i), widths[i]);
    }
    EXPECT_TRUE(dlg.m_XferList.IsHeaderVisible());
    // The text is white on one background colour, which is used for both the list body and the
    // text cells.
    EXPECT_EQ(dlg.m_XferList.GetTextColor(), RGB(255, 255, 255));
    EXPECT_EQ(dlg.m_XferList.GetBkColor(), RGB(7, 72, 136));
    EXPECT_EQ(dlg.m_XferList.GetTextBkColor(), RGB(7, 72, 136));
    EXPECT_EQ(dlg.m_XferList.GetItemCount(), 0);

    EXPECT_FALSE(dlg.m_LogList.IsHeaderVisible());
    ASSERT_EQ(dlg.m_LogList.GetColumnCount(), 1);
    // The single log column leaves 15 of the client width unused.
    EXPECT_EQ(dlg.m_LogList.GetColumnWidth(0), dlg.m_LogList.GetClientWidth() - 15);
    ASSERT_EQ(dlg.m_LogList.GetItemCount(), 1);
    const std::string first = dlg.m_LogList.GetItemText(0, 0);
    // The time prefix is 8 characters long, so the rest of the line begins with " : ".
    EXPECT_EQ(first.substr(8), std::string(" : ") + c.firstLine);
    EXPECT_EQ(dlg.m_LogList.GetItemImage(0), CTavrinDlg::NoImage);

    // There are four images. The spinner's slot shows the first spinner frame, and done, error and
    // start sit at 1, 2 and 3.
    EXPECT_EQ(dlg.m_Images.GetImageCount(), 4);
    EXPECT_EQ(dlg.m_Images.GetIcon(CTavrinDlg::SpinnerImage), IDI_SPINNER_FIRST);
    EXPECT_EQ(dlg.m_DoneImage, 1);
    EXPECT_EQ(dlg.m_ErrorImage, 2);
    EXPECT_EQ(dlg.m_StartImage, 3);
    // The animation timer has a period of 75 and the animation starts at frame 0.
    EXPECT_EQ(dlg.TimerPeriod(dlg.m_AnimTimer), 75u);
    EXPECT_EQ(dlg.m_AnimFrame, 0);

    EXPECT_EQ(dlg.m_ToolTip.GetToolText(&dlg.m_XferList), c.xferTip);
    EXPECT_EQ(dlg.m_ToolTip.GetToolText(&dlg.m_LogList), LoadText(150, c.language));
    EXPECT_EQ(dlg.m_ToolTip.GetToolText(&dlg.m_ExitButton), LoadText(160, c.language));
    EXPECT_EQ(dlg.m_ToolTip.GetToolText(&dlg.m_DownloadButton), LoadText(170, c.language));
    // The introduction text has no tip.
    EXPECT_EQ(dlg.m_ToolTip.GetToolText(&dlg.m_IntroText), "");
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, WindowLanguageTest, ::testing::ValuesIn(kLanguages),
                         [](const auto& p) { return p.param.language == 12 ? "French" : "English"; });

// The tip shows where the toolkit asks for one: over a button, and over the
// scrolled area of a list.
std::string TipShownOver(const CWnd& control) {
    // A list receives mouse events through its scroll-area viewport, so the help event is sent
    // there when a viewport exists.
    QWidget* widget = control.Impl()->widget;
    if (auto* area = widget->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"))) widget = area;
    // Point (5, 5) lies inside the widget, and the global position is computed for the same point.
    QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(widget, &event);
    // A widget with no tip of its own leaves the event unaccepted.
    return event.isAccepted() && QToolTip::isVisible() ? QToolTip::text().toStdString() : "";
}

TEST(TavrinWindow, TipsShowTheirCatalogueTexts) {
    BoxRecorder recorder;
    CTavrinDlg dlg(0);
    dlg.m_Language = 12;
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(TipShownOver(dlg.m_ExitButton), "Fermer Tavrin");
    EXPECT_EQ(TipShownOver(dlg.m_LogList), "Log de l'activit\u00e9 du Tavrin");
    // Deactivating the tooltip control stops every tip, so the exit button then shows none.
    dlg.m_ToolTip.Activate(false);
    EXPECT_EQ(TipShownOver(dlg.m_ExitButton), "");
}

TEST(TavrinWindow, TakenPortWarnsOnceBeforeTheWindowShowsThenRunsWithoutServer) {
    CAsyncSocket other; // another program holding the port, on every address
    ASSERT_TRUE(other.Create(0, SOCK_DGRAM, 0));
    BoxRecorder recorder;
    // The window is asked to listen on the port the other socket holds, so its bind fails.
    CTavrinDlg dlg(other.GetLocalPort());
    dlg.m_Language = 9;
    bool shownDuringBox = true;
    // Records whether the window was already visible when the box came up.
    recorder.onBox = [&](const MessageBoxRequest&) { shownDuringBox = dlg.IsWindowVisible(); };
    ASSERT_TRUE(dlg.Create());
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text,
              "Failed to create listening socket. The port may be in use by another application.");
    EXPECT_EQ(recorder.boxes[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(recorder.boxes[0].caption, AfxGetAppName());
    // This shows the box appeared before the window did.
    EXPECT_FALSE(shownDuringBox);
    // An m_Listen of 0 means the window runs without its server.
    EXPECT_EQ(dlg.m_Listen, 0);
    EXPECT_TRUE(dlg.IsWindowVisible());
    ASSERT_EQ(dlg.m_LogList.GetItemCount(), 1);
    EXPECT_EQ(dlg.m_LogList.GetItemText(0, 0).substr(8), " : Tavrin started");
}

TEST(TavrinWindow, EscapeEndsAtOnceEvenWithTransfersRunning) {
    BoxRecorder recorder;
    CTavrinDlg dlg(0);
    ASSERT_TRUE(dlg.Create());
    dlg.m_Transfers[12345] = nullptr; // a running transfer, as far as the window can tell
    dlg.SimulateKey(Qt::Key_Escape);
    EXPECT_TRUE(dlg.HasEnded());
    // Escape ends the window with IDCANCEL and asks nothing, even with a transfer entry present.
    EXPECT_EQ(dlg.GetEndResult(), IDCANCEL);
    EXPECT_TRUE(recorder.boxes.empty());
    // The map is emptied so that destroying the window finds no transfer entry.
    dlg.m_Transfers.clear();
}

TEST(TavrinWindow, TheServerPortIsFreeAgainOnceTheWindowIsGone) {
    unsigned port = 0;
    {
        BoxRecorder recorder;
        auto dlg = std::make_unique<CTavrinDlg>(0);
        ASSERT_TRUE(dlg->Create());
        port = dlg->m_ListenSocket.GetLocalPort();
    }
    // Binding the same port again succeeds only if the destroyed window released it.
    CAsyncSocket again;
    EXPECT_TRUE(again.Create(port, SOCK_DGRAM, 0));
}

TEST(TavrinWindow, TimerIdsCannotBeSocketDescriptors) {
    CTavrinDlg dlg(0);
    EXPECT_NE(dlg.m_DownloadTimer, dlg.m_AnimTimer);
    // Both ids lie above INT_MAX, beyond any int descriptor value, so a timer id can never equal a
    // socket descriptor.
    EXPECT_GT(dlg.m_DownloadTimer, static_cast<UINT_PTR>(INT_MAX));
    EXPECT_GT(dlg.m_AnimTimer, static_cast<UINT_PTR>(INT_MAX));
}

} // namespace
