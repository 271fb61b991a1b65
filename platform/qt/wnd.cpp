/*
 * Backs CWnd with a widget held in WndImpl, together with timers keyed by id and an alive flag.
 * Timer handlers and posted closes capture only a weak copy of that flag. They call back into the
 * CWnd only while the flag has not expired, so nothing runs on a destroyed window. Destruction
 * stops the timers before the owned widget is deleted. The main window is a plain global, which
 * the destructor clears when it points at the window going away.
 */
#include "platform/wnd.h"

#include <QWidget>

#include "platform/controls.h"
#include "platform/qt/font_access.h"
#include "platform/qt/wnd_impl.h"

namespace {
CWnd* g_mainWnd = nullptr;
}

CWnd* AfxGetMainWnd() {
    return g_mainWnd;
}
void AfxSetMainWnd(CWnd* wnd) {
    g_mainWnd = wnd;
}

void WndImpl::StopTimers() {
    for (auto& [id, timer] : timers) {
        // Null when the timer was already deleted along with its widget.
        if (!timer) continue;
        timer->stop();
        timer->deleteLater(); // may be the timer whose handler runs now
    }
    timers.clear();
}

CWnd::CWnd() : m_impl(std::make_unique<WndImpl>(this)) {}

CWnd::~CWnd() {
    if (g_mainWnd == this) g_mainWnd = nullptr;
    // After this body m_impl is freed, and the weak copies of the alive flag expire.
    DestroyWindow();
}

bool CWnd::CreateHidden(CWnd* parent, const std::string& name) {
    // Also false when this window already has a widget.
    if (!parent || !parent->m_impl->widget || m_impl->widget) return false;
    auto* widget = new QWidget(parent->m_impl->widget);
    widget->setObjectName(ToQ(name));
    widget->setGeometry(0, 0, 0, 0);
    widget->hide();
    m_impl->widget = widget;
    m_impl->ownsWidget = true;
    return true;
}

void CWnd::DestroyWindow() {
    m_impl->StopTimers();
    // Only a widget this window made is deleted; a borrowed one is just forgotten.
    if (m_impl->ownsWidget && m_impl->widget) delete m_impl->widget.data();
    m_impl->widget = nullptr;
    m_impl->ownsWidget = false;
}

bool CWnd::IsWindow() const {
    return !m_impl->widget.isNull();
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, unsigned ms) {
    QWidget* widget = m_impl->widget;
    if (!widget) return 0;
    // Creates an empty entry for a new id, which is filled just below.
    QPointer<QTimer>& timer = m_impl->timers[id];
    if (!timer) {
        // A child of the widget: it stops when the window is destroyed.
        timer = new QTimer(widget);
        timer->setTimerType(Qt::PreciseTimer);
        std::weak_ptr<bool> alive = m_impl->alive;
        // The widget is the context, so the connection ends with the widget.
        QObject::connect(timer, &QTimer::timeout, widget, [this, alive, id] {
            if (!alive.expired()) OnTimer(id);
        });
    }
    // For a timer that is already running, this restarts it with the new period.
    timer->start(static_cast<int>(ms));
    return id;
}

bool CWnd::KillTimer(UINT_PTR id) {
    const auto it = m_impl->timers.find(id);
    if (it == m_impl->timers.end()) return false;
    QPointer<QTimer> timer = it->second;
    m_impl->timers.erase(it);
    // The entry is gone either way; false when the timer had already died with its widget.
    if (!timer) return false;
    timer->stop();
    timer->deleteLater(); // the handler of this very timer may be running
    return true;
}

void CWnd::OnTimer(UINT_PTR) {}

bool CWnd::HasTimer(UINT_PTR id) const {
    const auto it = m_impl->timers.find(id);
    return it != m_impl->timers.end() && it->second && it->second->isActive();
}

unsigned CWnd::TimerPeriod(UINT_PTR id) const {
    return HasTimer(id) ? static_cast<unsigned>(m_impl->timers.at(id)->interval()) : 0;
}

void CWnd::PostClose() {
    QWidget* widget = m_impl->widget;
    if (!widget) return;
    std::weak_ptr<bool> alive = m_impl->alive;
    // The call is queued on the widget, so it runs only if the widget still exists when the loop
    // comes back.
    QMetaObject::invokeMethod(
        widget,
        [this, alive] {
            if (!alive.expired()) OnClose();
        },
        Qt::QueuedConnection);
}

void CWnd::OnClose() {}

void CWnd::SetWindowText(const std::string& text) {
    QWidget* widget = m_impl->widget;
    if (!widget) return;
    // A top-level window shows the text as its title. Any other widget gets a "text" property: its
    // own where it has one, otherwise a dynamic one that GetWindowText reads back.
    if (widget->isWindow()) {
        widget->setWindowTitle(ToQ(text));
        return;
    }
    // Controls keep their own text property (label, button).
    widget->setProperty("text", ToQ(text));
}

std::string CWnd::GetWindowText() const {
    QWidget* widget = m_impl->widget;
    if (!widget) return "";
    if (widget->isWindow()) return FromQ(widget->windowTitle());
    return FromQ(widget->property("text").toString());
}

void CWnd::ShowWindow(int cmd) {
    // Any command other than SW_HIDE shows the window.
    if (m_impl->widget) m_impl->widget->setVisible(cmd != SW_HIDE);
}

bool CWnd::IsWindowVisible() const {
    return m_impl->widget && m_impl->widget->isVisible();
}

void CWnd::EnableWindow(bool enable) {
    if (m_impl->widget) m_impl->widget->setEnabled(enable);
}

bool CWnd::IsWindowEnabled() const {
    return m_impl->widget && m_impl->widget->isEnabled();
}

void CWnd::SetFocus() {
    if (m_impl->widget) m_impl->widget->setFocus(Qt::OtherFocusReason);
}

// The focus within the window: the control that keys go to once it is active.
bool CWnd::HasFocus() const {
    QWidget* widget = m_impl->widget;
    return widget && widget->window()->focusWidget() == widget;
}

void CWnd::SetFont(CFont* font, bool redraw) {
    QWidget* widget = m_impl->widget;
    if (!widget || !font || !font->IsCreated()) return;
    widget->setFont(FontAccess::ToQFont(*font));
    if (redraw) widget->update();
}

int CWnd::GetDlgCtrlID() const {
    // 0 when the widget carries no id.
    return m_impl->widget ? m_impl->widget->property(kControlIdProperty).toInt() : 0;
}

bool CWnd::GrabToPng(const std::string& path) const {
    QWidget* widget = m_impl->widget;
    return widget && widget->grab().save(ToQ(path), "PNG");
}
