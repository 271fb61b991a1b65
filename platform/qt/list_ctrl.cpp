/*
 * Implements CListCtrl over the ReportView widget behind the control's window. Each method looks
 * the view up afresh. When the window has no widget, or its widget is not a ReportView, the method
 * returns a neutral value: false, -1, 0 or an empty string. Rows are the view's top-level items,
 * so an item number is a row position and a sub-item is a column. Each row also keeps its image
 * number and user data in column 0 under kImageRole and kDataRole. Methods that measure or scroll
 * call LayOutNow first, so rows inserted since the last event-loop pass are counted.
 */
#include <QHeaderView>

#include "platform/controls.h"
#include "platform/qt/report_view.h"
#include "platform/qt/wnd_impl.h"

namespace {

ReportView* View(const CWnd& wnd) {
    // Null both when the window has no widget and when its widget is of another kind.
    return dynamic_cast<ReportView*>(wnd.Impl()->widget.data());
}

QTreeWidgetItem* Item(ReportView* view, int item) {
    // Null for a missing view and for any number outside 0..count-1, so callers need only one
    // check.
    return view && item >= 0 && item < view->topLevelItemCount() ? view->topLevelItem(item) : nullptr;
}

} // namespace

void CListCtrl::SetImageList(CImageList* list, int) {
    if (ReportView* view = View(*this)) view->SetImages(list);
}

bool CListCtrl::SetTextColor(COLORREF color) {
    ReportView* view = View(*this);
    // The two colours it does not change are passed back in, so only one moves; the two setters
    // below work the same way.
    if (view) view->SetColors(color, view->textBkColor, view->bkColor);
    return view != nullptr;
}

bool CListCtrl::SetTextBkColor(COLORREF color) {
    ReportView* view = View(*this);
    if (view) view->SetColors(view->textColor, color, view->bkColor);
    return view != nullptr;
}

bool CListCtrl::SetBkColor(COLORREF color) {
    ReportView* view = View(*this);
    if (view) view->SetColors(view->textColor, view->textBkColor, color);
    return view != nullptr;
}

COLORREF CListCtrl::GetTextColor() const {
    return View(*this) ? View(*this)->textColor : 0;
}
COLORREF CListCtrl::GetTextBkColor() const {
    return View(*this) ? View(*this)->textBkColor : 0;
}
COLORREF CListCtrl::GetBkColor() const {
    return View(*this) ? View(*this)->bkColor : 0;
}

int CListCtrl::GetClientWidth() const {
    return View(*this) ? View(*this)->ClientWidth() : 0;
}

int CListCtrl::InsertColumn(int column, const std::string& heading, int, int width) {
    ReportView* view = View(*this);
    if (!view || column < 0) return -1;
    const int count = view->columnCount();
    // A column past the end is appended: inserting at 9 into 2 columns puts it at 2, and 2 is also
    // what is returned.
    column = std::min(column, count);
    view->setColumnCount(count + 1);
    QTreeWidgetItem* header = view->headerItem();
    // Move the later columns one place right, texts and widths.
    for (int c = count; c > column; --c) {
        header->setText(c, header->text(c - 1));
        view->setColumnWidth(c, view->columnWidth(c - 1));
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            view->topLevelItem(i)->setText(c, view->topLevelItem(i)->text(c - 1));
    }
    header->setText(column, ToQ(heading));
    header->setTextAlignment(column, Qt::AlignLeft | Qt::AlignVCenter);
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        view->topLevelItem(i)->setText(column, QString());
    // With a negative width, the column keeps the width its position already had.
    if (width >= 0) view->setColumnWidth(column, width);
    return column;
}

int CListCtrl::GetColumnCount() const {
    return View(*this) ? View(*this)->columnCount() : 0;
}

int CListCtrl::GetColumnWidth(int column) const {
    ReportView* view = View(*this);
    return view && column >= 0 && column < view->columnCount() ? view->columnWidth(column) : 0;
}

std::string CListCtrl::GetColumnHeading(int column) const {
    ReportView* view = View(*this);
    return view && column >= 0 && column < view->columnCount() ? FromQ(view->headerItem()->text(column)) : "";
}

bool CListCtrl::IsHeaderVisible() const {
    return View(*this) && !View(*this)->isHeaderHidden();
}

int CListCtrl::InsertItem(int index, const std::string& text, int image) {
    ReportView* view = View(*this);
    if (!view || index < 0) return -1;
    // Clamped the same way as columns, so a large index appends the row.
    index = std::min(index, view->topLevelItemCount());
    auto* item = new QTreeWidgetItem();
    item->setText(0, ToQ(text));
    item->setData(0, kImageRole, image);
    // A fresh row's data is 0, so FindItemByData(0) also finds rows never given data.
    item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(0));
    view->insertTopLevelItem(index, item);
    // Done after insertion so the row gets its icon, or blank room for one, and the current text
    // background.
    view->ApplyImage(item);
    return index;
}

bool CListCtrl::SetItemText(int item, int subItem, const std::string& text) {
    ReportView* view = View(*this);
    QTreeWidgetItem* row = Item(view, item);
    // Column 0 can always be written, even before any column is inserted.
    if (!row || subItem < 0 || subItem >= std::max(1, view->columnCount())) return false;
    row->setText(subItem, ToQ(text));
    return true;
}

std::string CListCtrl::GetItemText(int item, int subItem) const {
    QTreeWidgetItem* row = Item(View(*this), item);
    return row && subItem >= 0 ? FromQ(row->text(subItem)) : "";
}

bool CListCtrl::SetItemData(int item, UINT_PTR data) {
    QTreeWidgetItem* row = Item(View(*this), item);
    if (!row) return false;
    row->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
    return true;
}

UINT_PTR CListCtrl::GetItemData(int item) const {
    QTreeWidgetItem* row = Item(View(*this), item);
    return row ? static_cast<UINT_PTR>(row->data(0, kDataRole).toULongLong()) : 0;
}

int CListCtrl::FindItemByData(UINT_PTR data) const {
    ReportView* view = View(*this);
    if (!view) return -1;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        if (static_cast<UINT_PTR>(view->topLevelItem(i)->data(0, kDataRole).toULongLong()) == data) return i;
    return -1;
}

bool CListCtrl::DeleteItem(int item) {
    ReportView* view = View(*this);
    if (!Item(view, item)) return false;
    // Rows after the deleted one move up by one number.
    delete view->takeTopLevelItem(item);
    return true;
}

bool CListCtrl::DeleteAllItems() {
    ReportView* view = View(*this);
    if (view) view->clear();
    return view != nullptr;
}

int CListCtrl::GetItemCount() const {
    return View(*this) ? View(*this)->topLevelItemCount() : 0;
}

int CListCtrl::GetItemImage(int item) const {
    QTreeWidgetItem* row = Item(View(*this), item);
    return row ? row->data(0, kImageRole).toInt() : -1;
}

int CListCtrl::GetItemHeight(int item) const {
    ReportView* view = View(*this);
    QTreeWidgetItem* row = Item(view, item);
    if (!row) return 0;
    view->LayOutNow();
    const int height = view->visualItemRect(row).height();
    // A row not yet given a place has an empty rectangle. The first row's hint stands in, since
    // rows are all the same height.
    return height > 0 ? height : view->sizeHintForRow(0);
}

bool CListCtrl::Scroll(int dy) {
    ReportView* view = View(*this);
    if (!view) return false;
    view->LayOutNow();
    QScrollBar* bar = view->verticalScrollBar();
    // dy is in pixels, because the view scrolls per pixel.
    bar->setValue(bar->value() + dy); // the bar stops at its ends
    return true;
}

bool CListCtrl::IsItemVisible(int item) const {
    ReportView* view = View(*this);
    QTreeWidgetItem* row = Item(view, item);
    if (!row) return false;
    view->LayOutNow();
    const QRect rect = view->visualItemRect(row);
    // Only a row wholly inside the viewport counts; a partly shown row gives false.
    return rect.isValid() && view->viewport()->rect().contains(rect);
}

int CListCtrl::GetScrollPos() const {
    return View(*this) ? View(*this)->verticalScrollBar()->value() : 0;
}

void CListCtrl::ScrollToTop() {
    if (ReportView* view = View(*this)) {
        view->LayOutNow();
        view->verticalScrollBar()->setValue(0);
    }
}
