/*
 * Tests CListCtrl inside a small dialog that binds it as control 501. The fixture creates the
 * dialog, builds an image list whose two known icons land at indices 0 and 1 (an unknown icon
 * gives -1), attaches it, and adds columns Name (80) and Size (40). The tests cover row insertion,
 * text, data and images, column insertion, and scrolling limits.
 */
#include <gtest/gtest.h>

#include "platform/controls.h"
#include "platform/event_loop.h"
#include "test_dialog.h"

namespace {

class ListDialog : public CDialog {
  public:
    ListDialog() : CDialog(SmallTemplate()) {}
    CListCtrl list;
    void DoDataExchange() override { DDX_Control(501, list); }
};

class ListCtrlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dlg.Create());
        images.Create(16, 16, ILC_COLOR32, 3, 1);
        ASSERT_EQ(images.Add(LoadIcon(9)), 0);
        ASSERT_EQ(images.Add(LoadIcon(7)), 1);
        // EXPECT rather than ASSERT, so the fixture goes on after this check.
        EXPECT_EQ(images.Add(LoadIcon(999)), -1) << "no such icon";
        dlg.list.SetImageList(&images, LVSIL_SMALL);
        dlg.list.InsertColumn(0, "Name", LVCFMT_LEFT, 80);
        dlg.list.InsertColumn(1, "Size", LVCFMT_LEFT, 40);
    }
    ListDialog dlg;
    CImageList images;
};

TEST_F(ListCtrlTest, RowsByIndexAndByData) {
    CListCtrl& list = dlg.list;
    // Inserting at 0 pushes rows down and an index past the end appends, leaving a (image 1), b
    // (image 0), c (no image) at 0, 1, 2.
    EXPECT_EQ(list.InsertItem(0, "b", 0), 0);
    EXPECT_EQ(list.InsertItem(0, "a", 1), 0);   // on top
    EXPECT_EQ(list.InsertItem(10, "c", -1), 2); // past the end appends
    EXPECT_TRUE(list.SetItemText(2, 1, "300"));
    EXPECT_FALSE(list.SetItemText(5, 1, "x"));
    list.SetItemData(1, 0xb0b);
    list.SetItemData(2, 0xc0c);
    EXPECT_EQ(list.FindItemByData(0xc0c), 2);
    EXPECT_EQ(list.FindItemByData(0xdead), -1);
    EXPECT_EQ(list.GetItemText(2, 1), "300");
    EXPECT_EQ(list.GetItemImage(0), 1);
    EXPECT_EQ(list.GetItemImage(2), -1);
    // Deleting b moves c from row 2 to row 1, and FindItemByData follows it.
    EXPECT_TRUE(list.DeleteItem(1));
    EXPECT_FALSE(list.DeleteItem(7));
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.FindItemByData(0xc0c), 1);
    EXPECT_EQ(list.GetItemText(1, 0), "c");
}

TEST_F(ListCtrlTest, ColumnsKeepHeadingsAndWidthsWhenOneIsInsertedBefore) {
    CListCtrl& list = dlg.list;
    list.InsertItem(0, "row", -1);
    list.SetItemText(0, 1, "12");
    // A column inserted at 0 shifts the rest: Name to 1, Size with width 40 to 2, the cell "12" to
    // column 2, and the new column starts empty.
    EXPECT_EQ(list.InsertColumn(0, "First", LVCFMT_LEFT, 30), 0);
    EXPECT_EQ(list.GetColumnCount(), 3);
    EXPECT_EQ(list.GetColumnHeading(1), "Name");
    EXPECT_EQ(list.GetColumnWidth(2), 40);
    EXPECT_EQ(list.GetItemText(0, 2), "12");
    EXPECT_EQ(list.GetItemText(0, 0), "");
}

TEST_F(ListCtrlTest, ScrollingStopsAtTheEnd) {
    CListCtrl& list = dlg.list;
    for (int i = 0; i < 50; ++i)
        list.InsertItem(i, "line " + std::to_string(i), -1);
    // Fifty rows overflow the list, so the last starts hidden; scrolling 1000 rows' height either
    // way stops at the end or the top.
    EXPECT_FALSE(list.IsItemVisible(49));
    const int height = list.GetItemHeight(0);
    ASSERT_GT(height, 0);
    list.Scroll(1000 * height);
    EXPECT_TRUE(list.IsItemVisible(49));
    EXPECT_FALSE(list.IsItemVisible(0));
    list.Scroll(-1000 * height);
    EXPECT_TRUE(list.IsItemVisible(0));
}

} // namespace
