/*
 * Gives controls tooltips whose texts come from the string catalogue. The control keeps a map from
 * widget to string number. Create makes one event filter, which answers tooltip requests from any
 * watched widget through TextOf. AddTool fails until Create has run, and Activate switches all
 * tips on or off at once.
 */
#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <map>

#include "platform/controls.h"
#include "platform/qt/wnd_impl.h"
#include "res/text_catalogue.h"

namespace {

// Shows a control's tip when the toolkit asks for one over it.
class TipFilter : public QObject {
  public:
    explicit TipFilter(std::function<QString(QWidget*)> textOf) : m_textOf(std::move(textOf)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        const QString text = widget ? m_textOf(widget) : QString();
        // With no text the event passes on, so the toolkit's own tip handling applies.
        if (text.isEmpty()) return false;
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, widget);
        return true;
    }

  private:
    std::function<QString(QWidget*)> m_textOf;
};

} // namespace

struct CToolTipCtrl::Impl {
    QPointer<QWidget> parent;
    bool active = false;
    std::map<QWidget*, unsigned> tools;
    // Owned here; its function points back at this Impl, which lives as long as the filter does.
    std::unique_ptr<TipFilter> filter;

    QString TextOf(QWidget* widget) const {
        const auto it = tools.find(widget);
        // Inactive or unknown widgets get an empty text, so the filter lets the event pass.
        if (!active || it == tools.end()) return QString();
        const char* text = CatalogueText(it->second);
        return text ? QString::fromUtf8(text) : QString();
    }
};

CToolTipCtrl::CToolTipCtrl() : m_impl(std::make_unique<Impl>()) {}

// The filter leaves the controls it watches when it is deleted.
CToolTipCtrl::~CToolTipCtrl() = default;

bool CToolTipCtrl::Create(CWnd* parent, unsigned) {
    if (!parent || !parent->Impl()->widget) return false;
    m_impl->parent = parent->Impl()->widget;
    // A second Create forgets earlier tools and replaces the filter.
    m_impl->tools.clear();
    Impl* impl = m_impl.get();
    m_impl->filter = std::make_unique<TipFilter>([impl](QWidget* w) { return impl->TextOf(w); });
    return true;
}

void CToolTipCtrl::Activate(bool active) {
    m_impl->active = active;
}

bool CToolTipCtrl::AddTool(CWnd* control, unsigned stringNumber) {
    QWidget* widget = control ? control->Impl()->widget.data() : nullptr;
    if (!widget || !m_impl->filter) return false;
    m_impl->tools[widget] = stringNumber;
    widget->installEventFilter(m_impl->filter.get());
    // A list view asks its scrolled area, not itself.
    if (auto* area = widget->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"))) {
        m_impl->tools[area] = stringNumber;
        area->installEventFilter(m_impl->filter.get());
    }
    return true;
}

std::string CToolTipCtrl::GetToolText(const CWnd* control) const {
    QWidget* widget = control ? control->Impl()->widget.data() : nullptr;
    return widget ? FromQ(m_impl->TextOf(widget)) : "";
}
