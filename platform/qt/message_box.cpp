/*
 * Shows message boxes in one of two ways. When a responder is set, it answers without any window;
 * otherwise a modal QMessageBox is shown. The MB_ type bits choose the icon and buttons, and the
 * button pressed comes back as an ID answer.
 */
#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/qt/wnd_impl.h"
#include "platform/win_app.h"
#include "platform/wnd.h"

namespace {

MessageBoxResponder& Responder() {
    static MessageBoxResponder responder;
    return responder;
}

QMessageBox::Icon IconOf(unsigned type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

int ShowBox(const MessageBoxRequest& request, QWidget* parent) {
    QMessageBox box(IconOf(request.type), ToQ(request.caption), ToQ(request.text), QMessageBox::NoButton,
                    parent);
    // Plain text, so markup-like characters in the message show as written.
    box.setTextFormat(Qt::PlainText);
    switch (request.type & MB_TYPEMASK) {
    case MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Cancel:
        return IDCANCEL;
    default:
        // A box closed without Yes, No or Cancel counts as No for a yes/no box and as OK
        // otherwise.
        return (request.type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
    }
}

int Show(const MessageBoxRequest& request, CWnd* owner) {
    if (Responder()) return Responder()(request);
    QWidget* parent = owner && owner->Impl() ? owner->Impl()->widget.data() : nullptr;
    // A hidden owner is dropped, and the box gets no parent.
    if (parent && !parent->isVisible()) parent = nullptr;
    return ShowBox(request, parent);
}

} // namespace

void SetMessageBoxResponder(MessageBoxResponder responder) {
    Responder() = std::move(responder);
}

int AfxMessageBox(const std::string& text, unsigned type) {
    if ((type & MB_ICONMASK) == 0) {
        const unsigned buttons = type & MB_TYPEMASK;
        // A box given no icon gets one by its buttons: MB_YESNO (0x4) becomes 0x24 with the
        // question mark, and MB_OK becomes 0x30 with the exclamation mark.
        type |= buttons == MB_YESNO ? MB_ICONQUESTION : MB_ICONEXCLAMATION;
    }
    return Show({text, AfxGetAppName(), type}, AfxGetMainWnd());
}

int MessageBox(CWnd* owner, const std::string& text, const std::string& caption, unsigned type) {
    return Show({text, caption, type}, owner);
}
