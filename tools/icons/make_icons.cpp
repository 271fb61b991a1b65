// Draws the program's icons and writes them as PNG files into a folder:
//   make_icons <folder>
// The pictures follow what the window needs: application icon, green check,
// red cross, five spinner frames, warning triangle, blue arrow. Run it again
// after changing a picture and commit the PNGs it writes.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cstdio>
#include <functional>

namespace {

using Painter = std::function<void(QPainter&, double)>; // s: picture size in pixels

// Every picture is drawn on a 16-unit grid with u = s / 16, so the same calls serve 16, 32 and 48
// pixels. At 32 pixels u is 2, and the body rectangle spans x 2 to 30.
void DrawApp(QPainter& p, double s) {
    // A gateway seen from the front, with an arrow coming down into it.
    const double u = s / 16.0;
    p.setPen(QPen(QColor(20, 40, 90), 0.8 * u));
    p.setBrush(QColor(7, 72, 136));
    p.drawRoundedRect(QRectF(1 * u, 8 * u, 14 * u, 6.5 * u), 1.5 * u, 1.5 * u);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 230, 120));
    // Three green dots at x 3.5, 5.7 and 7.9 units sit along the lower part of the body.
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF((3.5 + 2.2 * i) * u, 12.2 * u), 0.8 * u, 0.8 * u);
    p.setBrush(QColor(255, 150, 20));
    QPolygonF arrow;
    // Seven points make a shaft 3 units wide from the top, which widens at y 4 into a head. The
    // head's tip at y 8.2 just reaches the body's top edge at y 8.
    arrow << QPointF(6.5 * u, 0.5 * u) << QPointF(9.5 * u, 0.5 * u) << QPointF(9.5 * u, 4 * u)
          << QPointF(12 * u, 4 * u) << QPointF(8 * u, 8.2 * u) << QPointF(4 * u, 4 * u)
          << QPointF(6.5 * u, 4 * u);
    p.drawPolygon(arrow);
}

void DrawCheck(QPainter& p, double s) {
    const double u = s / 16.0;
    // Round caps and joins keep the thick stroke's ends and its bend smooth at 16 pixels.
    QPen pen(QColor(20, 150, 40), 2.6 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    QPainterPath path;
    path.moveTo(2.5 * u, 8.5 * u);
    path.lineTo(6.5 * u, 12.5 * u);
    path.lineTo(13.5 * u, 3.5 * u);
    p.drawPath(path);
}

void DrawCross(QPainter& p, double s) {
    const double u = s / 16.0;
    // Two diagonals running from 3.5 to 12.5 units cross at the centre (8, 8).
    p.setPen(QPen(QColor(210, 30, 30), 2.8 * u, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3.5 * u, 3.5 * u), QPointF(12.5 * u, 12.5 * u));
    p.drawLine(QPointF(12.5 * u, 3.5 * u), QPointF(3.5 * u, 12.5 * u));
}

Painter Spinner(int frame) {
    // Captures frame by value so each of the five Painter objects draws its own step.
    return [frame](QPainter& p, double s) {
        const double u = s / 16.0;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(7, 72, 136));
        p.drawRoundedRect(QRectF(0, 0, s, s), 2 * u, 2 * u);
        // Orange ring with a gap of 72 degrees that moves on by a fifth of a
        // turn per frame (Qt angles: counter-clockwise, in 1/16 degree).
        p.setPen(QPen(QColor(255, 150, 20), 2.4 * u, Qt::SolidLine, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        // Each frame moves the start 72 degrees clockwise, so frames 0 to 4 make a full turn;
        // frame 1 gives gapStart 18.
        const int gapStart = 90 - frame * 72;
        // For frame 1 the arc starts at (18 - 288) * 16, which is -270 degrees, and runs 268
        // degrees (4288 sixteenths) counter-clockwise.
        p.drawArc(QRectF(3 * u, 3 * u, 10 * u, 10 * u), (gapStart - 288) * 16, 288 * 16 - 16 * 20);
    };
}

void DrawWarning(QPainter& p, double s) {
    const double u = s / 16.0;
    QPolygonF tri;
    tri << QPointF(8 * u, 0.8 * u) << QPointF(15.4 * u, 14.8 * u) << QPointF(0.6 * u, 14.8 * u);
    p.setPen(QPen(QColor(90, 70, 0), 0.8 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 215, 0));
    p.drawPolygon(tri);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 20, 20));
    QPolygonF bar;
    // The bar tapers from 2 units wide at y 5 to 1 unit at y 10.5, and the dot below it completes
    // the exclamation mark.
    bar << QPointF(7 * u, 5 * u) << QPointF(9 * u, 5 * u) << QPointF(8.5 * u, 10.5 * u)
        << QPointF(7.5 * u, 10.5 * u);
    p.drawPolygon(bar);
    p.drawEllipse(QPointF(8 * u, 12.6 * u), 1.1 * u, 1.1 * u);
}

void DrawArrow(QPainter& p, double s) {
    const double u = s / 16.0;
    p.setPen(QPen(QColor(10, 50, 120), 0.6 * u));
    p.setBrush(QColor(30, 110, 220));
    QPolygonF arrow;
    // The shaft is 4 units high and runs from x 1.5 to 8, then the head spans y 2.5 to 13.5 and
    // points right to x 14.5.
    arrow << QPointF(1.5 * u, 6 * u) << QPointF(8 * u, 6 * u) << QPointF(8 * u, 2.5 * u)
          << QPointF(14.5 * u, 8 * u) << QPointF(8 * u, 13.5 * u) << QPointF(8 * u, 10 * u)
          << QPointF(1.5 * u, 10 * u);
    p.drawPolygon(arrow);
}

bool Write(const QString& folder, int number, int size, const Painter& paint) {
    // Premultiplied ARGB is filled with transparent, so only the drawn shapes are opaque in the
    // PNG.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p, size);
    // Painting is ended before the image is saved, so every stroke is in the file.
    p.end();
    // The file is named from the icon number and size: number 4 at 32 pixels in folder out gives
    // out/4_32.png.
    const QString path = QStringLiteral("%1/%2_%3.png").arg(folder).arg(number).arg(size);
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Creates the folder and any missing parents; a failure here shows up as write errors below.
    QDir().mkpath(folder);
    struct Icon {
        int number;
        std::vector<int> sizes;
        Painter paint;
    };
    // Icons 4 and 14 come in three sizes and the rest only in 16 pixels, making 14 files in all.
    const std::vector<Icon> icons = {
        {4, {16, 32, 48}, DrawApp}, {7, {16}, DrawCheck},   {8, {16}, DrawCross},
        {9, {16}, Spinner(0)},      {10, {16}, Spinner(1)}, {11, {16}, Spinner(2)},
        {12, {16}, Spinner(3)},     {13, {16}, Spinner(4)}, {14, {16, 32, 48}, DrawWarning},
        {15, {16}, DrawArrow},
    };
    bool ok = true;
    for (const Icon& icon : icons)
        for (int size : icon.sizes)
            ok = Write(folder, icon.number, size, icon.paint) && ok;
    return ok ? 0 : 1;
}
