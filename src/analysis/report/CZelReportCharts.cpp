#include "analysis/report/CZelReportCharts.h"

#include <QAbstractAxis>
#include <QAbstractBarSeries>
#include <QBarSet>
#include <QBrush>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <functional>
#include <optional>
#include <vector>

namespace {

// The chart is laid out at half the copy's size, and the report prints a copy about half a page
// wide (94 mm for 600 laid-out pixels): a text of 12 points there prints at 7 points, the least a
// reader in the practice takes in without a lens. Smaller texts are raised to it for the copy.
constexpr double kLeastPoints = 12.0;
// A pie's labels stand outside it; a smaller pie leaves them room inside the copy.
constexpr double kPieSize = 0.5;

// Every text of the chart with a way to set its font, and the pie sizes, so that they can be raised
// for the copy and given back afterwards.
class CReadableTexts {
public:
    explicit CReadableTexts(QChart* chart) {
        Raise(chart->titleFont(), [chart](const QFont& f) { chart->setTitleFont(f); });
        if (QLegend* legend = chart->legend()) {
            Raise(legend->font(), [legend](const QFont& f) { legend->setFont(f); });
        }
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

    std::vector<std::function<void()>> m_undo;
};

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
    std::optional<CReadableTexts> readable(std::in_place, chart);
    layOut(QSizeF(size) / 2.0);
    const QBrush background = chart->backgroundBrush();
    const bool backgroundShown = chart->isBackgroundVisible();
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundVisible(true);

    QRectF source = chart->sceneBoundingRect();
    if (source.isEmpty()) {
        source = QRectF(QPointF(0, 0), QSizeF(size) / 2.0);
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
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
