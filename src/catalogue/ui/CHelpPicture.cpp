/*
 * Paints the fixed drawings beside the catalogue's help texts. paintEvent clears the widget and
 * frames it. It then hands the painter to the one drawing chosen by the kind given at
 * construction. The kind is never changed afterwards, so a widget keeps showing the same picture.
 * All coordinates are absolute pixels laid out for the 200 by 170 size set in the constructor. The
 * file-local colours and the arrow helper are shared by the drawings.
 */
#include "catalogue/ui/CHelpPicture.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

namespace {

const QColor kMachineRow(0xD2, 0xE9, 0xFF);  // the colour of machine rows in the list
const QColor kFrame(0x4A, 0x5A, 0x6A);
const QColor kAccent(0xC0, 0x39, 0x2B);

// Draws the shaft and a filled head at to. line runs from the tip back to the tail, so its angle
// points backwards. QLineF::angle counts counterclockwise with y up, hence the minus on the sine
// for screen coordinates. The head's corners lie 8 pixels out, 0.45 radians either side of that
// direction. Example: from (165, 14) to (165, 50) gives an angle of 90°, and the corners come out
// near (161.5, 42.8) and (168.5, 42.8), just above the tip.
void DrawArrow(QPainter& painter, QPointF from, QPointF to) {
    painter.drawLine(from, to);
    const QLineF line(to, from);
    const double angle = qDegreesToRadians(line.angle());
    const double size = 8.0;
    const QPointF left = to + QPointF(std::cos(angle + 0.45) * size, -std::sin(angle + 0.45) * size);
    const QPointF right = to + QPointF(std::cos(angle - 0.45) * size, -std::sin(angle - 0.45) * size);
    // The brush takes the pen colour only for the head and is restored afterwards, so the caller's
    // brush stays as it was.
    painter.save();
    painter.setBrush(painter.pen().color());
    painter.drawPolygon(QPolygonF({to, left, right}));
    painter.restore();
}

}  // namespace

CHelpPicture::CHelpPicture(EKind kind, QWidget* parent) : QWidget(parent), m_kind(kind) {
    // The drawings use absolute coordinates, so the size is fixed rather than a minimum.
    setFixedSize(200, 170);
}

void CHelpPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().base());
    painter.setPen(QPen(palette().mid().color(), 1));
    // Shrunk by one pixel so that the right and bottom edges of the 1-pixel frame fall inside the
    // widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    switch (m_kind) {
        case EKind::MachineList:
            DrawMachineList(painter);
            break;
        case EKind::Parameter:
            DrawParameter(painter);
            break;
        case EKind::LeverArm:
            DrawLeverArm(painter);
            break;
    }
}

void CHelpPicture::DrawMachineList(QPainter& painter) const {
    // Four machine rows, the first and the third ticked, the first one open with two movements.
    const int left = 16;
    const int width = 168;
    // Tracing y: row 0 sits at 18 and its two movement bars at 44 and 58. Then row 1 is at 76, row
    // 2 at 102 and row 3 at 128. The last row's bottom edge, at 150, stays inside the 170-pixel
    // height.
    int y = 18;
    const bool ticked[] = {true, false, true, false};
    for (int row = 0; row < 4; ++row) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kMachineRow);
        painter.drawRect(QRectF(left, y, width, 22));
        painter.setPen(QPen(kFrame, 1.2));
        painter.setBrush(palette().base());
        const QRectF box(left + 6, y + 5, 12, 12);
        painter.drawRect(box);
        if (ticked[row]) {
            painter.setPen(QPen(QColor(0x1E, 0x8E, 0x3E), 2.2));
            // The tick's three points are offsets inside the 12-pixel box, from its left middle
            // down and then up to its top right.
            painter.drawPolyline(QPolygonF({box.topLeft() + QPointF(2, 6), box.topLeft() + QPointF(5, 10),
                                            box.topLeft() + QPointF(11, 1)}));
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(kFrame);
        // The name bar is 60 pixels wide on even rows and 80 on odd ones, so neighbouring rows
        // differ.
        painter.drawRoundedRect(QRectF(left + 26, y + 8, 60 + (row % 2) * 20, 6), 3, 3);
        painter.drawRoundedRect(QRectF(left + 120, y + 8, 30, 6), 3, 3);
        y += 26;
        // Only the first row is drawn open: its two movement bars take 14 pixels each, plus 4
        // before the next row.
        if (row == 0) {
            for (int child = 0; child < 2; ++child) {
                painter.setBrush(palette().mid());
                painter.drawRoundedRect(QRectF(left + 40, y + 4, 70, 5), 2.5, 2.5);
                y += 14;
            }
            y += 4;
        }
    }
}

void CHelpPicture::DrawParameter(QPainter& painter) const {
    // A machine frame with its type label; the label carries the parameter.
    painter.setPen(QPen(kFrame, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(30, 150), QPointF(170, 150));
    painter.drawLine(QPointF(50, 150), QPointF(50, 30));
    painter.drawLine(QPointF(50, 30), QPointF(120, 30));
    painter.drawLine(QPointF(120, 30), QPointF(150, 90));
    painter.setBrush(palette().window());
    painter.setPen(QPen(kFrame, 2));
    const QRectF plate(62, 62, 92, 56);
    painter.drawRoundedRect(plate, 4, 4);
    painter.setPen(palette().text().color());
    QFont font = painter.font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    painter.setFont(font);
    // The label line takes the top 22 pixels of the plate; the value below it spans y 86 to 114.
    painter.drawText(plate.adjusted(4, 4, -4, -30), Qt::AlignCenter, QStringLiteral("Parameter"));
    font.setBold(true);
    // This scales the already reduced size, so the value comes out at 0.85 × 1.4 = 1.19 times the
    // widget's font.
    font.setPointSizeF(font.pointSizeF() * 1.4);
    painter.setFont(font);
    painter.setPen(kAccent);
    painter.drawText(plate.adjusted(4, 24, -4, -4), Qt::AlignCenter, QStringLiteral("1,96"));
}

void CHelpPicture::DrawLeverArm(QPainter& painter) const {
    // Axis on the left, the arm to the right with the sensor on it and the pad at its end; the length is
    // measured from the axis to the pad, where the actual force acts.
    const QPointF axis(30, 70);
    const QPointF pad(165, 70);
    painter.setPen(QPen(kFrame, 8, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(axis, pad);
    painter.setPen(QPen(kFrame, 2));
    painter.setBrush(palette().window());
    painter.drawEllipse(axis, 10, 10);
    painter.setBrush(kFrame);
    painter.drawEllipse(axis, 3, 3);
    // The sensor
    painter.setBrush(QColor(0xF3, 0x9C, 0x12));
    painter.drawRect(QRectF(82, 58, 26, 24));
    // The pad
    painter.setBrush(palette().mid());
    painter.drawRoundedRect(QRectF(pad.x() - 8, pad.y() - 16, 16, 32), 5, 5);
    // The force at the end of the arm
    painter.setPen(QPen(kAccent, 2.5));
    // The force arrow comes down from above onto the pad, ending at y 50, clear of the pad's top
    // at 54.
    DrawArrow(painter, QPointF(pad.x(), 14), QPointF(pad.x(), 50));
    // The length from the axis to the pad
    painter.setPen(QPen(palette().text().color(), 1.2));
    painter.drawLine(QPointF(axis.x(), 96), QPointF(axis.x(), 124));
    painter.drawLine(QPointF(pad.x(), 92), QPointF(pad.x(), 124));
    // The two arrows start near the middle, at x 90 and 105, and run 60 pixels outward to the
    // extension lines at the axis and at the pad. This leaves a 15-pixel gap between their tails.
    DrawArrow(painter, QPointF(axis.x() + 60, 112), QPointF(axis.x(), 112));
    DrawArrow(painter, QPointF(pad.x() - 60, 112), QPointF(pad.x(), 112));
    painter.drawText(QRectF(0, 126, width(), 30), Qt::AlignCenter, QStringLiteral("Hebelarmlänge"));
}
