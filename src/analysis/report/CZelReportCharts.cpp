#include "analysis/report/CZelReportCharts.h"

#include <QBrush>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPainter>

QImage CZelReportCharts::Copy(QChartView* view, const QSize& size) {
    if (!view || !view->chart() || size.isEmpty()) {
        return {};
    }
    QChart* chart = view->chart();
    if (!view->isVisible()) {
        // A view that was never shown has not laid its chart out yet.
        chart->resize(QSizeF(view->size()));
        if (QGraphicsLayout* layout = chart->layout()) {
            layout->activate();
        }
    }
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
