#pragma once
// What a CWnd holds of the toolkit: its widget and its timers.
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <map>
#include <memory>
#include <string>

#include "platform/win_types.h"

class CWnd;

struct WndImpl {
    explicit WndImpl(CWnd* o) : owner(o) {}
    CWnd* owner;
    QPointer<QWidget> widget;
    bool ownsWidget = false;
    std::map<UINT_PTR, QPointer<QTimer>> timers;
    // Reset when the CWnd goes; every queued call checks it first.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    void StopTimers();
};

inline QString ToQ(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string FromQ(const QString& s) {
    return s.toUtf8().toStdString();
}

// Property that carries a control's id on its widget.
inline constexpr const char* kControlIdProperty = "tavrinControlId";
