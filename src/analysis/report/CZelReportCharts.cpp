#include "analysis/report/CZelReportCharts.h"

#include <QBrush>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPainter>
#include <algorithm>

QImage CZelReportCharts::Copy(QChartView* view, const QSize& size) {
    if (!view || !view->chart() || size.isEmpty()) {
        return {};
    }
    QChart* chart = view->chart();
    // A chart redrawn just now (another style for the report) still holds the graphics of the axes
    // it removed until the event loop runs again, and has not laid out the new ones: both would be
    // painted over each other. Finish that work first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!view->isVisible()) {
        // A view that was never shown (a tab not opened yet) has not laid its chart out, and its
        // size is a placeholder: lay it out at a size a chart can be read at.
        chart->resize(QSizeF(std::max(view->width(), 600), std::max(view->height(), 400)));
    }
    if (QGraphicsLayout* layout = chart->layout()) {
        layout->invalidate();
        layout->activate();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QBrush background = chart->backgroundBrush();
    const bool backgroundShown = chart->isBackgroundVisible();
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundVisible(true);

    // The chart keeps its own proportions; the copy is as high as they ask for at that width.
    QRectF source = chart->sceneBoundingRect();
    if (source.isEmpty()) {
        source = QRectF(QPointF(0, 0), QSizeF(view->size()));
    }
    QSize target = size;
    if (source.width() > 0) {
        target.setHeight(std::max(1, int(size.width() * source.height() / source.width())));
    }
    QImage image(target, QImage::Format_ARGB32_Premultiplied);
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
    return image;
}
