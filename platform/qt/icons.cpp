/*
 * Maps icon resource numbers to PNG files under :/icons named number_size, at 16, 32 and 48
 * pixels. Image lists are kept as plain vectors of those numbers.
 */
#include "platform/qt/icons.h"

#include <QFile>

#include "platform/controls.h"

QIcon IconForResource(int number) {
    QIcon icon;
    for (int size : {16, 32, 48}) {
        const QString path = QStringLiteral(":/icons/%1_%2.png").arg(number).arg(size);
        // Missing sizes are skipped. If no size is found, the icon stays null.
        if (QFile::exists(path)) icon.addFile(path, QSize(size, size));
    }
    return icon;
}

QPixmap PixmapForResource(int number, int size) {
    return IconForResource(number).pixmap(QSize(size, size));
}

HICON LoadIcon(int resourceNumber) {
    // The handle is the resource number itself, and 0 means no file was found.
    return IconForResource(resourceNumber).isNull() ? 0 : resourceNumber;
}

bool CImageList::Create(int cx, int cy, unsigned, int initial, int) {
    m_cx = cx;
    m_cy = cy;
    m_icons.clear();
    m_icons.reserve(static_cast<size_t>(std::max(initial, 0)));
    return true;
}

int CImageList::Add(HICON icon) {
    // Handle 0 is refused here and in Replace, so a list never holds 0, and GetIcon's 0 always
    // means an index out of range.
    if (icon == 0) return -1;
    m_icons.push_back(icon);
    return static_cast<int>(m_icons.size()) - 1;
}

bool CImageList::Replace(int index, HICON icon) {
    if (icon == 0 || index < 0 || index >= GetImageCount()) return false;
    m_icons[static_cast<size_t>(index)] = icon;
    return true;
}

HICON CImageList::GetIcon(int index) const {
    return index < 0 || index >= GetImageCount() ? 0 : m_icons[static_cast<size_t>(index)];
}
