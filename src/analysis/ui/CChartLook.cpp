/*
 * Applies the shared chart style to Qt Charts axes and colours. Apply turns a CAxisScale into a
 * fixed range, tick count and label format. SetTitle tries font sizes from the current one down to
 * 7 points, at each size first the whole title on one line, then the name with its bracketed unit
 * on a second line. FitNames leaves shortening to CMovementLabels::FittedAll, measuring each
 * candidate with the prefix in front.
 */
#include "analysis/ui/CChartLook.h"

#include <QAbstractAxis>
#include <QFontMetricsF>
#include <QValueAxis>
#include <algorithm>

#include "analysis/CChartPalette.h"
#include "analysis/CMovementLabels.h"

QColor CChartLook::TextOn(const QColor& fill) {
    // The alpha byte is masked off, so the palette sees only the RGB part: 0xFF336699 becomes
    // 0x336699.
    return Colour(CChartPalette::TextColourOn(fill.rgb() & 0xFFFFFFu));
}

void CChartLook::Apply(QValueAxis* axis, const CAxisScale& scale) {
    axis->setTickType(QValueAxis::TicksFixed);
    axis->setRange(scale.Min, scale.Max);
    // Fixed ticks are spread evenly from Min to Max, so the scale's count decides where the marks
    // fall.
    axis->setTickCount(scale.TickCount());
    axis->setMinorTickCount(0);
    // A scale with one decimal gives the format "%.1f".
    axis->setLabelFormat(QStringLiteral("%.%1f").arg(scale.Decimals()));
}

void CChartLook::SetTitle(QAbstractAxis* axis, const QString& title, qreal room) {
    QFont font = axis->titleFont();
    // Start from the chart's own title size each time, so that a larger window gets it back.
    font.setPointSizeF(std::max<qreal>(font.pointSizeF(), 9.0));
    // "Drehmoment [Nm]" splits into "Drehmoment" and "[Nm]"; mid skips the space. A title starting
    // with " [" is not split, since bracket must be above 0.
    const qsizetype bracket = title.lastIndexOf(QLatin1String(" ["));
    const QString first = bracket > 0 ? title.left(bracket) : title;
    const QString unit = bracket > 0 ? title.mid(bracket + 1) : QString();
    // A little room for the title's margins.
    room -= 8.0;
    // Sizes fall by whole points and stop at 7: from 9.5 the sizes tried are 9.5, 8.5 and 7.5.
    for (qreal size = font.pointSizeF(); size >= 7.0; size -= 1.0) {
        font.setPointSizeF(size);
        const QFontMetricsF metrics(font);
        // At each size one line is preferred; the split is tried only when the whole title is too
        // wide.
        if (metrics.horizontalAdvance(title) <= room) {
            axis->setTitleFont(font);
            axis->setTitleText(title);
            return;
        }
        if (!unit.isEmpty() &&
            std::max(metrics.horizontalAdvance(first), metrics.horizontalAdvance(unit)) <= room) {
            axis->setTitleFont(font);
            // The <br> makes the title rich text, so the parts are escaped to keep a "<" in a name
            // from being read as markup.
            axis->setTitleText(first.toHtmlEscaped() + QStringLiteral("<br>") + unit.toHtmlEscaped());
            return;
        }
    }
    // Nothing fits: two lines in the smallest font; the chart cuts only what even that cannot hold.
    axis->setTitleFont(font);
    axis->setTitleText(
        unit.isEmpty() ? title : first.toHtmlEscaped() + QStringLiteral("<br>") + unit.toHtmlEscaped());
}

QStringList CChartLook::FitNames(const QStringList& names, const QFont& font, qreal width,
                                 const QString& prefix) {
    const QFontMetricsF metrics(font);
    QStringList labels = CMovementLabels::FittedAll(
        names, [&](const QString& text) { return metrics.horizontalAdvance(prefix + text) <= width; });
    for (QString& label : labels) {
        // The prefix is added after fitting, so it always appears whole.
        label.prepend(prefix);
    }
    return labels;
}
