/*
 * Draws the main window's small pictures with QPainter instead of loading image files. Each public
 * method follows the same steps: NewPixmap makes a clear square canvas, antialiasing is switched
 * on, and shapes are placed at fractions of the size so one drawing scales to any size. DrawFigure
 * is the shared head-and-shoulders shape used by Person and Group. Badged draws over a copy of a
 * finished picture, and Theme takes its icon from the desktop theme or the style.
 */
#include "app/CMainIcons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kMaleColour(0x2f, 0x6d, 0xb5);
const QColor kFemaleColour(0xc0, 0x4a, 0x6e);
const QColor kGroupColour(0x3c, 0x8d, 0x5a);

// A standing figure: head and shoulders.
void DrawFigure(QPainter& painter, const QRectF& box, const QColor& colour) {
    // The outline is a darker shade of the fill colour, so every figure's edge matches its body.
    painter.setPen(colour.darker(140));
    painter.setBrush(colour);
    // The head is a circle 0.42 of the box width across, centred at the box's top; for Person at
    // size 32 the box is 20.48 wide, so the head is about 8.6 pixels.
    const qreal head = box.width() * 0.42;
    painter.drawEllipse(QRectF(box.center().x() - head / 2, box.top(), head, head));
    QPainterPath body;
    const QRectF shoulders(box.left(), box.top() + head * 1.05, box.width(), box.height() - head * 1.05);
    // The rounded rectangle reaches 60 % below the box, so its lower corners fall outside it; the
    // clip cuts them off, leaving round shoulders over a flat bottom edge.
    body.addRoundedRect(shoulders.adjusted(0, 0, 0, shoulders.height() * 0.6), box.width() * 0.4,
                        box.width() * 0.4);
    // Save and restore keep the clip from carrying over to the next figure that Group draws on the
    // same painter.
    painter.save();
    painter.setClipRect(box);
    painter.drawPath(body);
    painter.restore();
}

QPixmap NewPixmap(int size) {
    QPixmap pixmap(size, size);
    // A new QPixmap's contents are undefined, so it is cleared to transparent before anything is
    // drawn on it.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

}  // namespace

QPixmap CMainIcons::Person(int size, bool male) {
    const QColor& colour = male ? kMaleColour : kFemaleColour;
    QPixmap pixmap = NewPixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The box is 0.64 of the size wide and starts at 0.18, which leaves equal 0.18 margins and
    // centres the figure.
    DrawFigure(painter, QRectF(size * 0.18, size * 0.06, size * 0.64, size * 0.9), colour);
    return pixmap;
}

QPixmap CMainIcons::Group(int size) {
    QPixmap pixmap = NewPixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The back figure is lighter and drawn first. The front one starts at 0.42, before the back
    // one ends at 0.58, so the two overlap and the front one covers part of the back.
    DrawFigure(painter, QRectF(size * 0.02, size * 0.04, size * 0.56, size * 0.8), kGroupColour.lighter(130));
    DrawFigure(painter, QRectF(size * 0.42, size * 0.16, size * 0.56, size * 0.8), kGroupColour);
    return pixmap;
}

QPixmap CMainIcons::Test(int size) {
    QPixmap pixmap = NewPixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The line width is size/16 but never below one pixel; at size 16 it is exactly 1.
    painter.setPen(QPen(QColor(0x55, 0x55, 0x55), qMax(1.0, size / 16.0)));
    painter.drawLine(QPointF(size * 0.1, size * 0.9), QPointF(size * 0.95, size * 0.9));
    painter.drawLine(QPointF(size * 0.1, size * 0.9), QPointF(size * 0.1, size * 0.05));
    painter.setPen(Qt::NoPen);
    const qreal heights[] = {0.45, 0.75, 0.6};
    const QColor colours[] = {QColor(0xe0, 0x8a, 0x1e), QColor(0xc8, 0x3a, 0x2a), QColor(0x2f, 0x6d, 0xb5)};
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(colours[i]);
        // The bars start at 0.20, 0.46 and 0.72 of the size and are 0.2 wide, so they stand on the
        // 0.9 baseline with small gaps between them.
        const qreal x = size * (0.2 + i * 0.26);
        painter.drawRect(QRectF(x, size * (0.9 - heights[i]), size * 0.2, size * heights[i]));
    }
    return pixmap;
}

QPixmap CMainIcons::Database(int size) {
    QPixmap pixmap = NewPixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour(0x6a, 0x7f, 0x99);
    painter.setPen(colour.darker(150));
    painter.setBrush(colour);
    const qreal left = size * 0.15, width = size * 0.7, ellipse = size * 0.24;
    // The body runs from the middle of the top ellipse (0.15 + 0.12 = 0.27) down to 0.8, the
    // middle of the bottom ellipse.
    painter.drawRect(QRectF(left, size * 0.15 + ellipse / 2, width, size * 0.65 - ellipse / 2));
    painter.drawEllipse(QRectF(left, size * 0.8 - ellipse / 2, width, ellipse));
    painter.setBrush(colour.lighter(140));
    // The lighter top ellipse is drawn last, so it lies over the body's upper edge.
    painter.drawEllipse(QRectF(left, size * 0.15, width, ellipse));
    return pixmap;
}

QPixmap CMainIcons::Arrow(int size) {
    QPixmap pixmap = NewPixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x44, 0x44, 0x44));
    const QPointF points[] = {{size * 0.3, size * 0.2}, {size * 0.75, size * 0.5}, {size * 0.3, size * 0.8}};
    painter.drawPolygon(points, 3);
    return pixmap;
}

QIcon CMainIcons::Badged(const QPixmap& base, bool plus) {
    QPixmap pixmap = base;
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the width is read, so the badge is placed as if the picture were square.
    const qreal s = pixmap.width();
    const QRectF badge(s * 0.56, s * 0.56, s * 0.42, s * 0.42);
    // The white outline sets the badge apart from the picture under it.
    painter.setPen(QPen(Qt::white, s / 16.0));
    painter.setBrush(plus ? QColor(0x2e, 0x9b, 0x3c) : QColor(0xe0, 0x9a, 0x1e));
    painter.drawEllipse(badge);
    painter.setPen(QPen(Qt::white, s / 11.0, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = badge.center();
    // Each stroke reaches 0.26 of the badge width from the centre.
    const qreal arm = badge.width() * 0.26;
    if (plus) {
        painter.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
        painter.drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
    } else {
        painter.drawLine(QPointF(c.x() - arm, c.y() + arm), QPointF(c.x() + arm, c.y() - arm));
    }
    return QIcon(pixmap);
}

QIcon CMainIcons::Theme(const char* name, QStyle::StandardPixmap fallback) {
    // The theme name is read as Latin-1, and the standard icon of the application's style is used
    // when the theme has no icon of that name.
    return QIcon::fromTheme(QString::fromLatin1(name), QApplication::style()->standardIcon(fallback));
}
