/*
 * Routes Enter, Escape, the close box and reject into the owning CDialog's command handlers,
 * instead of letting QDialog close itself.
 */
#include "platform/qt/dialog_widget.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

#include "platform/dialog.h"
#include "platform/qt/wnd_impl.h"

DialogWidget::DialogWidget(CDialog* owner, std::weak_ptr<bool> alive)
    : m_owner(owner), m_alive(std::move(alive)) {}

void DialogWidget::PressEnter() {
    // A focused, enabled push button wins over the default button and reports its own control id.
    if (auto* focused = qobject_cast<QPushButton*>(focusWidget()); focused && focused->isEnabled()) {
        m_owner->OnCommand(focused->property(kControlIdProperty).toInt());
        return;
    }
    if (m_defaultId == 0) {
        m_owner->OnCommand(IDOK);
        return;
    }
    // If the default id matches no button, or only a disabled one, Enter does nothing.
    for (auto* button : findChildren<QPushButton*>()) {
        if (button->property(kControlIdProperty).toInt() != m_defaultId) continue;
        if (button->isEnabled()) m_owner->OnCommand(m_defaultId);
        return;
    }
}

void DialogWidget::PressEscape() {
    m_owner->OnCommand(IDCANCEL);
}

void DialogWidget::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        PressEnter();
        return;
    case Qt::Key_Escape:
        PressEscape();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void DialogWidget::closeEvent(QCloseEvent* event) {
    // The window decides itself whether it ends (it may ask first).
    event->ignore();
    // The token keeps a close event from reaching a CDialog that is already destroyed.
    if (!m_alive.expired()) m_owner->OnClose();
}

// Routing reject to Cancel makes every path that would reject the dialog go through the CDialog.
void DialogWidget::reject() {
    if (!m_alive.expired()) m_owner->OnCommand(IDCANCEL);
}
