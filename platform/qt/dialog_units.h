#pragma once
#include <QFont>

// Base units of a dialog font, as Windows derives them: the average width of
// the alphabet and the line height. A dialog unit is a quarter of the first
// horizontally and an eighth of the second vertically.
struct DialogUnits {
    int baseX;
    int baseY;
    static DialogUnits ForFont(const QFont& font);
    int X(int du) const { return (du * baseX + 2) / 4; }
    int Y(int du) const { return (du * baseY + 4) / 8; }
};
