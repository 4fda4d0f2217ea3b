#include "analysis/ui/FComparisonForm.h"

#include <QAbstractItemDelegate>
#include <QCategoryAxis>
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
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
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
#include "analysis/CChartPalette.h"
#include "analysis/CDisplayCaptions.h"
#include "analysis/CMovementLabels.h"
#include "analysis/CRealChange.h"
#include "analysis/report/CZelReportCharts.h"
#include "analysis/ui/CAnalysisCommandHooks.h"
#include "analysis/ui/CChartLook.h"
#include "analysis/ui/CaAnalysisHost.h"
#include "platform/CAxisScale.h"
#include "settings/CZelSettings.h"

namespace {

const QColor kPointColour = CChartLook::Colour(CChartPalette::kPointColour);
const QColor kChosenColour = CChartLook::Colour(CChartPalette::kChosenPointColour);
// The ring around a real change: black and much larger than a point, so that it reads by its shape
// where colours do not, and apart from the red of the chosen point.
const QColor kRingColour(0x11, 0x11, 0x11);
constexpr qreal kPointSize = 12.0;
constexpr qreal kRingSize = 26.0;

// Left, right and movements without a side differ by the points' shape as well as by colour.
QScatterSeries::MarkerShape ShapeOf(CChartPalette::ESide side) {
    switch (side) {
        case CChartPalette::Left:
            return QScatterSeries::MarkerShapeCircle;
        case CChartPalette::Right:
            return QScatterSeries::MarkerShapeRectangle;
        case CChartPalette::NoSide:
            break;
    }
    return QScatterSeries::MarkerShapeTriangle;
}

// The movement's colour and point shape for the table beside the chart, the same as on it.
QIcon MovementIcon(const QColor& colour, QScatterSeries::MarkerShape shape) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(130));
    painter.setBrush(colour);
    const QRectF box(2, 2, 12, 12);
    if (shape == QScatterSeries::MarkerShapeCircle) {
        painter.drawEllipse(box);
    } else if (shape == QScatterSeries::MarkerShapeRectangle) {
        painter.drawRect(box);
    } else {
        painter.drawPolygon(QPolygonF({QPointF(8, 2), QPointF(14, 14), QPointF(2, 14)}));
    }
    return QIcon(pixmap);
}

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
    // Right of the lines, one movement a line, the whole name; the marker shows the line's pattern.
    m_chart->legend()->setAlignment(Qt::AlignRight);
    m_chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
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
    PointSeries->setMarkerSize(kPointSize);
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
    // With every movement chosen the tests stand along the bottom by their dates.
    m_dateAxis = new QCategoryAxis;
    m_dateAxis->setObjectName(QStringLiteral("DateAxis"));
    m_dateAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_dateAxis->setTitleText(QStringLiteral("Test (Datum)"));
    m_dateAxis->setVisible(false);
    m_chart->addAxis(m_dateAxis, Qt::AlignBottom);
    m_chart->addAxis(m_bottomAxis, Qt::AlignBottom);
    // Marks, dates and names a size up: the chart is read from a distance across the room.
    QFont larger = m_leftAxis->labelsFont();
    if (larger.pointSizeF() > 0) {
        larger.setPointSizeF(larger.pointSizeF() + 2.0);
    }
    for (QAbstractAxis* axis :
         {static_cast<QAbstractAxis*>(m_leftAxis), static_cast<QAbstractAxis*>(m_bottomAxis),
          static_cast<QAbstractAxis*>(m_dateAxis)}) {
        axis->setLabelsFont(larger);
    }
    m_chart->legend()->setFont(larger);
    m_chart->addAxis(m_leftAxis, Qt::AlignLeft);
    for (QAbstractSeries* series :
         {static_cast<QAbstractSeries*>(PointSeries), static_cast<QAbstractSeries*>(AverageSeries)}) {
        series->attachAxis(m_bottomAxis);
        series->attachAxis(m_leftAxis);
    }
    connect(PointSeries, &QScatterSeries::clicked, this,
            [this](const QPointF& point) { ComparisonChartClickSeries(PointAt(PointSeries, point)); });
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
    auto* tables = new QHBoxLayout;
    tables->addWidget(PageControl, 1);
    MovementListView = ListView(this, "MovementListView");
    MovementListView->setSelectionMode(QAbstractItemView::NoSelection);
    MovementListView->setVisible(false);
    tables->addWidget(MovementListView, 1);
    layout->addLayout(tables, 2);
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setWordWrap(true);
    layout->addWidget(StatusLabel);
}

QList<QScatterSeries*> TComparisonForm::MovementPointSeries() const {
    QList<QScatterSeries*> series;
    for (QAbstractSeries* drawn : m_drawn) {
        if (drawn != m_ringSeries && drawn->type() == QAbstractSeries::SeriesTypeScatter) {
            series << static_cast<QScatterSeries*>(drawn);
        }
    }
    return series;
}

int TComparisonForm::PointAt(const QXYSeries* series, const QPointF& at) const {
    // A point of the clicked series first: two movements of one test may share a value.
    for (const bool own : {true, false}) {
        for (std::size_t i = 0; i < m_points.size(); ++i) {
            if ((!own || m_slots[i].Series == series) && qFuzzyCompare(m_points[i].X, at.x()) &&
                qFuzzyCompare(1.0 + m_points[i].Y, 1.0 + at.y())) {
                return int(i);
            }
        }
    }
    return -1;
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
    const bool all = m_comparison.AllMovementsSelected();
    m_points = m_comparison.Points(kind, m_metric);
    m_series = m_comparison.MovementSeries(kind, m_metric);
    // Before any series goes: removing one fits the chart again, which must not reach a removed one.
    m_slots.assign(m_points.size(), CSlot{});
    m_highlighted = -1;
    // The axes below fit the chart anew, which places the labels: none of the old points may be left.
    qDeleteAll(m_marks);
    m_marks.clear();
    qDeleteAll(m_changeLabels);
    m_changeLabels.clear();
    for (QAbstractSeries* series : std::as_const(m_drawn)) {
        m_chart->removeSeries(series);
        delete series;
    }
    m_drawn.clear();
    m_ringSeries = nullptr;
    QList<QPointF> points;
    if (!all) {
        for (std::size_t i = 0; i < m_points.size(); ++i) {
            points.append(QPointF(m_points[i].X, m_points[i].Y));
            m_slots[i] = {PointSeries, int(i)};
        }
    }
    PointSeries->clearPointsConfiguration();
    PointSeries->replace(points);
    // One movement: its points and their average. Every movement: a line each, and an average over
    // different movements would say nothing.
    PointSeries->setVisible(!all);
    AverageSeries->setVisible(!all);
    m_bottomAxis->setVisible(!all);
    m_dateAxis->setVisible(all);
    const CZelComparison::CStatistics statistics = CZelComparison::Statistics(m_points);
    const auto [left, right] = m_comparison.BottomAxis();
    AverageSeries->replace({QPointF(left, statistics.Average), QPointF(right, statistics.Average)});
    AverageLabel->setText(CAnalysisNumbers::Fixed(statistics.Average, 2));
    // Best and worst come from plotted values only; with none there is nothing to name.
    BestLabel->setText(statistics.BestEntry ? CAnalysisNumbers::Fixed(statistics.Best, 2)
                                            : QStringLiteral("-"));
    WorstLabel->setText(statistics.WorstEntry ? CAnalysisNumbers::Fixed(statistics.Worst, 2)
                                              : QStringLiteral("-"));
    BestNameLabel->setText(statistics.BestEntry ? m_comparison.PersonName(*statistics.BestEntry) : QString());
    WorstNameLabel->setText(statistics.WorstEntry ? m_comparison.PersonName(*statistics.WorstEntry)
                                                  : QString());
    m_bottomAxis->setRange(left, right);
    m_bottomAxis->setTickInterval(std::max(1.0, std::ceil((right - left) / 10)));
    m_dateAxis->setRange(left, right);
    m_dates = all ? m_comparison.TestCaptions() : QStringList();
    m_dateStep = 0;
    // From 0 on round marks (below 0 only for a value below it), with room above for the marks.
    std::vector<double> values;
    for (const CZelComparison::CPoint& point : m_points) {
        values.push_back(point.Y * 1.08);
    }
    CChartLook::Apply(m_leftAxis, CAxisScale::ForValues(values, true));
    m_leftTitle = CDisplayCaptions::Display(CZelComparison::ValueCaption(kind, m_metric));
    if (all) {
        DrawMovementSeries();
    }
    m_chart->legend()->setVisible(all && !m_series.empty());

    // The rings first, so that the point inside each stays on top and takes the click.
    m_ringSeries = new QScatterSeries;
    m_ringSeries->setObjectName(QStringLiteral("RealChangeSeries"));
    m_ringSeries->setName(QStringLiteral("Echte Änderung"));
    m_ringSeries->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    m_ringSeries->setMarkerSize(kRingSize);
    m_ringSeries->setBrush(Qt::NoBrush);
    QPen ring(kRingColour);
    ring.setWidthF(3.0);
    m_ringSeries->setPen(ring);
    QList<QPointF> rings;
    for (const CZelComparison::CMovementSeries& series : m_series) {
        for (std::size_t k = 0; k < series.Points.size(); ++k) {
            if (series.Real[k]) {
                rings.append(QPointF(series.Points[k].X, series.Points[k].Y));
            }
        }
    }
    m_ringSeries->replace(rings);
    m_chart->addSeries(m_ringSeries);
    m_ringSeries->attachAxis(all ? static_cast<QAbstractAxis*>(m_dateAxis) : m_bottomAxis);
    m_ringSeries->attachAxis(m_leftAxis);
    m_drawn.prepend(m_ringSeries);
    connect(m_ringSeries, &QScatterSeries::clicked, this,
            [this](const QPointF& point) { ComparisonChartClickSeries(PointAt(m_ringSeries, point)); });
    // Only the movements' lines in the legend.
    for (QLegendMarker* marker : m_chart->legend()->markers()) {
        marker->setVisible(marker->series()->type() == QAbstractSeries::SeriesTypeLine &&
                           marker->series() != AverageSeries);
    }

    std::vector<int> byEntry(m_comparison.Selection().size(), -1);
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        byEntry[m_points[i].Entry] = int(i);
    }
    for (const CZelComparison::CPoint& point : m_points) {
        auto* mark = new QGraphicsSimpleTextItem(CAnalysisNumbers::ChartValue(point.Y), m_chart);
        mark->setZValue(10);
        m_marks << mark;
        auto* change = new QGraphicsSimpleTextItem(m_chart);
        change->setZValue(11);
        m_changeLabels << change;
    }
    for (const CZelComparison::CMovementSeries& series : m_series) {
        for (std::size_t k = 0; k < series.Points.size(); ++k) {
            const int i = byEntry[series.Points[k].Entry];
            if (i < 0 || !series.Changes[k]) {
                continue;
            }
            QGraphicsSimpleTextItem* change = m_changeLabels[i];
            change->setText(CRealChange::PercentText(*series.Changes[k]));
            QFont font = m_chart->font();
            if (font.pointSizeF() > 0) {
                font.setPointSizeF(font.pointSizeF() + 2.0);
            }
            font.setBold(series.Real[k]);
            change->setFont(font);
            change->setBrush(series.Real[k] ? QColor(Qt::black) : QColor(0x44, 0x44, 0x44));
        }
    }
    FillMovementTable();
    StatusLabel->setText(CZelComparison::RealChangeStatus(m_series, kind, m_metric));
    FitChart();
    const int row = SelectedRow();
    for (std::size_t i = 0; row >= 0 && i < m_points.size(); ++i) {
        if (int(m_points[i].Entry) == row) {
            m_highlighted = int(i);
        }
    }
    ColourPoints();
}

void TComparisonForm::DrawMovementSeries() {
    QStringList names;
    for (const CZelComparison::CMovementSeries& series : m_series) {
        names << series.Movement;
    }
    const std::vector<CMovementLabels::CSlot> sides = CMovementLabels::Slots(names);
    std::vector<int> byEntry(m_comparison.Selection().size(), -1);
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        byEntry[m_points[i].Entry] = int(i);
    }
    for (std::size_t s = 0; s < m_series.size(); ++s) {
        const CZelComparison::CMovementSeries& movement = m_series[s];
        const QColor colour = CChartLook::Colour(sides[s].Colour());
        auto* line = new QLineSeries;
        line->setName(movement.Movement);
        // Sides by colour, two movements of one side also by the line's pattern.
        QPen pen(colour);
        pen.setWidthF(2.5);
        pen.setStyle(sides[s].LineStyle());
        line->setPen(pen);
        auto* dots = new QScatterSeries;
        dots->setName(movement.Movement);
        dots->setMarkerShape(ShapeOf(sides[s].Side));
        dots->setMarkerSize(kPointSize);
        dots->setColor(colour);
        dots->setBorderColor(colour.darker(140));
        QList<QPointF> points;
        for (std::size_t k = 0; k < movement.Points.size(); ++k) {
            points.append(QPointF(movement.Points[k].X, movement.Points[k].Y));
            const int i = byEntry[movement.Points[k].Entry];
            if (i >= 0) {
                m_slots[std::size_t(i)] = {dots, int(k)};
            }
        }
        line->replace(points);
        dots->replace(points);
        for (QXYSeries* series : {static_cast<QXYSeries*>(line), static_cast<QXYSeries*>(dots)}) {
            m_chart->addSeries(series);
            series->attachAxis(m_dateAxis);
            series->attachAxis(m_leftAxis);
            m_drawn << series;
        }
        connect(dots, &QScatterSeries::clicked, this,
                [this, dots](const QPointF& point) { ComparisonChartClickSeries(PointAt(dots, point)); });
    }
}

void TComparisonForm::FillMovementTable() {
    const bool all = m_comparison.AllMovementsSelected();
    MovementListView->setVisible(all);
    MovementListView->clear();
    if (!all) {
        return;
    }
    const QString unit = CZelComparison::ValueUnit(ChosenValue(), m_metric);
    const QStringList captions{
        QStringLiteral("Bewegung"),      QStringLiteral("Anzahl"),
        QStringLiteral("Durchschnitt"),  QStringLiteral("Bestes"),
        QStringLiteral("Schlechtestes"), QStringLiteral("Kl. echte Diff.\n[%1]").arg(unit)};
    MovementListView->setColumnCount(int(captions.size()));
    MovementListView->setHeaderLabels(captions);
    MovementListView->headerItem()->setToolTip(
        5, QStringLiteral("Kleinste echte Differenz: 1,96 × √2 × typischer Fehler der Wiederholungen in "
                          "den Tests; kleinere Änderungen können Zufall sein."));
    QStringList names;
    for (const CZelComparison::CMovementSeries& series : m_series) {
        names << series.Movement;
    }
    const std::vector<CMovementLabels::CSlot> sides = CMovementLabels::Slots(names);
    QList<QTreeWidgetItem*> items;
    for (std::size_t s = 0; s < m_series.size(); ++s) {
        const CZelComparison::CMovementSeries& series = m_series[s];
        const CZelComparison::CStatistics& statistics = series.Statistics;
        auto* item = new QTreeWidgetItem(QStringList{
            series.Movement, QString::number(series.Points.size()),
            CAnalysisNumbers::Fixed(statistics.Average, 2), CAnalysisNumbers::Fixed(statistics.Best, 2),
            CAnalysisNumbers::Fixed(statistics.Worst, 2),
            series.Estimate ? CAnalysisNumbers::Fixed(series.Estimate->SmallestRealDifference, 2)
                            : QStringLiteral("-")});
        item->setIcon(0, MovementIcon(CChartLook::Colour(sides[s].Colour()), ShapeOf(sides[s].Side)));
        for (int column = 1; column < item->columnCount(); ++column) {
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        }
        if (!series.Estimate) {
            item->setToolTip(
                5, QStringLiteral("Weniger als zwei Tests mit zwei Durchführungen dieser Bewegung."));
        }
        items << item;
    }
    MovementListView->addTopLevelItems(items);
    MovementListView->header()->resizeSections(QHeaderView::ResizeToContents);
}

void TComparisonForm::ColourPoints() {
    // The series draws every point in its colour; only the chosen one carries a colour of its own.
    // Setting points one by one would rebuild the whole series each time.
    PointSeries->clearPointsConfiguration();
    for (QScatterSeries* series : MovementPointSeries()) {
        series->clearPointsConfiguration();
    }
    if (m_highlighted >= 0 && m_highlighted < int(m_points.size())) {
        const CSlot& slot = m_slots[std::size_t(m_highlighted)];
        if (slot.Series) {
            // Larger as well as red: the red alone is close to the right side's orange for some eyes.
            slot.Series->setPointConfiguration(slot.Index,
                                               {{QXYSeries::PointConfiguration::Color, kChosenColour},
                                                {QXYSeries::PointConfiguration::Size, kPointSize + 6}});
        }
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
    FitDateAxis();
    PlaceLabels();
    m_fitting = false;
}

void TComparisonForm::FitDateAxis() {
    if (m_dates.isEmpty()) {
        return;
    }
    // Every test's date where they all fit, else every second, third ... one: a date is never
    // written over its neighbour.
    const QFontMetricsF metrics(m_dateAxis->labelsFont());
    qreal widest = 0.0;
    for (const QString& date : std::as_const(m_dates)) {
        for (const QString& line : date.split(QLatin1Char('\n'))) {
            widest = std::max(widest, metrics.horizontalAdvance(line));
        }
    }
    const auto [left, right] = m_comparison.BottomAxis();
    const qreal room = m_chart->plotArea().width() / std::max(1.0, right - left);
    const int step = std::max(1, int(std::ceil((widest + 12.0) / std::max(1.0, room))));
    if (step == m_dateStep) {
        return;
    }
    m_dateStep = step;
    for (const QString& label : m_dateAxis->categoriesLabels()) {
        m_dateAxis->remove(label);
    }
    m_dateAxis->setStartValue(left);
    for (qsizetype i = 0; i < m_dates.size(); i += step) {
        QString label = m_dates[i];
        m_dateAxis->append(label.replace(QLatin1Char('\n'), QStringLiteral("<br>")), double(i + 1));
    }
    m_dateAxis->setRange(left, right);
}

void TComparisonForm::PlaceLabels() {
    const QRectF plot = m_chart->plotArea();
    // The points themselves are kept free, then the values asked for, then the changes, real ones
    // first; a change that finds no free place stays hidden (its point's table row still has it).
    QList<QRectF> taken;
    std::vector<QPointF> at(m_points.size());
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        const QXYSeries* series = m_slots[i].Series ? m_slots[i].Series : PointSeries;
        at[i] = m_chart->mapToPosition(QPointF(m_points[i].X, m_points[i].Y), const_cast<QXYSeries*>(series));
        taken << QRectF(at[i].x() - kPointSize / 2, at[i].y() - kPointSize / 2, kPointSize, kPointSize);
    }
    for (int i = 0; i < m_marks.size() && i < int(m_points.size()); ++i) {
        QGraphicsSimpleTextItem* mark = m_marks[i];
        const QRectF box = mark->boundingRect();
        const QPointF point = at[std::size_t(i)];
        mark->setPos(point.x() - box.width() / 2, point.y() - box.height() - 6);
        const bool shown = MarksCheckBox->isChecked() && plot.contains(point);
        mark->setVisible(shown);
        if (shown) {
            taken << QRectF(mark->pos(), box.size());
        }
    }
    std::vector<int> order;
    for (int i = 0; i < m_changeLabels.size() && i < int(m_points.size()); ++i) {
        if (!m_changeLabels[i]->text().isEmpty()) {
            order.push_back(i);
        }
    }
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return m_changeLabels[a]->font().bold() && !m_changeLabels[b]->font().bold();
    });
    for (int i : order) {
        QGraphicsSimpleTextItem* label = m_changeLabels[i];
        const QRectF box = label->boundingRect();
        const QPointF point = at[std::size_t(i)];
        label->setVisible(false);
        if (!plot.contains(point)) {
            continue;
        }
        // Below the point (clear of its ring), else right of it, else above it.
        const qreal gap = kRingSize / 2 + 1;
        for (const QPointF& place : {QPointF(point.x() - box.width() / 2, point.y() + gap),
                                     QPointF(point.x() + gap, point.y() - box.height() / 2),
                                     QPointF(point.x() - box.width() / 2, point.y() - gap - box.height())}) {
            const QRectF rect(place, box.size());
            // A little beyond the plot's sides, so that the last point keeps its change.
            if (!plot.adjusted(-20, -4, m_chart->legend()->isVisible() ? 0 : 20, 4).contains(rect) ||
                std::any_of(taken.begin(), taken.end(),
                            [&rect](const QRectF& t) { return t.intersects(rect); })) {
                continue;
            }
            label->setPos(place);
            label->setVisible(true);
            taken << rect;
            break;
        }
    }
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
