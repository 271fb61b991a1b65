#pragma once
// The widget of a report-style list view: rows of text columns with a small
// image in front, scrolled by pixels.
#include <QScrollBar>
#include <QTreeWidget>

#include "platform/controls.h"

class ReportView : public QTreeWidget {
  public:
    explicit ReportView(QWidget* parent);

    // Lays out the rows now rather than at the next event-loop pass, so that
    // scrolling and geometry queries see the rows just added.
    void LayOutNow();
    int ClientWidth() const;
    void SetImages(const CImageList* images);
    void ApplyImage(QTreeWidgetItem* item) const;
    void SetColors(COLORREF text, COLORREF textBk, COLORREF bk);

    COLORREF textColor = 0;
    COLORREF textBkColor = 0xffffff;
    COLORREF bkColor = 0xffffff;

  private:
    const CImageList* m_images = nullptr;
};

// Roles of the values a row keeps beside its texts.
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kDataRole = Qt::UserRole + 2;
