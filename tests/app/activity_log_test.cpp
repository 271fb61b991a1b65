#include <gtest/gtest.h>
#include <regex>

#include "app/tavrin_dlg.h"
#include "app_fixture.h"

namespace {

class ActivityLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dlg.m_Language = 9;
        ASSERT_TRUE(dlg.Create());
    }
    std::string Line(int i) const { return dlg.m_LogList.GetItemText(i, 0); }
    int Last() const { return dlg.m_LogList.GetItemCount() - 1; }

    BoxRecorder recorder;
    CTavrinDlg dlg{0};
};

TEST_F(ActivityLogTest, EachLineIsTheLocalTimeThenTheTextAsGiven) {
    const std::regex prefix("^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9] : ");
    struct Case {
        std::string text;
        int image;
    };
    const Case cases[] = {
        {"Transfer of a.bin has successfully completed", dlg.m_DoneImage},
        {"100% of %s, as given", CTavrinDlg::NoImage},
        {"", dlg.m_ErrorImage},
    };
    for (const Case& c : cases) {
        dlg.Log(c.text, c.image);
        const std::string line = Line(Last());
        EXPECT_TRUE(std::regex_search(line, prefix)) << line;
        EXPECT_EQ(line.substr(11), c.text);
        EXPECT_EQ(dlg.m_LogList.GetItemImage(Last()), c.image);
    }
    dlg.LogText(730, CTavrinDlg::NoImage); // no such text: the time alone
    EXPECT_EQ(Line(Last()).size(), 11u);
    dlg.LogText(330, dlg.m_StartImage);
    EXPECT_EQ(Line(Last()).substr(11), "Connection initialization.");
    EXPECT_EQ(dlg.m_LogList.GetItemImage(Last()), dlg.m_StartImage);
}

TEST_F(ActivityLogTest, TheNewestLineComesIntoViewEvenAfterTheUserScrolledUp) {
    for (int i = 0; i < 200; ++i)
        dlg.Log("line " + std::to_string(i), CTavrinDlg::NoImage);
    EXPECT_TRUE(dlg.m_LogList.IsItemVisible(Last()));
    EXPECT_FALSE(dlg.m_LogList.IsItemVisible(0));
    dlg.m_LogList.ScrollToTop();
    ASSERT_FALSE(dlg.m_LogList.IsItemVisible(Last()));
    dlg.Log("newest", CTavrinDlg::NoImage);
    EXPECT_TRUE(dlg.m_LogList.IsItemVisible(Last()));
    EXPECT_EQ(Line(Last()).substr(11), "newest");
    EXPECT_EQ(dlg.m_LogList.GetItemCount(), 202);
}

} // namespace
