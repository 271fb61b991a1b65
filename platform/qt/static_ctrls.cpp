/*
 * Gives buttons and static controls their toolkit behaviour. When the widget is not of the
 * expected kind, each call does nothing or returns the neutral value.
 */
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include "platform/controls.h"
#include "platform/qt/icons.h"
#include "platform/qt/wnd_impl.h"

void CButton::Click() {
    if (auto* button = qobject_cast<QPushButton*>(m_impl->widget.data())) button->click();
}

void CStatic::SetIcon(HICON icon) {
    auto* label = qobject_cast<QLabel*>(m_impl->widget.data());
    if (!label) return;
    // The number is kept on the label, since a pixmap cannot give it back to GetIcon.
    label->setProperty("tavrinIcon", icon);
    label->setPixmap(icon ? PixmapForResource(icon, 32) : QPixmap());
}

HICON CStatic::GetIcon() const {
    auto* label = qobject_cast<QLabel*>(m_impl->widget.data());
    return label ? label->property("tavrinIcon").toInt() : 0;
}

bool CStatic::TextFits() const {
    auto* label = qobject_cast<QLabel*>(m_impl->widget.data());
    if (!label) return false;
    const QRect room = label->contentsRect();
    const QRect needed = QFontMetrics(label->font())
                             .boundingRect(QRect(0, 0, room.width(), 100000),
                                           int(label->alignment()) | Qt::TextWordWrap, label->text());
    return needed.width() <= room.width() && needed.height() <= room.height();
}
