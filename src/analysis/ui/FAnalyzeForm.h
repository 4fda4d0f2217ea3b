#pragma once

#include <QImage>
#include <QList>

#include "analysis/CAnalysisTest.h"
#include "analysis/CMovementLabels.h"
#include "analysis/CZelAnalysisValues.h"
#include "analysis/ui/FAnalysisWindow.h"

class CaAnalysisHost;
class QAbstractBarSeries;
class QBarCategoryAxis;
class QButtonGroup;
class QGraphicsSimpleTextItem;
class QChart;
class QChartView;
class QFrame;
class QGroupBox;
class QHorizontalBarSeries;
class QLabel;
class QPieSeries;
class QPieSlice;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

// "Analyse": everything computed from one stored test, beside the main window. The window works on
// its own copy of the test, so a reload or a deletion in the data manager never reaches it; it frees
// itself when closed.
class TAnalyzeForm : public TAnalysisWindow {
    Q_OBJECT
public:
    // mainCtrl may be none (then no print or export hooks are registered).
    TAnalyzeForm(QWidget* owner, CaAnalysisHost* mainCtrl, CAnalysisTest test);

    const CAnalysisTest& Test() const { return m_test; }
    const CAnalysisTest& BestResults() const { return m_best; }
    bool Repeated() const { return m_repeated; }
    // The kind the result chart shows (the unit choice, or measured force without a conversion).
    CZelAnalysisValues::EValueKind ChosenKind() const;
    // False when the first performance has no samples: only bars can be shown.
    bool CanShowLines() const { return m_canShowLines; }
    // The slices in pie order (best-results indexes), as last drawn.
    const std::vector<std::size_t>& PieSlices() const { return m_pieOrder; }
    // The pointer read-out for a point of the result chart (chart coordinates): value, time, quotient.
    QString ReadOut(double value, double seconds) const;

    // Layout.
    QFrame* HeaderPanel = nullptr;
    QTabWidget* PageControl = nullptr;
    QChartView* ResultChart = nullptr;
    QLabel* ValuesLabel = nullptr;
    QGroupBox* ShowRadioGroup = nullptr;
    QGroupBox* UnitsRadioGroup = nullptr;
    QTreeWidget* ResultListView = nullptr;
    QChartView* ComparisonChart = nullptr;
    QHorizontalBarSeries* ComparisonSeries = nullptr;
    QPieSeries* PieSeries = nullptr;
    QGroupBox* ComparisonRadioGroup = nullptr;
    QTreeWidget* ComparisonListView = nullptr;
    // How the values were obtained, on a page of its own.
    QLabel* MethodLabel = nullptr;
    // The texts beside the header's captions, in the order of the header items.
    QList<QLabel*> HeaderCaptions;
    QList<QLabel*> HeaderValues;

    // Handlers.
    // 0 bars, 1 lines (radio group index); also the handler of the unit choice.
    void ShowRadioGroupClick();
    // 0 bars, 1 pie.
    void ComparisonRadioGroupClick();
    void ResultChartMouseMove(const QPoint& position);
    // The hooks lent to the main window.
    void PrintAnalysis(bool preview);
    void ExportAnalysis(QObject* sender);
    // Copies of the charts for the report: the bars and the lines (a null picture when the test has
    // no curves), then the ratio bars and the pie. The window is left showing lines and the pie.
    QList<QImage> ResultChartCopies();
    QList<QImage> RatioChartCopies();

    // Choices as indexes, for the handlers and tests.
    int ShowIndex() const;
    void SetShowIndex(int index);
    int UnitsIndex() const;
    void SetUnitsIndex(int index);
    int ComparisonIndex() const;
    void SetComparisonIndex(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateLayout();
    QWidget* CreateMethodPage();
    QWidget* CreateResultsPage();
    QWidget* CreateComparisonPage();
    void FillHeader();
    void FillResultsTable();
    void FillRatioTable();
    void DrawBars();
    void DrawLines();
    void DrawRatioBars();
    void DrawPie();
    // Puts the pair names over their bars; the axis would cut long names down to dots.
    void PlaceRatioNames();
    void SetLeftAxisTitle();
    QString LeftAxisTitle() const;
    // The colour of a performance of the best-results test: its side's, in the order of its side.
    QColor MovementColour(std::size_t index) const;
    QChart* NewResultChart();
    void ClearResultChart();
    // Fits the bar names or the legend and the left-axis title to the chart's present size.
    void FitResultChart();
    void PlaceBarValues();

    CAnalysisTest m_test;
    CAnalysisTest m_best;
    bool m_repeated = false;
    bool m_canShowLines = true;
    bool m_metric = true;
    std::vector<std::size_t> m_pieOrder;
    std::vector<CMovementLabels::CSlot> m_slots;
    bool m_fitting = false;
    // The bar chart's axis, series, whole names, values and value labels while it is drawn.
    QBarCategoryAxis* m_barAxis = nullptr;
    QAbstractBarSeries* m_barSeries = nullptr;
    QStringList m_barNames;
    std::vector<double> m_barNumbers;
    QList<QGraphicsSimpleTextItem*> m_barValues;
    QButtonGroup* m_showGroup = nullptr;
    QButtonGroup* m_unitsGroup = nullptr;
    QButtonGroup* m_comparisonGroup = nullptr;
    QChart* m_resultChart = nullptr;
    QChart* m_comparisonChart = nullptr;
    QList<QGraphicsSimpleTextItem*> m_ratioNames;
};
