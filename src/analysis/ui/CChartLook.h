#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include "platform/CAxisScale.h"

class QAbstractAxis;
class QChart;
class QFont;
class QValueAxis;

// How the windows' charts apply the shared chart style: palette colours as QColor, round axis
// marks, axis titles that wrap or shrink instead of being cut, movement names fitted to the room
// they have.
class CChartLook {
public:
    static QColor Colour(unsigned rgb) { return QColor(QRgb(rgb)); }
    // The text colour that reads on a fill of that colour.
    static QColor TextOn(const QColor& fill);

    // Range, marks and their decimals from the scale.
    static void Apply(QValueAxis* axis, const CAxisScale& scale);

    // Sets the title so that it fits `room` pixels along the axis: whole on one line when it fits,
    // else with the unit ("[Nm]") on a second line, else in a smaller font, down to 7 points.
    static void SetTitle(QAbstractAxis* axis, const QString& title, qreal room);

    // The movement names fitted to `width` pixels each in that font, distinct where the names are;
    // prefix (e.g. "Am besten ") goes in front of each and is never shortened.
    static QStringList FitNames(const QStringList& names, const QFont& font, qreal width,
                                const QString& prefix = QString());
};
