#pragma once

#include <QImage>
#include <QSize>

class QChartView;

// The chart copies of the printed reports: a window's chart rendered as it is shown, on a white
// background, into a picture the report painter places on the page.
class CZelReportCharts {
public:
    // A null picture for a null view. The view's chart is given a white background for the copy, its
    // texts at least the size that prints readably when the copy is half a page wide and a pie room
    // for its labels; it gets all of them back afterwards. A chart of horizontal bars is copied taller
    // than size when its bars need the room (size's width, its own height).
    static QImage Copy(QChartView* view, const QSize& size = QSize(1200, 800));
};
