/*
 * Turns one dialog-template control into a Qt widget. CreateControl picks a maker by kind, then
 * applies what every control shares: the id property, an object name of the form control<id>, a
 * focus policy from TabStop, and the geometry converted from dialog units. CDialog relies on that
 * object name to find controls again for tab order, first focus and DDX_Control.
 */
#include "platform/qt/control_factory.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

#include "platform/qt/icons.h"
#include "platform/qt/report_view.h"
#include "platform/qt/wnd_impl.h"

namespace {
using namespace ControlStyle;

QWidget* MakeButton(const ControlTemplate& c, QWidget* parent, const std::function<void(int)>& onClick) {
    auto* button = new QPushButton(ToQ(c.text), parent);
    // Enter is the dialog's business (DialogWidget), not the button's.
    button->setAutoDefault(false);
    // The default look comes from the template style. Which button Enter fires is tracked
    // separately by DialogWidget.
    button->setDefault((c.style & DefaultButton) != 0);
    const int id = c.id;
    // The id is captured by value so the click reports the template id. Using the button as
    // context ends the connection together with the button.
    QObject::connect(button, &QPushButton::clicked, button, [onClick, id] { onClick(id); });
    return button;
}

QWidget* MakeStaticText(const ControlTemplate& c, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(((c.style & Centre) ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    label->setText(ToQ(c.text));
    return label;
}

QWidget* MakeStaticIcon(const ControlTemplate& c, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The resource number is kept on the label as a property even when it is zero and no pixmap is
    // set.
    label->setProperty("tavrinIcon", c.icon);
    // A static icon shows its icon at the system's large size.
    if (c.icon) label->setPixmap(PixmapForResource(c.icon, 32));
    return label;
}

QWidget* MakeListView(const ControlTemplate& c, QWidget* parent) {
    auto* view = new ReportView(parent);
    view->setHeaderHidden((c.style & NoColumnHeader) != 0);
    view->setSelectionMode((c.style & SingleSelection) ? QAbstractItemView::SingleSelection
                                                       : QAbstractItemView::ExtendedSelection);
    // Any of the three border styles gives a styled frame. Only ClientEdge also makes it sunken.
    view->setFrameShape((c.style & (Border | ClientEdge | DialogFrame)) ? QFrame::StyledPanel
                                                                        : QFrame::NoFrame);
    view->setFrameShadow((c.style & ClientEdge) ? QFrame::Sunken : QFrame::Plain);
    return view;
}

} // namespace

QWidget* CreateControl(const ControlTemplate& c, const DialogUnits& units, QWidget* parent,
                       const std::function<void(int)>& onClick) {
    QWidget* widget = nullptr;
    switch (c.kind) {
    case ControlKind::PushButton:
        widget = MakeButton(c, parent, onClick);
        break;
    case ControlKind::StaticText:
        widget = MakeStaticText(c, parent);
        break;
    case ControlKind::StaticIcon:
        widget = MakeStaticIcon(c, parent);
        break;
    case ControlKind::ListView:
        widget = MakeListView(c, parent);
        break;
    }
    // c.kind must be one of the four kinds handled above, because widget is used without a null
    // check from here on.
    widget->setProperty(kControlIdProperty, c.id);
    widget->setObjectName(QStringLiteral("control%1").arg(c.id));
    widget->setFocusPolicy((c.style & TabStop) ? Qt::StrongFocus : Qt::NoFocus);
    // Example: with baseX 6 and baseY 13, x 7 becomes (7*6+2)/4 = 11 pixels and cy 14 becomes
    // (14*13+4)/8 = 23 pixels.
    widget->setGeometry(units.X(c.x), units.Y(c.y), units.X(c.cx), units.Y(c.cy));
    return widget;
}
