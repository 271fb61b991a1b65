#pragma once
#include <QFont>

#include "platform/controls.h"

// The toolkit font of a CFont.
struct FontAccess {
    static QFont ToQFont(const CFont& font);
};
