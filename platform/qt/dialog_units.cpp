/*
 * Measures a font's dialog base units from its alphabet width and line height.
 */
#include "platform/qt/dialog_units.h"

#include <QFontMetrics>

DialogUnits DialogUnits::ForFont(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabet =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Example: an alphabet 338 pixels wide gives (338/26+1)/2 = 7.
    return DialogUnits{(alphabet / 26 + 1) / 2, metrics.height()};
}
