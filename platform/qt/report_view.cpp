/*
 * Sets a QTreeWidget up as a flat, read-only, unsorted report list, and keeps its three colours
 * and its image list. ApplyImage gives one row its icon and cell backgrounds from these. SetImages
 * and SetColors store new values, then reapply them to every row.
 */
#include "platform/qt/report_view.h"

#include <QHeaderView>

#include "platform/qt/icons.h"

namespace {
QColor ToColor(COLORREF c) {
    // COLORREF keeps red in the low byte, so 0x0000ff is pure red.
    return QColor(int(GetRValue(c)), int(GetGValue(c)), int(GetBValue(c)));
}
} // namespace

ReportView::ReportView(QWidget* parent) : QTreeWidget(parent) {
    // There are no columns until InsertColumn adds them.
    setColumnCount(0);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideRight);
    // Without stretching, the widths set per column stay as set.
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void ReportView::LayOutNow() {
    executeDelayedItemsLayout();
    updateGeometries();
}

int ReportView::ClientWidth() const {
    int width = maximumViewportSize().width();
    // The vertical bar's width is taken off only while the bar shows.
    if (verticalScrollBar()->isVisible()) width -= verticalScrollBar()->width();
    return width;
}

void ReportView::SetImages(const CImageList* images) {
    m_images = images;
    if (images) setIconSize(QSize(images->Width(), images->Height()));
    for (int i = 0; i < topLevelItemCount(); ++i)
        ApplyImage(topLevelItem(i));
}

void ReportView::ApplyImage(QTreeWidgetItem* item) const {
    const int image = item->data(0, kImageRole).toInt();
    // GetIcon yields a resource number; 0 means the row has no picture.
    const HICON icon = m_images ? m_images->GetIcon(image) : 0;
    if (icon) {
        item->setIcon(0, IconForResource(icon));
    } else if (m_images) {
        // A row without a picture keeps the picture's room, so texts line up.
        QPixmap blank(m_images->Width(), m_images->Height());
        blank.fill(Qt::transparent);
        item->setIcon(0, QIcon(blank));
    } else {
        item->setIcon(0, QIcon());
    }
    item->setBackground(0, ToColor(textBkColor));
    for (int c = 0; c < columnCount(); ++c)
        item->setBackground(c, ToColor(textBkColor));
}

void ReportView::SetColors(COLORREF text, COLORREF textBk, COLORREF bk) {
    textColor = text;
    textBkColor = textBk;
    bkColor = bk;
    QPalette p = palette();
    p.setColor(QPalette::Text, ToColor(text));
    // The list's background is bk; textBk is painted per cell in ApplyImage.
    p.setColor(QPalette::Base, ToColor(bk));
    p.setColor(QPalette::AlternateBase, ToColor(bk));
    setPalette(p);
    for (int i = 0; i < topLevelItemCount(); ++i)
        ApplyImage(topLevelItem(i));
}
