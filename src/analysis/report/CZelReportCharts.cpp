#include "analysis/report/CZelReportCharts.h"

#include <QBrush>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPainter>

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
    if (!shown.isEmpty()) {
        layOut(shown);
    }
    return image;
}
