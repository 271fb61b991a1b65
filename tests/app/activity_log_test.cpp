/*
 * Tests the window's activity log. Each Log call appends one line made of an 11-character time
 * prefix and the given text, with an image index. The newest line is scrolled into view even after
 * the user has scrolled away. Each test creates the window in language 9 while a recorder answers
 * any message box.
 */
#include <cctype>
#include <gtest/gtest.h>

#include "app/tavrin_dlg.h"
#include "app_fixture.h"

namespace {

// "HH:MM:SS : " holding a real time of day. (No std::regex: GCC 12 warns inside it.)
bool HasTimePrefix(const std::string& line) {
    // The layout is checked before the digits: positions 2 and 5 are colons and positions 8 to 10
    // hold " : ", so the text starts at index 11.
    if (line.size() < 11 || line[2] != ':' || line[5] != ':' || line.compare(8, 3, " : ") != 0) return false;
    for (const size_t i : {0u, 1u, 3u, 4u, 6u, 7u})
        if (!std::isdigit(static_cast<unsigned char>(line[i]))) return false;
    const auto number = [&](size_t at) { return (line[at] - '0') * 10 + (line[at + 1] - '0'); };
    // The ranges reject impossible times: "24:00:00 : " fails and "23:59:59 : " passes.
    return number(0) < 24 && number(3) < 60 && number(6) < 60;
}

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
    struct Case {
        std::string text;
        int image;
    };
    // The % and %s in the second case must come out unchanged, so Log may not format its text. The
    // empty case leaves only the prefix.
    const Case cases[] = {
        {"Transfer of a.bin has successfully completed", dlg.m_DoneImage},
        {"100% of %s, as given", CTavrinDlg::NoImage},
        {"", dlg.m_ErrorImage},
    };
    for (const Case& c : cases) {
        dlg.Log(c.text, c.image);
        const std::string line = Line(Last());
        EXPECT_TRUE(HasTimePrefix(line)) << line;
        EXPECT_EQ(line.substr(11), c.text);
        EXPECT_EQ(dlg.m_LogList.GetItemImage(Last()), c.image);
    }
    dlg.LogText(730, CTavrinDlg::NoImage); // no such text: the time alone
    EXPECT_EQ(Line(Last()).size(), 11u);
    // With language 9, number 330 yields the English entry stored at 331.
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
    // The count is 200 lines, plus "newest", plus the start-up line the window logs when it is
    // created: 202.
    EXPECT_EQ(dlg.m_LogList.GetItemCount(), 202);
}

} // namespace
