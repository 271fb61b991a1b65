#include "platform/qt/event_dispatcher.h"

#include <QByteArray>
#include <QtGlobal>

void UseUnixEventDispatcher() {
    // A user who asks for one dispatcher or the other keeps the choice.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
}
