#pragma once

#include <QImage>
#include <QList>
#include <vector>

#include "analysis/CZelComparison.h"
#include "analysis/ui/FAnalysisWindow.h"

class CaAnalysisHost;
class QCategoryAxis;
class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QGraphicsSimpleTextItem;
class QLabel;
class QLineSeries;
class QScatterSeries;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QValueAxis;
class QXYSeries;
class QAbstractSeries;

// "Tests vergleichen": the best results of several tests over time as a point chart with the average
// line, a header with count, average, best and worst, and two tables. With every movement chosen, each
// movement is a line of its own over the tests' dates, in its side's colour, with its statistics in a
// table of its own. Each point after a movement's first shows its change against the first in percent,
// ringed when the change is larger than the smallest real difference of the person's trials; the
// status line says that difference or why nothing is ringed. The window works on its own copies of
// the tests and finds a test again by ID to analyse it; it frees itself when closed.
class TComparisonForm : public TAnalysisWindow {
    Q_OBJECT
public:
    // mainCtrl may be none (then there are no hooks and no analysis from the link).
    TComparisonForm(QWidget* owner, CaAnalysisHost* mainCtrl, const QString& origin,
                    std::vector<CAnalysisTest> tests);
    ~TComparisonForm() override;

    const CZelComparison& Comparison() const { return m_comparison; }
    // The plotted points of the chosen value; each knows the table row of its test.
    const std::vector<CZelComparison::CPoint>& Points() const { return m_points; }
    CZelComparison::EValue ChosenValue() const;
    // True while the chart shows no point.
    bool ChartEmpty() const { return m_points.empty(); }
    // The row selected in the results table, -1 without one.
    int SelectedRow() const;
    // The point index shown in red, -1 without one.
    int HighlightedPoint() const { return m_highlighted; }
    // The series drawn, one per movement (one only when a movement is chosen), with their changes and
    // marks; each point is also in Points().
    const std::vector<CZelComparison::CMovementSeries>& MovementSeries() const { return m_series; }
    // The point series of each movement with every movement chosen (empty when one movement is
    // chosen: PointSeries shows it), in the order of MovementSeries().
    QList<QScatterSeries*> MovementPointSeries() const;
    // The rings around the points whose change is real.
    QScatterSeries* RealChangeSeries() const { return m_ringSeries; }
    // The change labels ("+12 %") as drawn, one per point of Points() (empty text for a first point);
    // a label may be hidden where it would cover another one.
    const QList<QGraphicsSimpleTextItem*>& ChangeLabels() const { return m_changeLabels; }

    // Layout.
    QLabel* OriginLabel = nullptr;
    QLabel* CountLabel = nullptr;
    QLabel* AverageLabel = nullptr;
    QLabel* BestLabel = nullptr;
    QLabel* BestNameLabel = nullptr;
    QLabel* WorstLabel = nullptr;
    QLabel* WorstNameLabel = nullptr;
    QChartView* ComparisonChart = nullptr;
    QScatterSeries* PointSeries = nullptr;
    QLineSeries* AverageSeries = nullptr;
    QComboBox* MachineComboBox = nullptr;
    QComboBox* MovementComboBox = nullptr;
    QComboBox* ValueComboBox = nullptr;
    QCheckBox* MarksCheckBox = nullptr;
    QLabel* AnalyzeLabel = nullptr;
    QTabWidget* PageControl = nullptr;
    QTreeWidget* ResultListView = nullptr;
    QTreeWidget* RecruitmentListView = nullptr;
    // Per movement, with every movement chosen: count, average, best, worst and the smallest real
    // difference.
    QTreeWidget* MovementListView = nullptr;
    QLabel* StatusLabel = nullptr;

    // Handlers.
    void MachineComboBoxChange();
    void MovementComboBoxChange();
    void ValueComboBoxChange();
    void MarksCheckBoxClick();
    // A click on the point with that index.
    void ComparisonChartClickSeries(int pointIndex);
    // A row chosen in either table.
    void ResultListViewSelectItem(QTreeWidget* table, int row);
    void AnalyzeLabelClick();
    void PrintComparison(bool preview);
    void ExportComparison(QObject* sender);
    // Copies of the chart for every value kind in the order of the value list, a null picture for a
    // rate without a point; the window is left on the last kind.
    QList<QImage> ValueChartCopies();

protected:
    // The guard keeps the tables' last selection events from reaching the chart.
    void FormClosing() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateLayout();
    void FillMovements();
    void Reselect();
    void DrawChart();
    void FillTables();
    void ColourPoints();
    // The left-axis title and the value marks for the chart's present size.
    void FitChart();
    void DrawMovementSeries();
    void FillMovementTable();
    void PlaceLabels();
    // The dates under the chart with every movement chosen, every one that has room.
    void FitDateAxis();
    // The point of Points() at that place of a series drawn, -1 when none is.
    int PointAt(const QXYSeries* series, const QPointF& at) const;
    void SelectRow(QTreeWidget* table, int row, bool toTop);

    CZelComparison m_comparison;
    std::vector<CZelComparison::CPoint> m_points;
    std::vector<CZelComparison::CMovementSeries> m_series;
    // For each point of m_points: the series it is drawn in and its index there.
    struct CSlot {
        QXYSeries* Series = nullptr;
        int Index = -1;
    };
    std::vector<CSlot> m_slots;
    QList<QAbstractSeries*> m_drawn;
    QScatterSeries* m_ringSeries = nullptr;
    QList<QGraphicsSimpleTextItem*> m_changeLabels;
    QCategoryAxis* m_dateAxis = nullptr;
    QStringList m_dates;
    int m_dateStep = 0;
    bool m_metric = true;
    bool m_guard = false;
    int m_highlighted = -1;
    QChart* m_chart = nullptr;
    QValueAxis* m_bottomAxis = nullptr;
    QValueAxis* m_leftAxis = nullptr;
    QString m_leftTitle;
    QList<QGraphicsSimpleTextItem*> m_marks;
    bool m_fitting = false;
};
