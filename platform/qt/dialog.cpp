/*
 * Runs a CDialog on a DialogWidget. Build makes the widget from the template, calls OnCreate, adds
 * the controls, chains their tab order in template order and then calls OnInitDialog. Create shows
 * the result modeless, while DoModal runs it in the widget's own exec loop. EndDialog records the
 * result and finishes the widget, and the shared alive token lets late clicks arrive without
 * touching a destroyed CDialog.
 */
#include "platform/dialog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "platform/qt/control_factory.h"
#include "platform/qt/dialog_widget.h"
#include "platform/qt/icons.h"
#include "platform/qt/wnd_impl.h"

namespace {

DialogWidget* WidgetOf(const CWnd& wnd) {
    // Gives null once the widget is gone. The cast relies on this dialog's widget being the
    // DialogWidget made by Build.
    return static_cast<DialogWidget*>(wnd.Impl()->widget.data());
}

QFont DialogFont(const DialogTemplate& t) {
    QFont font(ToQ(t.fontName), t.fontPoints);
    return font;
}

} // namespace

CDialog::CDialog(const DialogTemplate& dialogTemplate) : m_template(dialogTemplate) {}

CDialog::~CDialog() {
    DestroyWindow();
}

bool CDialog::Build() {
    // Building again while a window exists fails, so one dialog never carries two widgets.
    if (IsWindow()) return false;
    // Reset here so that an EndDialog from an earlier run does not end this run at once.
    m_ended = false;
    m_endResult = 0;
    auto* widget = new DialogWidget(this, m_impl->alive);
    widget->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           (m_template.minimizeBox ? Qt::WindowMinimizeButtonHint : Qt::WindowType(0)));
    widget->setFont(DialogFont(m_template));
    widget->setWindowTitle(ToQ(m_template.caption));
    // Units are measured after setFont, so the fixed size and every control use the template
    // font's metrics.
    const DialogUnits units = DialogUnits::ForFont(widget->font());
    widget->setFixedSize(units.X(m_template.cx), units.Y(m_template.cy));
    m_impl->widget = widget;
    m_impl->ownsWidget = true;

    // Returning -1 from OnCreate aborts before any control exists and destroys the half-built
    // widget.
    if (OnCreate() == -1) {
        DestroyWindow();
        return false;
    }
    std::weak_ptr<bool> alive = m_impl->alive;
    // Each click checks the token first, so a click delivered after the dialog is destroyed does
    // nothing.
    const auto onClick = [this, alive](int id) {
        if (!alive.expired()) OnCommand(id);
    };
    for (const ControlTemplate& control : m_template.controls) {
        CreateControl(control, units, widget, onClick);
        // When several controls carry DefaultButton, the last one in the template becomes the
        // Enter target.
        if (control.style & ControlStyle::DefaultButton) widget->SetDefaultButton(control.id);
    }
    QWidget* previous = nullptr;
    for (const ControlTemplate& control : m_template.controls) {
        auto* w = widget->findChild<QWidget*>(QStringLiteral("control%1").arg(control.id));
        if (!w) continue;
        // Tab order follows the order of controls in the template, not their positions on screen.
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
    // True from OnInitDialog: the first control in tab order gets the focus.
    if (OnInitDialog()) {
        for (const ControlTemplate& control : m_template.controls) {
            if (!(control.style & ControlStyle::TabStop)) continue;
            auto* w = widget->findChild<QWidget*>(QStringLiteral("control%1").arg(control.id));
            // Disabled controls are skipped. If none qualifies, no focus is set here.
            if (w && w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    // OnInitDialog may have destroyed the window, and then Build reports failure.
    return IsWindow();
}

bool CDialog::Create() {
    if (!Build()) return false;
    // A dialog ended during OnCreate or OnInitDialog is never shown.
    if (!m_ended) m_impl->widget->show();
    return true;
}

int CDialog::DoModal() {
    if (!Build()) return -1;
    // If EndDialog already ran during Build, exec is skipped and the recorded result is returned
    // directly.
    if (!m_ended) {
        m_inModalLoop = true;
        WidgetOf(*this)->exec();
        m_inModalLoop = false;
    }
    // The result is read before the widget is destroyed.
    const int result = m_endResult;
    DestroyAfterRun();
    return result;
}

void CDialog::DestroyAfterRun() {
    DestroyWindow();
}

void CDialog::EndDialog(int result) {
    m_ended = true;
    m_endResult = result;
    // done leaves exec when the dialog is modal, and hides the widget when it is modeless.
    if (DialogWidget* widget = WidgetOf(*this)) widget->done(result);
}

int CDialog::OnCreate() {
    return 0;
}

bool CDialog::OnInitDialog() {
    DoDataExchange();
    return true;
}

void CDialog::DoDataExchange() {}

void CDialog::OnOK() {
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::OnCommand(int controlId) {
    if (controlId == IDOK) OnOK();
    // Both checks run. Any other id does nothing here.
    if (controlId == IDCANCEL) OnCancel();
}

void CDialog::OnClose() {
    // The close box goes through the Cancel command, so an override of OnCancel or OnCommand also
    // governs closing.
    OnCommand(IDCANCEL);
}

bool CDialog::DDX_Control(int controlId, CWnd& control) {
    QWidget* widget = m_impl->widget;
    if (!widget) return false;
    auto* child = widget->findChild<QWidget*>(QStringLiteral("control%1").arg(controlId));
    if (!child) return false;
    // The control only borrows the child: with ownsWidget false, the dialog's widget keeps the
    // child's lifetime.
    control.Impl()->widget = child;
    control.Impl()->ownsWidget = false;
    return true;
}

void CDialog::CenterWindow() {
    QWidget* widget = m_impl->widget;
    if (!widget) return;
    QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The frame size counts the decorations only once the window is shown. Before that, the plain
    // widget size is used.
    const QSize size =
        widget->frameSize().isValid() && widget->isVisible() ? widget->frameSize() : widget->size();
    // Example: on a 1920x1080 area at 0,0, a 400x300 window moves to 760,390.
    widget->move(area.x() + (area.width() - size.width()) / 2,
                 area.y() + (area.height() - size.height()) / 2);
}

void CDialog::SetIcon(HICON icon, bool) {
    if (m_impl->widget && icon) m_impl->widget->setWindowIcon(IconForResource(icon));
}

int CDialog::DialogUnitsToPixelsX(int du) const {
    return m_impl->widget ? DialogUnits::ForFont(m_impl->widget->font()).X(du) : 0;
}

int CDialog::DialogUnitsToPixelsY(int du) const {
    return m_impl->widget ? DialogUnits::ForFont(m_impl->widget->font()).Y(du) : 0;
}

void CDialog::SimulateKey(int qtKey) {
    QWidget* widget = m_impl->widget;
    if (!widget) return;
    // Delivered as the toolkit delivers a key: to the focused control first,
    // on to the dialog when the control leaves it.
    QWidget* target = widget->focusWidget() ? widget->focusWidget() : widget;
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    // sendEvent delivers the event synchronously, so the key has taken effect when this returns.
    QCoreApplication::sendEvent(target, &press);
}
