#pragma once
// The controls the program uses, bound to a dialog's controls with
// CDialog::DDX_Control, and the small objects that go with them.
#include <memory>
#include <string>
#include <vector>

#include "platform/wnd.h"

// Icon of a resource number, 0 when there is no such icon.
HICON LoadIcon(int resourceNumber);

class CFont {
  public:
    // height in pixels of the character cell (0 = default), weight 400 normal;
    // an empty face takes the default family.
    bool CreateFont(int height, int width, int escapement, int orientation, int weight, bool italic,
                    bool underline, bool strikeOut, const std::string& faceName = "");
    bool IsCreated() const { return m_created; }
    int Height() const { return m_height; }
    int Weight() const { return m_weight; }
    bool Italic() const { return m_italic; }
    const std::string& FaceName() const { return m_face; }

  private:
    bool m_created = false;
    int m_height = 0;
    int m_weight = 400;
    bool m_italic = false;
    bool m_underline = false;
    bool m_strikeOut = false;
    std::string m_face;
    friend struct FontAccess; // platform/qt
};

class CImageList {
  public:
    bool Create(int cx, int cy, unsigned flags, int initial, int grow);
    int Add(HICON icon);                 // index, or -1
    bool Replace(int index, HICON icon); // false for a bad index or icon
    int GetImageCount() const { return static_cast<int>(m_icons.size()); }
    HICON GetIcon(int index) const; // 0 for a bad index
    int Width() const { return m_cx; }
    int Height() const { return m_cy; }

  private:
    int m_cx = 16;
    int m_cy = 16;
    std::vector<HICON> m_icons;
};
constexpr unsigned ILC_COLOR32 = 0x20;

class CButton : public CWnd {
  public:
    // For tests: the click a user would make (nothing when disabled).
    void Click();
};

class CStatic : public CWnd {
  public:
    void SetIcon(HICON icon);
    HICON GetIcon() const;
    // For tests: whether the text fits its control without clipping.
    bool TextFits() const;
};

constexpr int LVSIL_SMALL = 1;
constexpr int LVCFMT_LEFT = 0;

class CListCtrl : public CWnd {
  public:
    void SetImageList(CImageList* list, int which = LVSIL_SMALL);
    bool SetTextColor(COLORREF color);
    bool SetTextBkColor(COLORREF color);
    bool SetBkColor(COLORREF color);
    COLORREF GetTextColor() const;
    COLORREF GetTextBkColor() const;
    COLORREF GetBkColor() const;

    int GetClientWidth() const;
    int InsertColumn(int column, const std::string& heading, int format = LVCFMT_LEFT, int width = -1);
    int GetColumnCount() const;
    int GetColumnWidth(int column) const;
    std::string GetColumnHeading(int column) const;
    bool IsHeaderVisible() const;

    // Index past the end appends. Returns the new item's index, or -1.
    int InsertItem(int index, const std::string& text, int image = -1);
    bool SetItemText(int item, int subItem, const std::string& text);
    std::string GetItemText(int item, int subItem) const;
    bool SetItemData(int item, UINT_PTR data);
    UINT_PTR GetItemData(int item) const;
    int FindItemByData(UINT_PTR data) const; // -1 when no item has it
    bool DeleteItem(int item);
    bool DeleteAllItems();
    int GetItemCount() const;
    int GetItemImage(int item) const;  // -1: none
    int GetItemHeight(int item) const; // height of the item's rectangle
    bool Scroll(int dy);               // pixels down; stops at the end
    // For tests.
    bool IsItemVisible(int item) const;
    int GetScrollPos() const;
    void ScrollToTop();
};

class CToolTipCtrl {
  public:
    CToolTipCtrl();
    ~CToolTipCtrl();
    bool Create(CWnd* parent, unsigned style = 0);
    void Activate(bool active);
    // The tip of the whole control is the catalogue entry stringNumber, loaded
    // when the tip shows.
    bool AddTool(CWnd* control, unsigned stringNumber);
    // For tests: the text the tip would show now ("" when none or inactive).
    std::string GetToolText(const CWnd* control) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
