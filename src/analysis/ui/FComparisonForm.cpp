#include "analysis/ui/FComparisonForm.h"

#include <QAbstractItemDelegate>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QFrame>
#include <QGraphicsSimpleTextItem>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "analysis/CAnalysisNumbers.h"
#include "platform/CAxisScale.h"
#include "analysis/CChartPalette.h"
#include "analysis/CDisplayCaptions.h"
#include "analysis/report/CZelReportCharts.h"
#include "analysis/ui/CAnalysisCommandHooks.h"
#include "analysis/ui/CChartLook.h"
#include "analysis/ui/CaAnalysisHost.h"
#include "settings/CZelSettings.h"

namespace {

const QColor kPointColour = CChartLook::Colour(CChartPalette::kPointColour);
const QColor kChosenColour = CChartLook::Colour(CChartPalette::kChosenPointColour);

// A table whose columns fit every row's contents without asking the delegate for every cell: with a
// thousand rows that took most of the time to open the window, and the view's own measure stops after
// a thousand rows, cutting the row numbers from 1000 on. The cells of a column share font and
// alignment, so a cell's text decides its width: the delegate is asked only for the widest texts (by
// the font's measure), one cell per width.
class CComparisonTable : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

    int sizeHintForColumn(int column) const override {
        const int rows = topLevelItemCount();
        if (rows < 64) {
            return QTreeWidget::sizeHintForColumn(column);
        }
        ensurePolished();
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QFontMetricsF metrics(option.font);
        std::vector<std::pair<qreal, int>> widths;
        widths.reserve(std::size_t(rows));
        // Names, movements, dates and values repeat: each text is measured once.
        QHash<QString, qreal> measured;
        qreal widest = 0.0;
        for (int row = 0; row < rows; ++row) {
            const QString text = topLevelItem(row)->text(column);
            auto known = measured.constFind(text);
            if (known == measured.constEnd()) {
                known = measured.insert(text, metrics.horizontalAdvance(text));
            }
            const qreal width = *known;
            widest = std::max(widest, width);
            widths.emplace_back(width, row);
        }
        // A margin for the layout's rounding; one cell for each width near the widest.
        std::sort(widths.begin(), widths.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        int hint = -1;
        qreal last = -1.0;
        for (const auto& [width, row] : widths) {
            if (width < widest - 3.0) {
                break;
            }
            if (width == last) {
                continue;
            }
            last = width;
            const QModelIndex index = indexFromItem(topLevelItem(row), column);
            hint = std::max(hint, itemDelegateForIndex(index)->sizeHint(option, index).width());
        }
        return hint;
    }
};

QTreeWidget* ListView(QWidget* parent, const char* name) {
    auto* view = new CComparisonTable(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRootIsDecorated(false);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Every row is one line in the same font; the view need not measure each one to lay them out.
    view->setUniformRowHeights(true);
    return view;
}

// The table with the captions as the window shows them, each rate and level explained in its tooltip.
void FillTable(QTreeWidget* view, const CAnalysisTable& table) {
    view->clear();
    view->setColumnCount(int(table.Captions.size()));
    // The unit on a second line: the columns stay narrow enough to show side by side.
    view->setHeaderLabels(CDisplayCaptions::Display(table.Captions)
                              .replaceInStrings(QStringLiteral(" ["), QStringLiteral("\n[")));
    for (int column = 0; column < table.Captions.size(); ++column) {
        view->headerItem()->setToolTip(column, CDisplayCaptions::ToolTip(table.Captions[column]));
    }
    // Handed over at once: a row added on its own is announced to the view on its own.
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(table.Rows.size()));
    for (const CAnalysisTable::CRow& row : table.Rows) {
        auto* item = new QTreeWidgetItem(QStringList{row.Caption} + row.Cells);
        for (int column = 4; column < item->columnCount(); ++column) {
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        }
        items << item;
    }
    view->addTopLevelItems(items);
    view->header()->resizeSections(QHeaderView::ResizeToContents);
}

QLabel* HeaderValue(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

}  // namespace

TComparisonForm::TComparisonForm(QWidget* owner, CaAnalysisHost* mainCtrl, const QString& origin,
                                 std::vector<CAnalysisTest> tests)
    : TAnalysisWindow(
          owner, mainCtrl, [this](QObject* sender) { ExportComparison(sender); },
          [this](bool preview) { PrintComparison(preview); }),
      m_comparison(std::move(tests)) {
    setObjectName(QStringLiteral("ComparisonForm"));
    setWindowTitle(QStringLiteral("Tests vergleichen"));
    m_metric = ZelSettings().GetUnits();
    CreateLayout();
    setMinimumSize(700, 420);
    PlaceBelowOwnerBars(QSize(1100, 760));

    OriginLabel->setText(origin);
    MachineComboBox->addItems(m_comparison.MachineNames());
    MachineComboBox->setCurrentIndex(0);
    FillMovements();
    for (int kind = 0; kind < CZelComparison::kValueCount; ++kind) {
        const QString caption = CZelComparison::ValueCaption(CZelComparison::EValue(kind), m_metric);
        ValueComboBox->addItem(CDisplayCaptions::Display(caption));
        ValueComboBox->setItemData(kind, CDisplayCaptions::ToolTip(caption), Qt::ToolTipRole);
    }
    ValueComboBox->setCurrentIndex(0);
    Reselect();
    DrawChart();
    FillTables();
    connect(MachineComboBox, &QComboBox::activated, this, [this] { MachineComboBoxChange(); });
    connect(MovementComboBox, &QComboBox::activated, this, [this] { MovementComboBoxChange(); });
    connect(ValueComboBox, &QComboBox::activated, this, [this] { ValueComboBoxChange(); });
}

TComparisonForm::~TComparisonForm() {
    // Here, not in the base, so that the tables are cleared by this window's own FormClosing.
    FormClose();
}

void TComparisonForm::CreateLayout() {
    auto* layout = new QVBoxLayout(this);
    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("HeaderPanel"));
    auto* grid = new QGridLayout(header);
    OriginLabel = HeaderValue(header, "OriginLabel");
    CountLabel = HeaderValue(header, "CountLabel");
    AverageLabel = HeaderValue(header, "AverageLabel");
    BestLabel = HeaderValue(header, "BestLabel");
    BestNameLabel = HeaderValue(header, "BestNameLabel");
    WorstLabel = HeaderValue(header, "WorstLabel");
    WorstNameLabel = HeaderValue(header, "WorstNameLabel");
    grid->addWidget(new QLabel(QStringLiteral("Proband:"), header), 0, 0);
    grid->addWidget(OriginLabel, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Anzahl:"), header), 1, 0);
    grid->addWidget(CountLabel, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Durchschnitt:"), header), 2, 0);
    grid->addWidget(AverageLabel, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Bestes Ergebnis:"), header), 0, 2);
    grid->addWidget(BestLabel, 0, 3);
    grid->addWidget(BestNameLabel, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Schlechtestes Ergebnis:"), header), 0, 4);
    grid->addWidget(WorstLabel, 0, 5);
    grid->addWidget(WorstNameLabel, 1, 5);
    grid->setColumnStretch(6, 1);
    layout->addWidget(header);

    auto* middle = new QHBoxLayout;
    m_chart = new QChart;
    m_chart->legend()->hide();
    // Marks and axes with the locale's decimal separator, as the tables.
    m_chart->setLocalizeNumbers(true);
    m_chart->setLocale(QLocale());
    connect(m_chart, &QChart::plotAreaChanged, this, [this] { FitChart(); });
    ComparisonChart = new QChartView(m_chart, this);
    ComparisonChart->setObjectName(QStringLiteral("ComparisonChart"));
    ComparisonChart->setRenderHint(QPainter::Antialiasing);
    // A redraw replaces the marks; parts of the old ones would stay on screen otherwise.
    ComparisonChart->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    PointSeries = new QScatterSeries;
    PointSeries->setObjectName(QStringLiteral("PointSeries"));
    PointSeries->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    PointSeries->setMarkerSize(10);
    PointSeries->setColor(kPointColour);
    PointSeries->setPointLabelsFormat(QStringLiteral("@yPoint"));
    PointSeries->setPointLabelsVisible(false);
    PointSeries->setPointLabelsClipping(false);
    AverageSeries = new QLineSeries;
    AverageSeries->setObjectName(QStringLiteral("AverageSeries"));
    AverageSeries->setColor(CChartLook::Colour(CChartPalette::kAverageColour));
    m_chart->addSeries(AverageSeries);
    m_chart->addSeries(PointSeries);
    m_bottomAxis = new QValueAxis;
    m_bottomAxis->setTitleText(QStringLiteral("Durchführung #"));
    // Marks only on whole numbers of performances: the axis runs a little beyond the first and last.
    m_bottomAxis->setLabelFormat(QStringLiteral("%.0f"));
    m_bottomAxis->setTickType(QValueAxis::TicksDynamic);
    m_bottomAxis->setTickAnchor(1);
    m_leftAxis = new QValueAxis;
    m_chart->addAxis(m_bottomAxis, Qt::AlignBottom);
    m_chart->addAxis(m_leftAxis, Qt::AlignLeft);
    for (QAbstractSeries* series :
         {static_cast<QAbstractSeries*>(PointSeries), static_cast<QAbstractSeries*>(AverageSeries)}) {
        series->attachAxis(m_bottomAxis);
        series->attachAxis(m_leftAxis);
    }
    connect(PointSeries, &QScatterSeries::clicked, this, [this](const QPointF& point) {
        for (std::size_t i = 0; i < m_points.size(); ++i) {
            if (qFuzzyCompare(m_points[i].X, point.x()) &&
                qFuzzyCompare(1.0 + m_points[i].Y, 1.0 + point.y())) {
                ComparisonChartClickSeries(int(i));
                return;
            }
        }
    });
    middle->addWidget(ComparisonChart, 1);

    auto* panel = new QVBoxLayout;
    MachineComboBox = new QComboBox(this);
    MachineComboBox->setObjectName(QStringLiteral("MachineComboBox"));
    MovementComboBox = new QComboBox(this);
    MovementComboBox->setObjectName(QStringLiteral("MovementComboBox"));
    ValueComboBox = new QComboBox(this);
    ValueComboBox->setObjectName(QStringLiteral("ValueComboBox"));
    for (QComboBox* box : {MachineComboBox, MovementComboBox, ValueComboBox}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    }
    panel->addWidget(new QLabel(QStringLiteral("Gerät"), this));
    panel->addWidget(MachineComboBox);
    panel->addWidget(new QLabel(QStringLiteral("Bewegung"), this));
    panel->addWidget(MovementComboBox);
    panel->addWidget(new QLabel(QStringLiteral("Wert"), this));
    panel->addWidget(ValueComboBox);
    MarksCheckBox = new QCheckBox(QStringLiteral("Wert markieren"), this);
    MarksCheckBox->setObjectName(QStringLiteral("MarksCheckBox"));
    connect(MarksCheckBox, &QCheckBox::toggled, this, [this] { MarksCheckBoxClick(); });
    panel->addWidget(MarksCheckBox);
    AnalyzeLabel = new QLabel(QStringLiteral("Gewählten Test analysieren"), this);
    AnalyzeLabel->setObjectName(QStringLiteral("AnalyzeLabel"));
    QFont underlined = AnalyzeLabel->font();
    underlined.setUnderline(true);
    AnalyzeLabel->setFont(underlined);
    AnalyzeLabel->setCursor(Qt::PointingHandCursor);
    AnalyzeLabel->setEnabled(false);
    AnalyzeLabel->installEventFilter(this);
    panel->addWidget(AnalyzeLabel);
    panel->addStretch();
    middle->addLayout(panel);
    layout->addLayout(middle, 3);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    ResultListView = ListView(PageControl, "ResultListView");
    RecruitmentListView = ListView(PageControl, "RecruitmentListView");
    PageControl->addTab(ResultListView, QStringLiteral("Ergebnisse"));
    PageControl->addTab(RecruitmentListView, QStringLiteral("Kraftentwicklung"));
    for (QTreeWidget* table : {ResultListView, RecruitmentListView}) {
        connect(table, &QTreeWidget::currentItemChanged, this, [this, table](QTreeWidgetItem* current) {
            if (current) {
                ResultListViewSelectItem(table, table->indexOfTopLevelItem(current));
            }
        });
    }
    layout->addWidget(PageControl, 2);
}

CZelComparison::EValue TComparisonForm::ChosenValue() const {
    return CZelComparison::EValue(std::max(0, ValueComboBox->currentIndex()));
}

int TComparisonForm::SelectedRow() const {
    QTreeWidgetItem* item = ResultListView->currentItem();
    return item && item->isSelected() ? ResultListView->indexOfTopLevelItem(item) : -1;
}

void TComparisonForm::FillMovements() {
    MovementComboBox->clear();
    MovementComboBox->addItems(m_comparison.MovementNames(MachineComboBox->currentText()));
    MovementComboBox->setCurrentIndex(0);
}

void TComparisonForm::Reselect() {
    m_comparison.Select(MachineComboBox->currentText(), MovementComboBox->currentText());
    CountLabel->setText(QString::number(m_comparison.Selection().size()));
}

void TComparisonForm::DrawChart() {
    const CZelComparison::EValue kind = ChosenValue();
    m_points = m_comparison.Points(kind, m_metric);
    m_highlighted = -1;
    QList<QPointF> points;
    for (const CZelComparison::CPoint& point : m_points) {
        points.append(QPointF(point.X, point.Y));
    }
    PointSeries->clearPointsConfiguration();
    PointSeries->replace(points);
    const CZelComparison::CStatistics statistics = CZelComparison::Statistics(m_points);
    const double n = double(m_comparison.Selection().size());
    AverageSeries->replace({QPointF(0.7, statistics.Average), QPointF(n + 0.3, statistics.Average)});
    AverageLabel->setText(CAnalysisNumbers::Fixed(statistics.Average, 2));
    // Best and worst come from plotted values only; with none there is nothing to name.
    BestLabel->setText(statistics.BestEntry ? CAnalysisNumbers::Fixed(statistics.Best, 2)
                                            : QStringLiteral("-"));
    WorstLabel->setText(statistics.WorstEntry ? CAnalysisNumbers::Fixed(statistics.Worst, 2)
                                              : QStringLiteral("-"));
    BestNameLabel->setText(statistics.BestEntry ? m_comparison.PersonName(*statistics.BestEntry) : QString());
    WorstNameLabel->setText(statistics.WorstEntry ? m_comparison.PersonName(*statistics.WorstEntry)
                                                  : QString());
    const auto [left, right] = m_comparison.BottomAxis();
    m_bottomAxis->setRange(left, right);
    m_bottomAxis->setTickInterval(std::max(1.0, std::ceil((right - left) / 10)));
    // From 0 on round marks (below 0 only for a value below it), with room above for the marks.
    std::vector<double> values;
    for (const CZelComparison::CPoint& point : m_points) {
        values.push_back(point.Y * 1.08);
    }
    CChartLook::Apply(m_leftAxis, CAxisScale::ForValues(values, true));
    m_leftTitle = CDisplayCaptions::Display(CZelComparison::ValueCaption(kind, m_metric));
    qDeleteAll(m_marks);
    m_marks.clear();
    for (const CZelComparison::CPoint& point : m_points) {
        auto* mark = new QGraphicsSimpleTextItem(CAnalysisNumbers::ChartValue(point.Y), m_chart);
        mark->setZValue(10);
        m_marks << mark;
    }
    FitChart();
    const int row = SelectedRow();
    for (std::size_t i = 0; row >= 0 && i < m_points.size(); ++i) {
        if (int(m_points[i].Entry) == row) {
            m_highlighted = int(i);
        }
    }
    ColourPoints();
}

void TComparisonForm::ColourPoints() {
    // The series draws every point blue; only the chosen one carries a colour of its own. Setting
    // points one by one would rebuild the whole series each time.
    PointSeries->clearPointsConfiguration();
    if (m_highlighted >= 0 && m_highlighted < int(m_points.size())) {
        PointSeries->setPointConfiguration(m_highlighted, QXYSeries::PointConfiguration::Color,
                                           kChosenColour);
    }
}

void TComparisonForm::FillTables() {
    m_guard = true;
    FillTable(ResultListView, m_comparison.ResultsTable(m_metric));
    FillTable(RecruitmentListView, m_comparison.RecruitmentTable(m_metric));
    m_guard = false;
    AnalyzeLabel->setEnabled(false);
    // The refilled tables have no row chosen, so no point is: the chart was drawn while the old
    // tables still held their selection, and that row now belongs to another entry.
    m_highlighted = -1;
    ColourPoints();
}

void TComparisonForm::MachineComboBoxChange() {
    FillMovements();
    Reselect();
    DrawChart();
    FillTables();
}

void TComparisonForm::MovementComboBoxChange() {
    Reselect();
    DrawChart();
    FillTables();
}

void TComparisonForm::ValueComboBoxChange() {
    DrawChart();
}

void TComparisonForm::MarksCheckBoxClick() {
    // The window writes the marks itself, in the tables' number format.
    PointSeries->setPointLabelsVisible(false);
    FitChart();
}

void TComparisonForm::FitChart() {
    if (m_fitting) {
        return;
    }
    m_fitting = true;
    CChartLook::SetTitle(m_leftAxis, m_leftTitle, m_chart->plotArea().height());
    for (int i = 0; i < m_marks.size() && i < int(m_points.size()); ++i) {
        QGraphicsSimpleTextItem* mark = m_marks[i];
        const QPointF at = m_chart->mapToPosition(
            QPointF(m_points[std::size_t(i)].X, m_points[std::size_t(i)].Y), PointSeries);
        const QRectF box = mark->boundingRect();
        mark->setPos(at.x() - box.width() / 2, at.y() - box.height() - 6);
        mark->setVisible(MarksCheckBox->isChecked() && m_chart->plotArea().contains(at));
    }
    m_fitting = false;
}

void TComparisonForm::SelectRow(QTreeWidget* table, int row, bool toTop) {
    QTreeWidgetItem* item = table->topLevelItem(row);
    if (!item) {
        return;
    }
    table->setCurrentItem(item);
    item->setSelected(true);
    table->scrollToItem(item, toTop ? QAbstractItemView::PositionAtTop : QAbstractItemView::EnsureVisible);
}

void TComparisonForm::ComparisonChartClickSeries(int pointIndex) {
    if (pointIndex < 0 || pointIndex >= int(m_points.size())) {
        return;
    }
    m_highlighted = pointIndex;
    ColourPoints();
    // The point carries the row of its own test: rows and points part ways once an entry has no value.
    const int row = int(m_points[std::size_t(pointIndex)].Entry);
    m_guard = true;
    SelectRow(ResultListView, row, true);
    SelectRow(RecruitmentListView, row, true);
    m_guard = false;
    AnalyzeLabel->setEnabled(true);
}

void TComparisonForm::ResultListViewSelectItem(QTreeWidget* table, int row) {
    if (m_guard || row < 0) {
        return;
    }
    m_guard = true;
    m_highlighted = -1;
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        if (int(m_points[i].Entry) == row) {
            m_highlighted = int(i);
        }
    }
    ColourPoints();
    AnalyzeLabel->setEnabled(true);
    QTreeWidget* other = table == ResultListView ? RecruitmentListView : ResultListView;
    QTreeWidgetItem* current = other->currentItem();
    if (!current || other->indexOfTopLevelItem(current) != row || !current->isSelected()) {
        SelectRow(other, row, row < other->topLevelItemCount());
    }
    m_guard = false;
}

void TComparisonForm::AnalyzeLabelClick() {
    const int row = SelectedRow();
    if (!AnalyzeLabel->isEnabled() || row < 0 || std::size_t(row) >= m_comparison.Selection().size() ||
        !Host()) {
        return;
    }
    const CAnalysisTest& test = m_comparison.TestOf(m_comparison.Selection()[std::size_t(row)]);
    Host()->AnalyseTestByID(test.PersonID, test.ID);
}

bool TComparisonForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == AnalyzeLabel && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        AnalyzeLabelClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QList<QImage> TComparisonForm::ValueChartCopies() {
    QList<QImage> copies;
    // The report shows every value; the window goes back to the one the user chose.
    const int chosen = ValueComboBox->currentIndex();
    for (int kind = 0; kind < CZelComparison::kValueCount; ++kind) {
        ValueComboBox->setCurrentIndex(kind);
        ValueComboBoxChange();
        const bool rate = kind >= CZelComparison::Rate30 && kind <= CZelComparison::Rate90;
        copies << (rate && ChartEmpty() ? QImage() : CZelReportCharts::Copy(ComparisonChart));
    }
    ValueComboBox->setCurrentIndex(chosen);
    ValueComboBoxChange();
    return copies;
}

void TComparisonForm::FormClosing() {
    m_guard = true;
    ResultListView->clearSelection();
    RecruitmentListView->clearSelection();
}

void TComparisonForm::PrintComparison(bool preview) {
    CAnalysisCommandHooks::PrintComparison(*this, preview);
}

void TComparisonForm::ExportComparison(QObject*) {
    CAnalysisCommandHooks::ExportComparison(*this);
}
