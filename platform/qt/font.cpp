/*
 * Stores the CreateFont arguments in the CFont and turns them into a QFont on demand, starting
 * from the application font.
 */
#include <QApplication>
#include <QFontMetrics>

#include "platform/controls.h"
#include "platform/qt/font_access.h"
#include "platform/qt/wnd_impl.h"

bool CFont::CreateFont(int height, int, int, int, int weight, bool italic, bool underline, bool strikeOut,
                       const std::string& faceName) {
    m_height = height;
    m_weight = weight;
    m_italic = italic;
    m_underline = underline;
    m_strikeOut = strikeOut;
    m_face = faceName;
    m_created = true;
    return true;
}

QFont FontAccess::ToQFont(const CFont& font) {
    QFont f = QApplication::font();
    if (!font.m_face.empty()) f.setFamily(ToQ(font.m_face));
    f.setItalic(font.m_italic);
    f.setUnderline(font.m_underline);
    f.setStrikeOut(font.m_strikeOut);
    // Weight has only two values here: 700 or more is bold, and anything else is normal.
    f.setWeight(font.m_weight >= 700 ? QFont::Bold : QFont::Normal);
    if (font.m_height != 0) {
        // A positive height is the whole character cell, as line height:
        // shrink the pixel size until the cell fits it.
        const int cell = font.m_height < 0 ? -font.m_height : font.m_height;
        f.setPixelSize(cell);
        const int got = QFontMetrics(f).height();
        // Example: height 16 whose metrics give a 19-pixel line becomes pixel size 16*16/19 = 13.
        // A negative height is used as the pixel size unchanged.
        if (font.m_height > 0 && got > cell) f.setPixelSize(std::max(1, cell * cell / got));
    }
    return f;
}
