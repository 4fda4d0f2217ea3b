#include "analysis/report/CZelReportCharts.h"

#include <QAbstractAxis>
#include <QAbstractBarSeries>
#include <QBarSet>
#include <QBrush>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/CMovementLabels.h"

namespace {

// The chart is laid out at half the copy's size, and the report prints a copy about half a page
// wide (94 mm for 600 laid-out pixels): a text of 12 points there prints at 7 points, the least a
// reader in the practice takes in without a lens. Smaller texts are raised to it for the copy.
constexpr double kLeastPoints = 12.0;
// A pie's labels stand outside it; a smaller pie leaves them room inside the copy.
constexpr double kPieSize = 0.5;
// The share of the chart's width a pie's label may take on its side of the pie.
constexpr double kLabelRoom = 0.27;

// Every text of the chart with a way to set its font, and the pie sizes, so that they can be raised
// for the copy and given back afterwards.
class CReadableTexts {
public:
    CReadableTexts(QChart* chart, qreal width) {
        // The legend keeps its size: it is a key beside the lines, and a larger one would cut its names.
        Raise(chart->titleFont(), [chart](const QFont& f) { chart->setTitleFont(f); });
        for (QAbstractAxis* axis : chart->axes()) {
            Raise(axis->labelsFont(), [axis](const QFont& f) { axis->setLabelsFont(f); });
            Raise(axis->titleFont(), [axis](const QFont& f) { axis->setTitleFont(f); });
        }
        for (QAbstractSeries* series : chart->series()) {
            if (auto* bars = qobject_cast<QAbstractBarSeries*>(series)) {
                for (QBarSet* set : bars->barSets()) {
                    Raise(set->labelFont(), [set](const QFont& f) { set->setLabelFont(f); });
                }
            } else if (auto* pie = qobject_cast<QPieSeries*>(series)) {
                const qreal size = pie->pieSize();
                if (size > kPieSize) {
                    pie->setPieSize(kPieSize);
                    m_undo.push_back([pie, size] { pie->setPieSize(size); });
                }
                for (QPieSlice* slice : pie->slices()) {
                    Raise(slice->labelFont(), [slice](const QFont& f) { slice->setLabelFont(f); });
                    // A label of two lines (name and share over the value) takes half the width
                    // beside the pie; the chart draws it as one line unless it is told in HTML.
                    const QString label = slice->label();
                    if (label.contains(QLatin1Char('\n'))) {
                        slice->setLabel(TwoLines(label, slice->labelFont(), width));
                        m_undo.push_back([slice, label] { slice->setLabel(label); });
                    }
                }
            }
        }
        // Texts the window placed on the chart itself (names above bars).
        for (QGraphicsItem* item : chart->childItems()) {
            if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item)) {
                Raise(text->font(), [text](const QFont& f) { text->setFont(f); });
            }
        }
    }
    ~CReadableTexts() {
        for (auto undo = m_undo.rbegin(); undo != m_undo.rend(); ++undo) {
            (*undo)();
        }
    }
    CReadableTexts(const CReadableTexts&) = delete;
    CReadableTexts& operator=(const CReadableTexts&) = delete;

private:
    void Raise(const QFont& font, const std::function<void(const QFont&)>& set) {
        const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
        if (points >= kLeastPoints) {
            return;
        }
        QFont raised = font;
        raised.setPointSizeF(kLeastPoints);
        set(raised);
        m_undo.push_back([set, font] { set(font); });
    }

    // "Außenrotation rechts 7%\n(30,7 kg)" as HTML lines; a name too long for the room beside the pie
    // is shortened by its other words and keeps its side ("Außenr. rechts 7%").
    static QString TwoLines(const QString& label, const QFont& font, qreal chartWidth) {
        QStringList lines = label.split(QLatin1Char('\n'));
        const qsizetype blank = lines[0].lastIndexOf(QLatin1Char(' '));
        if (blank > 0) {
            const QString share = lines[0].mid(blank);
            const QFontMetricsF metrics(font);
            const auto fits = [&](const QString& name) {
                return metrics.horizontalAdvance(name + share) <= chartWidth * kLabelRoom;
            };
            lines[0] = CMovementLabels::Fitted(lines[0].left(blank), fits) + share;
        }
        for (QString& line : lines) {
            line = line.toHtmlEscaped();
        }
        return lines.join(QStringLiteral("<br>"));
    }

    std::vector<std::function<void()>> m_undo;
};

// The laid-out height of one horizontal bar with its name above it in the least size, and of the
// axis and margins around the bars.
constexpr int kBarRowPixels = 40;
constexpr int kBarChartFrame = 90;

// The number of bars of the chart's horizontal bar series, 0 without one.
int HorizontalBars(QChart* chart) {
    int bars = 0;
    for (QAbstractSeries* series : chart->series()) {
        if (auto* horizontal = qobject_cast<QHorizontalBarSeries*>(series);
            horizontal && horizontal->isVisible()) {
            for (QBarSet* set : horizontal->barSets()) {
                bars = std::max(bars, set->count());
            }
        }
    }
    return bars;
}

}  // namespace

QImage CZelReportCharts::Copy(QChartView* view, const QSize& size) {
    if (!view || !view->chart() || size.isEmpty()) {
        return {};
    }
    QChart* chart = view->chart();
    // A chart redrawn just now (another style for the report) still holds the graphics of the axes
    // it removed until the event loop runs again: they would be painted over the new ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The page has room of its own proportions, whatever shape the window gives the chart (a wide,
    // flat one would print as a thin strip): the chart is laid out at half the copy's size, so its
    // texts print at twice their screen size, and gets its own size back afterwards.
    const QSizeF shown = chart->size();
    const auto layOut = [chart](const QSizeF& chartSize) {
        chart->resize(chartSize);
        if (QGraphicsLayout* layout = chart->layout()) {
            layout->invalidate();
            layout->activate();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    };
    std::optional<CReadableTexts> readable(std::in_place, chart, size.width() / 2.0);
    // Horizontal bars (the ratios) get the height their names above them need: a chart of many
    // ratios is copied taller, and the report gives it the room of its proportions.
    QSize copySize = size;
    const int bars = HorizontalBars(chart);
    copySize.setHeight(std::max(size.height(), 2 * (bars * kBarRowPixels + kBarChartFrame)));
    layOut(QSizeF(copySize) / 2.0);
    const QBrush background = chart->backgroundBrush();
    const bool backgroundShown = chart->isBackgroundVisible();
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundVisible(true);

    QRectF source = chart->sceneBoundingRect();
    if (source.isEmpty()) {
        source = QRectF(QPointF(0, 0), QSizeF(copySize) / 2.0);
    }
    QImage image(copySize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        if (QGraphicsScene* scene = chart->scene()) {
            scene->render(&painter, QRectF(image.rect()), source, Qt::KeepAspectRatio);
        }
    }
    chart->setBackgroundBrush(background);
    chart->setBackgroundVisible(backgroundShown);
    readable.reset();
    if (!shown.isEmpty()) {
        layOut(shown);
    }
    return image;
}
