/*
 * Builds the analysis window for one test. A header of the test's data sits above three tabs: the
 * best result of each movement as bars or as force curves over a results table, a comparison of
 * the movements as horizontal percentage bars or a pie over a ratio table, and the method text.
 * The constructor derives the best-results test, the repeat flag and the colour slots once, and
 * the drawing and table steps read them. Radio groups switch styles through the click handlers.
 * The result chart is replaced whole on each switch, while the comparison chart keeps its two
 * series and swaps which one shows. Plot area changes refit names, value texts and titles, and the
 * report copies flip through the styles and then restore the user's choice.
 */
#include "analysis/ui/FAnalyzeForm.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QFrame>
#include <QGraphicsSimpleTextItem>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QMouseEvent>
#include <QPieSeries>
#include <QPieSlice>
#include <QRadioButton>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "analysis/CAnalysisNumbers.h"
#include "analysis/CChartPalette.h"
#include "analysis/CCurveSampling.h"
#include "analysis/CDisplayCaptions.h"
#include "analysis/CMethodText.h"
#include "analysis/CMovementLabels.h"
#include "analysis/CTrialVariation.h"
#include "analysis/CZelAnalysisTables.h"
#include "analysis/report/CZelReportCharts.h"
#include "analysis/ui/CAnalysisCommandHooks.h"
#include "analysis/ui/CChartLook.h"
#include "platform/CAxisScale.h"
#include "settings/CZelSettings.h"

namespace {

using Values = CZelAnalysisValues;
using Tables = CZelAnalysisTables;

// Put before each line series' name, and, trimmed, as a line above each bar name when performances
// are repeated; the legend fitting cuts exactly this many characters off the series names to get
// the movement names back.
const QString kBestPrefix = QStringLiteral("Am besten ");
// The share of a bar's width a name under it may take, and of the chart's height an upright one.
constexpr qreal kNameShare = 0.8;
constexpr qreal kUprightShare = 0.3;

// Builds a titled box of radio buttons, one per item, each button's id equal to its position, so
// checkedId() reads back as an index; the group is handed out through `group` and is owned by the
// box. Buttons are named by name plus index, e.g. ShowRadioGroup1 for the second one.
QGroupBox* RadioGroup(QWidget* parent, const char* name, const QString& title, const QStringList& items,
                      QButtonGroup*& group) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], box);
        button->setObjectName(QString::fromLatin1(name) + QString::number(i));
        group->addButton(button, i);
        layout->addWidget(button);
    }
    // The stretch keeps the buttons together at the top when the box is taller than they need.
    layout->addStretch();
    return box;
}

// The table with the captions as the window shows them, each rate and level explained in its tooltip.
void FillTable(QTreeWidget* view, const CAnalysisTable& table) {
    // Clearing first drops the rows and columns of an earlier fill, so the same view can be filled
    // again.
    view->clear();
    view->setColumnCount(int(table.Captions.size()));
    // The unit on a second line: the columns stay narrow enough to show side by side.
    view->setHeaderLabels(CDisplayCaptions::Display(table.Captions)
                              .replaceInStrings(QStringLiteral(" ["), QStringLiteral("\n[")));
    for (int column = 0; column < table.Captions.size(); ++column) {
        view->headerItem()->setToolTip(column, CDisplayCaptions::ToolTip(table.Captions[column]));
    }
    for (const CAnalysisTable::CRow& row : table.Rows) {
        // The row caption goes in the first column, then the cells; from the second column on the
        // numbers are right-aligned so their digits line up.
        auto* item = new QTreeWidgetItem(view, QStringList{row.Caption} + row.Cells);
        for (int column = 1; column < item->columnCount(); ++column) {
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
}

// From 0 (or the smallest value below it) to the largest value with a little room above it for the
// value labels, on round marks.
void SetValueRange(QValueAxis* axis, const std::vector<double>& values) {
    // Each value grows by 6 % before the scale is chosen: a largest value of 50 becomes 53,
    // leaving room above the bar for its label; a negative value grows away from 0 the same way.
    std::vector<double> padded = values;
    for (double& value : padded) {
        value *= 1.06;
    }
    CChartLook::Apply(axis, CAxisScale::ForValues(padded, true));
}

}  // namespace

// The print and export hooks handed to the base are lambdas that call this window's own
// PrintAnalysis and ExportAnalysis.
TAnalyzeForm::TAnalyzeForm(QWidget* owner, CaAnalysisHost* mainCtrl, CAnalysisTest test)
    : TAnalysisWindow(
          owner, mainCtrl, [this](QObject* sender) { ExportAnalysis(sender); },
          [this](bool preview) { PrintAnalysis(preview); }),
      m_test(std::move(test)) {
    setObjectName(QStringLiteral("AnalyzeForm"));
    setWindowTitle(QStringLiteral("Analyse"));
    // Metric or imperial is read once here; unit captions, values and pie labels all use this
    // copy, so a later change to the settings does not reach an open window.
    m_metric = ZelSettings().GetUnits();
    // The charts and the ratio table use only the best performance per movement; m_test stays the
    // source for conversions, the header and the results table.
    m_best = Values::BuildBestResultsTest(m_test);
    m_repeated = Values::IsRepeated(m_test, m_best);
    // Curves need sample data; only the test's first performance is checked, and without data the
    // lines style is refused in ShowRadioGroupClick, in the mouse readout and in the report
    // copies.
    m_canShowLines = !m_test.Performances.empty() && !m_test.Performances.front().Data.isEmpty();

    QStringList names;
    for (const CAnalysisPerformance& performance : m_best.Performances) {
        names << performance.MovementName;
    }
    // One slot per best performance, in the same order, giving the colour and line pattern that
    // MovementColour and DrawLines pick by index.
    m_slots = CMovementLabels::Slots(names);

    // The layout must exist before the steps below, which write into its widgets and charts.
    CreateLayout();
    setMinimumSize(700, 360);
    // Room for the results table's columns side by side; smaller screens get what lies below the bars.
    PlaceBelowOwnerBars(QSize(1180, 780));
    PageControl->setCurrentIndex(0);

    FillHeader();
    // The bars are first drawn with the default Torque choice; without a conversion, SetUnitsIndex
    // below draws them again as measured force.
    DrawBars();
    FillResultsTable();
    FillRatioTable();
    DrawRatioBars();
    // Without a conversion every value is measured force: the unit choice has nothing to offer.
    if (!m_test.HasConversion()) {
        // SetUnitsIndex redraws through ShowRadioGroupClick, because checking a button from code
        // emits no idClicked.
        SetUnitsIndex(Values::Measured);
        UnitsRadioGroup->hide();
    }
    if (!m_canShowLines) {
        // Bars stay checked; the disabled group keeps the user from picking lines at all.
        ShowRadioGroup->setEnabled(false);
    }
    // Sets the title on the value axis of whichever result chart is current after the steps above.
    SetLeftAxisTitle();
}

// The header panel gets a light blue window colour with auto fill on, so that background is
// painted behind the labels.
void TAnalyzeForm::CreateLayout() {
    auto* layout = new QVBoxLayout(this);
    HeaderPanel = new QFrame(this);
    HeaderPanel->setObjectName(QStringLiteral("HeaderPanel"));
    HeaderPanel->setAutoFillBackground(true);
    QPalette sky = HeaderPanel->palette();
    sky.setColor(QPalette::Window, QColor(0xA6, 0xCA, 0xF0));
    HeaderPanel->setPalette(sky);
    // The grid belongs to the panel and stays empty until FillHeader finds it again through
    // HeaderPanel->layout().
    new QGridLayout(HeaderPanel);
    layout->addWidget(HeaderPanel);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setTabPosition(QTabWidget::South);
    PageControl->addTab(CreateResultsPage(), QStringLiteral("Ergebnisse"));
    PageControl->addTab(CreateComparisonPage(), QStringLiteral("Vergleich"));
    PageControl->addTab(CreateMethodPage(), CMethodText::Title());
    // The stretch of 1 gives the tabs all the height the header does not take.
    layout->addWidget(PageControl, 1);
}

QWidget* TAnalyzeForm::CreateResultsPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ResultsTabSheet"));
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    m_resultChart = NewResultChart();
    ResultChart = new QChartView(m_resultChart, page);
    ResultChart->setObjectName(QStringLiteral("ResultChart"));
    ResultChart->setRenderHint(QPainter::Antialiasing);
    // A redraw replaces axes and labels; parts of the old ones would stay on screen otherwise.
    ResultChart->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    // Tracking on both the view and its viewport lets moves without a pressed button reach
    // eventFilter, which drives the readout in lines mode.
    ResultChart->setMouseTracking(true);
    ResultChart->viewport()->setMouseTracking(true);
    ResultChart->viewport()->installEventFilter(this);
    // The readout label lies over the chart view and lets mouse events through, so moves over it
    // still reach the viewport below.
    ValuesLabel = new QLabel(ResultChart);
    ValuesLabel->setObjectName(QStringLiteral("ValuesLabel"));
    ValuesLabel->setAutoFillBackground(true);
    ValuesLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    ValuesLabel->hide();
    top->addWidget(ResultChart, 1);

    auto* right = new QVBoxLayout;
    ShowRadioGroup = RadioGroup(page, "ShowRadioGroup", QStringLiteral("Anzeigen"),
                                {QStringLiteral("Balken"), QStringLiteral("Linien")}, m_showGroup);
    QStringList kinds;
    for (Values::EValueKind kind : {Values::Measured, Values::Torque, Values::ActualForce}) {
        kinds << CDisplayCaptions::Display(Values::KindCaption(kind, m_metric));
    }
    UnitsRadioGroup = RadioGroup(page, "UnitsRadioGroup", QStringLiteral("Einheiten"), kinds, m_unitsGroup);
    // Bars and Torque are the starting choices; ChosenKind reads the units button's id as a value
    // kind.
    m_showGroup->button(0)->setChecked(true);
    m_unitsGroup->button(Values::Torque)->setChecked(true);
    // Both groups lead to the same redraw, which reads the current choice of each.
    connect(m_showGroup, &QButtonGroup::idClicked, this, [this] { ShowRadioGroupClick(); });
    connect(m_unitsGroup, &QButtonGroup::idClicked, this, [this] { ShowRadioGroupClick(); });
    right->addWidget(ShowRadioGroup);
    right->addWidget(UnitsRadioGroup);
    right->addStretch();
    top->addLayout(right);
    layout->addLayout(top, 3);

    // No tree decoration and single selection: the results table is a flat list of rows.
    ResultListView = new QTreeWidget(page);
    ResultListView->setObjectName(QStringLiteral("ResultListView"));
    ResultListView->setRootIsDecorated(false);
    ResultListView->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(ResultListView, 2);
    return page;
}

QWidget* TAnalyzeForm::CreateComparisonPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ComparisonTabSheet"));
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    m_comparisonChart = new QChart;
    m_comparisonChart->legend()->hide();
    m_comparisonChart->setLocalizeNumbers(true);
    m_comparisonChart->setLocale(QLocale());
    m_comparisonChart->setMargins(QMargins(2, 2, 2, 2));
    // The movement names over the ratio bars are scene items, not axis labels, so they must be
    // moved whenever the plot area changes.
    connect(m_comparisonChart, &QChart::plotAreaChanged, this, [this] { PlaceRatioNames(); });
    ComparisonChart = new QChartView(m_comparisonChart, page);
    ComparisonChart->setObjectName(QStringLiteral("ComparisonChart"));
    ComparisonChart->setRenderHint(QPainter::Antialiasing);
    ComparisonChart->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    ComparisonSeries = new QHorizontalBarSeries;
    ComparisonSeries->setObjectName(QStringLiteral("ComparisonSeries"));
    ComparisonSeries->setLabelsVisible(true);
    // The chart writes each bar's value followed by a percent sign, with at most four significant
    // digits.
    ComparisonSeries->setLabelsFormat(QStringLiteral("@value %"));
    ComparisonSeries->setLabelsPrecision(4);
    PieSeries = new QPieSeries;
    PieSeries->setObjectName(QStringLiteral("PieSeries"));
    // The first slice starts at the top and the slices follow clockwise.
    PieSeries->setPieStartAngle(90);
    PieSeries->setPieEndAngle(450);
    // Room around the pie for the slices' labels.
    PieSeries->setPieSize(0.55);
    m_comparisonChart->addSeries(ComparisonSeries);
    m_comparisonChart->addSeries(PieSeries);
    // Bars show first; the pie stays hidden until the second choice of the comparison group.
    PieSeries->setVisible(false);
    top->addWidget(ComparisonChart, 1);
    ComparisonRadioGroup = RadioGroup(page, "ComparisonRadioGroup", QStringLiteral("Anzeigen"),
                                      {QStringLiteral("Balken"), QStringLiteral("Kreis")}, m_comparisonGroup);
    m_comparisonGroup->button(0)->setChecked(true);
    connect(m_comparisonGroup, &QButtonGroup::idClicked, this, [this] { ComparisonRadioGroupClick(); });
    top->addWidget(ComparisonRadioGroup);
    layout->addLayout(top, 3);

    ComparisonListView = new QTreeWidget(page);
    ComparisonListView->setObjectName(QStringLiteral("ComparisonListView"));
    ComparisonListView->setRootIsDecorated(false);
    // Cell borders from the style sheet mark the ratio table's grid in place of alternating row
    // colours.
    ComparisonListView->setAlternatingRowColors(false);
    ComparisonListView->setStyleSheet(QStringLiteral("QTreeView::item { border: 1px solid #d0d0d0; }"));
    layout->addWidget(ComparisonListView, 2);
    return page;
}

// Puts each header item into the grid as a caption and a bold value that can be selected with the
// mouse.
void TAnalyzeForm::FillHeader() {
    auto* grid = static_cast<QGridLayout*>(HeaderPanel->layout());
    const QList<QPair<QString, QString>> items = Tables::HeaderItems(m_test, m_metric);
    // Object names by position, in the order HeaderItems gives them; a caption's name swaps Label
    // for Caption, e.g. PersonCaption beside PersonLabel.
    static const char* const names[] = {"PersonLabel", "MachineLabel",  "GroupLabel",      "BirthLabel",
                                        "SexLabel",    "DateLabel",     "SupervisorLabel", "HeightLabel",
                                        "WeightLabel", "LeverArmLabel", "InfoLabel"};
    for (int i = 0; i < items.size(); ++i) {
        auto* caption = new QLabel(items[i].first, HeaderPanel);
        auto* value = new QLabel(items[i].second, HeaderPanel);
        caption->setObjectName(
            QString::fromLatin1(names[i]).replace(QStringLiteral("Label"), QStringLiteral("Caption")));
        value->setObjectName(QString::fromLatin1(names[i]));
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Three columns of caption and value; the additional information takes the rest of its row.
        const int row = i % 4;
        // E.g. item 5 goes to row 1, columns 2 and 3; item 10, the last name, to row 2, columns 4
        // and 5.
        const int column = (i / 4) * 2;
        grid->addWidget(caption, row, column, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(value, row, column + 1, Qt::AlignLeft | Qt::AlignTop);
        HeaderCaptions << caption;
        HeaderValues << value;
    }
    // Column 5 takes the spare width, so the columns before it keep their natural size and the
    // last values can spread.
    grid->setColumnStretch(5, 1);
}

// The checked units id is read as a value kind and passed through EffectiveKind with the test;
// axes, bars and curves all use the kind it returns.
CZelAnalysisValues::EValueKind TAnalyzeForm::ChosenKind() const {
    return Values::EffectiveKind(m_test, Values::EValueKind(UnitsIndex()));
}

QString TAnalyzeForm::LeftAxisTitle() const {
    return CDisplayCaptions::Display(Values::KindCaption(ChosenKind(), m_metric));
}

// Only the first vertical axis gets the title, fitted with the plot area's height; while no such
// axis exists nothing happens.
void TAnalyzeForm::SetLeftAxisTitle() {
    const QList<QAbstractAxis*> axes = m_resultChart->axes(Qt::Vertical);
    if (!axes.isEmpty()) {
        CChartLook::SetTitle(axes.front(), LeftAxisTitle(), m_resultChart->plotArea().height());
    }
}

// The slot's colour for the movement at this index, the same in bars, curves and pie; an index
// past the slots falls back to the palette's colour for no side at that index.
QColor TAnalyzeForm::MovementColour(std::size_t index) const {
    return CChartLook::Colour(index < m_slots.size() ? m_slots[index].Colour()
                                                     : CChartPalette::Colour(CChartPalette::NoSide, index));
}

// Refits what depends on the plot area: bar names, the value texts on the bars, legend labels and
// the value axis title. It runs on plotAreaChanged and at the end of each draw.
void TAnalyzeForm::FitResultChart() {
    // Setting categories, the label angle or legend labels can move the plot area and emit
    // plotAreaChanged again; the flag turns those nested calls away.
    if (m_fitting) {
        return;
    }
    // Every step below may move the plot area again; one pass is enough.
    m_fitting = true;
    if (m_barAxis) {
        // The whole name under its bar where it fits, the short form with its side word where not.
        // The chart keeps some of a bar's width clear beside its name and cuts a name that takes
        // more, so names are fitted to most of the width. Where even the shortest forms do not fit
        // (many movements, a small copy for the report), the names stand upright under their bars,
        // fitted to the height the chart gives its names: it cuts them beyond 40 % of its own.
        const QFont& font = m_barAxis->labelsFont();
        // E.g. a plot 800 pixels wide with 5 bars: 800 / 5 = 160, less 6 is 154, times 0.8 gives
        // 123.2 pixels for each name; max(1, ...) keeps an empty list from dividing by 0.
        const qreal width =
            (m_resultChart->plotArea().width() / std::max<qsizetype>(1, m_barNames.size()) - 6) * kNameShare;
        const QFontMetricsF metrics(font);
        QStringList labels = CChartLook::FitNames(m_barNames, font, width);
        const bool upright = std::any_of(labels.begin(), labels.end(), [&](const QString& label) {
            return metrics.horizontalAdvance(label) > width;
        });
        // Upright names get the chart's height times 0.3, e.g. 180 pixels of a chart 600 high.
        if (upright) {
            labels = CChartLook::FitNames(m_barNames, font, m_resultChart->size().height() * kUprightShare);
        }
        const int angle = upright ? -90 : 0;
        // Angle and categories are written only when they differ, since each write can move the
        // plot area once more.
        if (m_barAxis->labelsAngle() != angle) {
            m_barAxis->setLabelsAngle(angle);
        }
        if (m_repeated) {
            // Every bar here is a best result, so the trimmed prefix stands on a line of its own
            // above the name; the name is escaped so that its own characters are not taken as
            // markup beside the break tag.
            for (QString& label : labels) {
                label = kBestPrefix.trimmed() + QStringLiteral("<br>") + label.toHtmlEscaped();
            }
        }
        if (labels != m_barAxis->categories()) {
            m_barAxis->setCategories(labels);
        }
        // The value texts follow the new bar geometry.
        PlaceBarValues();
    }
    if (QLegend* legend = m_resultChart->legend(); legend->isVisible()) {
        // The legend stands right of the curves, one entry a line; the chart gives it at most a
        // quarter of its width, less the marker. "Am besten " goes first where there is room (every
        // line is a best result; the tooltip has the whole title).
        const QList<QLegendMarker*> markers = legend->markers();
        // E.g. a chart 1000 pixels wide gives 1000 / 4 - 28 = 222 pixels; a narrow chart never
        // gets less than 80.
        const qreal width = std::max<qreal>(80.0, m_resultChart->size().width() / 4 - 28);
        QStringList names;
        for (QLegendMarker* marker : markers) {
            // DrawLines names each series kBestPrefix plus the movement name, so dropping the
            // prefix's length leaves the movement name.
            names << marker->series()->name().mid(kBestPrefix.size());
        }
        // The first try leads each label with the prefix; if any label is still wider than the
        // room, every label is fitted again without it, so they stay alike.
        QStringList labels = CChartLook::FitNames(names, legend->font(), width, kBestPrefix);
        const QFontMetricsF metrics(legend->font());
        if (std::any_of(labels.begin(), labels.end(),
                        [&](const QString& label) { return metrics.horizontalAdvance(label) > width; })) {
            labels = CChartLook::FitNames(names, legend->font(), width);
        }
        // Labels are set by position, in the order of the markers the names were taken from.
        for (int i = 0; i < markers.size(); ++i) {
            markers[i]->setLabel(labels[i]);
        }
    }
    SetLeftAxisTitle();
    m_fitting = false;
}

// Places each bar's value text from the chart's mapping of the bar top and the zero line, so it
// needs the current plot area; without a bar series nothing is placed.
void TAnalyzeForm::PlaceBarValues() {
    for (int i = 0; i < m_barValues.size() && m_barSeries; ++i) {
        QGraphicsSimpleTextItem* text = m_barValues[i];
        const double value = m_barNumbers[std::size_t(i)];
        // A negative value is mapped at the zero line, so its text sits at the base instead of
        // below the axis.
        const QPointF top = m_resultChart->mapToPosition(QPointF(i, std::max(0.0, value)), m_barSeries);
        const QPointF base = m_resultChart->mapToPosition(QPointF(i, 0.0), m_barSeries);
        const QRectF box = text->boundingRect();
        // Inside the top of the bar in a colour that reads on it; above a bar too low to hold it.
        const bool inside = base.y() - top.y() > box.height() + 6;
        text->setBrush(inside ? CChartLook::TextOn(MovementColour(std::size_t(i))) : QColor(Qt::black));
        text->setPos(top.x() - box.width() / 2, inside ? top.y() + 3 : top.y() - box.height() - 2);
        // A top outside the plot area hides the text; values of 0 or less stay visible at the zero
        // line.
        text->setVisible(m_resultChart->plotArea().contains(QPointF(top.x(), top.y())) || value <= 0.0);
    }
}

// Every result chart comes from here, so each replacement gets the same settings and the same
// refit connection.
QChart* TAnalyzeForm::NewResultChart() {
    auto* chart = new QChart;
    chart->legend()->hide();
    // Marks and axes with the locale's decimal separator, as the tables.
    chart->setLocalizeNumbers(true);
    chart->setLocale(QLocale());
    // Names, value labels and the axis title follow the room the chart has.
    connect(chart, &QChart::plotAreaChanged, this, [this] { FitResultChart(); });
    return chart;
}

void TAnalyzeForm::ClearResultChart() {
    // The flag keeps FitResultChart from running while the stored parts are cleared and the charts
    // are swapped.
    m_fitting = true;
    // These point into the old chart and are cleared before it is deleted below.
    m_barValues.clear();
    m_barNumbers.clear();
    m_barNames.clear();
    m_barAxis = nullptr;
    m_barSeries = nullptr;
    // Each style is drawn on a chart of its own: axes taken off a chart for the next style left
    // their marks and labels behind on the screen.
    QChart* old = m_resultChart;
    m_resultChart = NewResultChart();
    ResultChart->setChart(m_resultChart);
    // setChart releases the previous chart without deleting it, so it is deleted here, taking its
    // axes, series and value texts with it.
    delete old;
    m_fitting = false;
}

// Draws one bar per best performance in the chosen value kind on a fresh chart, with the names on
// a category axis, a value range from 0 and bold value texts that PlaceBarValues positions.
void TAnalyzeForm::DrawBars() {
    ClearResultChart();
    m_resultChart->legend()->hide();
    ValuesLabel->hide();
    // One stacked set per performance, holding only its own bar, gives every bar its colour at full
    // width. The values are written by the window (PlaceBarValues) in the tables' format.
    auto* series = new QStackedBarSeries;
    series->setBarWidth(0.8);
    series->setLabelsVisible(false);
    const Values::EValueKind kind = ChosenKind();
    for (std::size_t i = 0; i < m_best.Performances.size(); ++i) {
        const CAnalysisPerformance& performance = m_best.Performances[i];
        // Names, numbers, sets and value texts are built in the same order, so index i means the
        // same performance in each and in MovementColour.
        m_barNames << performance.MovementName;
        m_barNumbers.push_back(Values::Value(m_test, performance.Result, kind, m_metric));
        auto* set = new QBarSet(Values::BestLabel(performance, m_repeated));
        // With three performances the sets hold {v1, 0, 0}, {0, v2, 0} and {0, 0, v3}: each
        // category stacks one real value on zeros.
        for (std::size_t j = 0; j < m_best.Performances.size(); ++j) {
            *set << (i == j ? m_barNumbers.back() : 0.0);
        }
        set->setColor(MovementColour(i));
        set->setBorderColor(MovementColour(i).darker(130));
        // The whole name and the value where the label under the bar had to be shortened.
        const QString tip =
            set->label() + QStringLiteral(": ") + CAnalysisNumbers::ChartValue(m_barNumbers.back());
        // The tip is copied into the lambda, so it lives as long as the set's connection.
        connect(set, &QBarSet::hovered, this, [tip](bool over) {
            if (over) {
                QToolTip::showText(QCursor::pos(), tip);
            } else {
                QToolTip::hideText();
            }
        });
        series->append(set);
    }
    m_resultChart->addSeries(series);
    m_barSeries = series;
    // The axis starts with the full names; FitResultChart below replaces them with fitted labels.
    m_barAxis = new QBarCategoryAxis;
    m_barAxis->append(m_barNames);
    m_resultChart->addAxis(m_barAxis, Qt::AlignBottom);
    series->attachAxis(m_barAxis);
    auto* left = new QValueAxis;
    m_resultChart->addAxis(left, Qt::AlignLeft);
    series->attachAxis(left);
    SetValueRange(left, m_barNumbers);
    QFont bold = m_barAxis->labelsFont();
    bold.setBold(true);
    for (double value : m_barNumbers) {
        // The texts are children of the chart and go with it when ClearResultChart deletes it; z
        // 10 keeps them above the bars.
        auto* text = new QGraphicsSimpleTextItem(CAnalysisNumbers::ChartValue(value), m_resultChart);
        text->setFont(bold);
        text->setZValue(10);
        m_barValues << text;
    }
    FitResultChart();
}

// Draws each best performance's samples as a curve over time, with a legend on the right whose
// labels FitResultChart fits.
void TAnalyzeForm::DrawLines() {
    ClearResultChart();
    m_resultChart->legend()->show();
    m_resultChart->legend()->setAlignment(Qt::AlignRight);
    auto* bottom = new QValueAxis;
    bottom->setRange(0.0, 5.0);
    // A mark on every whole second.
    bottom->setTickCount(6);
    bottom->setTitleText(QStringLiteral("Zeit [s]"));
    auto* left = new QValueAxis;
    m_resultChart->addAxis(bottom, Qt::AlignBottom);
    m_resultChart->addAxis(left, Qt::AlignLeft);
    const Values::EValueKind kind = ChosenKind();
    // Starting at 0 means negative samples never lower the top of the value axis below what 0
    // gives.
    double largest = 0.0;
    for (std::size_t i = 0; i < m_best.Performances.size(); ++i) {
        const CAnalysisPerformance& performance = m_best.Performances[i];
        auto* series = new QLineSeries;
        series->setName(kBestPrefix + performance.MovementName);
        // Sides by colour, two movements of one side also by the line's pattern.
        QPen pen(MovementColour(i));
        pen.setWidthF(2.0);
        // Past the slots the lines are solid.
        pen.setStyle(i < m_slots.size() ? m_slots[i].LineStyle() : Qt::SolidLine);
        series->setPen(pen);
        QList<QPointF> points;
        points.reserve(performance.Data.size());
        for (qsizetype s = 0; s < performance.Data.size(); ++s) {
            const double value = Values::Value(m_test, performance.Data[s], kind, m_metric);
            largest = std::max(largest, value);
            // Sample s lies at s times kSampleSeconds on the time axis.
            points.append(QPointF(s * CCurveSampling::kSampleSeconds, value));
        }
        series->replace(points);
        m_resultChart->addSeries(series);
        series->attachAxis(bottom);
        series->attachAxis(left);
    }
    // From 0 on round marks, with the same room above the largest value as before.
    CChartLook::Apply(left, CAxisScale::Nice(0.0, Values::LineAxisRange(largest).second, true));
    // Markers exist only once the series are added; hovering one shows the series' full name,
    // which the fitted label may shorten.
    for (QLegendMarker* marker : m_resultChart->legend()->markers()) {
        const QString name = marker->series()->name();
        connect(marker, &QLegendMarker::hovered, this, [name](bool over) {
            if (over) {
                QToolTip::showText(QCursor::pos(), name);
            }
        });
    }
    FitResultChart();
}

// The method text depends on whether the test has a conversion and on the units; its sentences are
// joined with blank lines, in a font 1.2 times the default, at most 1100 pixels wide.
QWidget* TAnalyzeForm::CreateMethodPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("MethodTabSheet"));
    auto* layout = new QVBoxLayout(page);
    MethodLabel = new QLabel(CMethodText::Sentences(m_test.HasConversion(), m_metric).join(QStringLiteral("\n\n")), page);
    MethodLabel->setObjectName(QStringLiteral("MethodLabel"));
    MethodLabel->setWordWrap(true);
    MethodLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = MethodLabel->font();
    font.setPointSizeF(font.pointSizeF() * 1.2);
    MethodLabel->setFont(font);
    MethodLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    MethodLabel->setMaximumWidth(1100);
    layout->addWidget(MethodLabel);
    layout->addStretch();
    return page;
}

// Fills the results table with the variation column from CTrialVariation, then, for repeated
// tests, explains and marks the rows whose variation carries the mark.
void TAnalyzeForm::FillResultsTable() {
    FillTable(ResultListView,
              CTrialVariation::WithColumn(Tables::ResultsTable(m_test, m_best, m_metric, Tables::EUse::Shown),
                                          m_test, m_best, m_repeated));
    // A scatter above the mark stands out in colour and by its sign, and says why in its tooltip.
    const int cvColumn = ResultListView->columnCount() - 1;
    if (m_repeated) {
        ResultListView->headerItem()->setToolTip(
            cvColumn, QStringLiteral("Variationskoeffizient der Ergebnisse aller Durchführungen dieser Bewegung: "
                                     "Standardabweichung ÷ Mittelwert. Über %1 % ist er markiert.")
                          .arg(CAnalysisNumbers::General(CTrialVariation::kMarkAbovePercent)));
        for (int row = 0; row < ResultListView->topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = ResultListView->topLevelItem(row);
            // A cell is marked when its text ends with the mark, so the check follows the table's
            // own formatting.
            if (item->text(cvColumn).endsWith(CTrialVariation::Mark())) {
                item->setForeground(cvColumn, QColor(QRgb(CChartPalette::kWarningText)));
                QFont bold = item->font(cvColumn);
                bold.setBold(true);
                item->setFont(cvColumn, bold);
                item->setToolTip(cvColumn, QStringLiteral("Die Durchführungen dieser Bewegung streuen stark: "
                                                          "eine war wohl nicht maximal."));
            }
        }
    }
    // Columns take their contents' width; with the last section not stretched, spare width stays
    // empty at the right.
    ResultListView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The variation stands beside the values it describes, not at the far edge of a wide window, in a
    // column wide enough to keep its number apart from the level before it.
    ResultListView->header()->setStretchLastSection(false);
    ResultListView->header()->setMinimumSectionSize(64);
}

// Fills the ratio table and widens each column to its header text plus 24 pixels, at least 100: a
// header 130 pixels wide gives 154; column 0 also fits each row's movement name.
void TAnalyzeForm::FillRatioTable() {
    FillTable(ComparisonListView, Tables::RatioTable(m_best));
    const QFontMetrics metrics(ComparisonListView->header()->font());
    for (int column = 0; column < ComparisonListView->columnCount(); ++column) {
        // At least 100 pixels, wider where the movement's whole name needs it.
        int width =
            std::max(100, metrics.horizontalAdvance(ComparisonListView->headerItem()->text(column)) + 24);
        for (int row = 0; column == 0 && row < ComparisonListView->topLevelItemCount(); ++row) {
            width = std::max(width,
                             metrics.horizontalAdvance(ComparisonListView->topLevelItem(row)->text(0)) + 24);
        }
        ComparisonListView->setColumnWidth(column, width);
        // Headers and the ratio cells are centred; the first column, holding the names, keeps
        // FillTable's default alignment.
        ComparisonListView->headerItem()->setTextAlignment(column, Qt::AlignCenter);
        for (int row = 0; row < ComparisonListView->topLevelItemCount(); ++row) {
            if (column > 0) {
                ComparisonListView->topLevelItem(row)->setTextAlignment(column, Qt::AlignCenter);
            }
        }
    }
}

// Redraws the comparison as one horizontal bar per ratio on axes made anew each time, and puts the
// names above the bars as scene items.
void TAnalyzeForm::DrawRatioBars() {
    PieSeries->clear();
    PieSeries->setVisible(false);
    ComparisonSeries->clear();
    // Axes are removed and deleted, the ones DrawPie only hid among them; ComparisonSeries and
    // PieSeries themselves stay on the chart.
    for (QAbstractAxis* axis : m_comparisonChart->axes()) {
        m_comparisonChart->removeAxis(axis);
        delete axis;
    }
    // One set holds every value, so all bars share the ratio colour, with labels in a colour
    // readable on it.
    auto* set = new QBarSet(QString());
    set->setColor(CChartLook::Colour(CChartPalette::kRatioColour));
    set->setLabelColor(CChartLook::TextOn(set->color()));
    QStringList labels;
    std::vector<double> values;
    for (const Tables::CRatioBar& bar : Tables::RatioBars(m_best)) {
        labels << bar.Label;
        values.push_back(bar.Value);
        *set << bar.Value;
    }
    ComparisonSeries->append(set);
    ComparisonSeries->setVisible(true);
    auto* left = new QBarCategoryAxis;
    left->append(labels);
    // The axis keeps the rows in order but shows no text; PlaceRatioNames draws the names above
    // each bar instead.
    left->setLabelsVisible(false);
    QFont small = left->labelsFont();
    small.setPointSize(7);
    set->setLabelFont(small);
    m_comparisonChart->addAxis(left, Qt::AlignLeft);
    ComparisonSeries->attachAxis(left);
    // Name items of an earlier draw are deleted before new ones are made, one per bar in the same
    // order.
    qDeleteAll(m_ratioNames);
    m_ratioNames.clear();
    for (const QString& label : labels) {
        auto* name = new QGraphicsSimpleTextItem(label, m_comparisonChart);
        name->setFont(small);
        m_ratioNames << name;
    }
    auto* bottom = new QValueAxis;
    bottom->setTitleText(QStringLiteral("Prozent"));
    // The chart writes the text after the number as it stands: "%%" would show twice.
    bottom->setLabelFormat(QStringLiteral("%.0f %"));
    m_comparisonChart->addAxis(bottom, Qt::AlignBottom);
    ComparisonSeries->attachAxis(bottom);
    // From 0 with 6 % room for the bar labels, as on the result chart.
    SetValueRange(bottom, values);
    PlaceRatioNames();
}

// Runs on each plot area change and after each draw; a name hides while the bars are not shown or
// when its row's centre lies above the plot area.
void TAnalyzeForm::PlaceRatioNames() {
    const bool shown = ComparisonSeries->isVisible();
    for (int i = 0; i < m_ratioNames.size(); ++i) {
        QGraphicsSimpleTextItem* name = m_ratioNames[i];
        // Just above the bar, which takes the middle half of its row.
        const QPointF centre = m_comparisonChart->mapToPosition(QPointF(0.0, i), ComparisonSeries);
        // Category i sits at y = i and the upper edge of its bar at i + 0.25, so the name's box
        // ends one pixel below that edge, against the bar.
        const QPointF above = m_comparisonChart->mapToPosition(QPointF(0.0, i + 0.25), ComparisonSeries);
        name->setPos(m_comparisonChart->plotArea().left() + 2, above.y() - name->boundingRect().height() + 1);
        name->setVisible(shown && centre.y() > m_comparisonChart->plotArea().top());
    }
}

// Shows the comparison as a pie of actual force in PieOrder's order; the bar series is emptied and
// the axes only hidden, for DrawRatioBars to remove later.
void TAnalyzeForm::DrawPie() {
    ComparisonSeries->clear();
    ComparisonSeries->setVisible(false);
    qDeleteAll(m_ratioNames);
    m_ratioNames.clear();
    for (QAbstractAxis* axis : m_comparisonChart->axes()) {
        axis->setVisible(false);
    }
    PieSeries->clear();
    PieSeries->setVisible(true);
    m_pieOrder = Tables::PieOrder(m_best);
    // The unit closes the bracket opened before the value in each slice label.
    const QString unit = m_metric ? QStringLiteral(" kg)") : QStringLiteral(" lbs)");
    // The total counts only positive values, as the slices do: values 30 and 10 give a total of
    // 40.
    double total = 0.0;
    for (std::size_t index : m_pieOrder) {
        total += std::max(
            0.0, Values::Value(m_best, m_best.Performances[index].Result, Values::ActualForce, m_metric));
    }
    for (std::size_t index : m_pieOrder) {
        const CAnalysisPerformance& performance = m_best.Performances[index];
        const double value = Values::Value(m_best, performance.Result, Values::ActualForce, m_metric);
        // The slice's name and share, then its value.
        const double share = total > 0.0 ? std::max(0.0, value) / total * 100.0 : 0.0;
        auto* slice = new QPieSlice(performance.MovementName + QLatin1Char(' ') +
                                        CAnalysisNumbers::Mark(share, 0, 0, false) + QStringLiteral("%\n(") +
                                        CAnalysisNumbers::Fixed(value, 1) + unit,
                                    std::max(0.0, value));
        // Coloured by the performance's own index, so a movement keeps the colour of its bar and
        // curve.
        slice->setColor(MovementColour(index));
        slice->setLabelVisible(true);
        PieSeries->append(slice);
    }
}

// The checked button's id, 0 for bars and 1 for lines, or -1 while none is checked.
int TAnalyzeForm::ShowIndex() const {
    return m_showGroup->checkedId();
}

// Checks the button of that index and redraws, since a check from code emits no click; an index
// without a button is ignored.
void TAnalyzeForm::SetShowIndex(int index) {
    if (QAbstractButton* button = m_showGroup->button(index)) {
        button->setChecked(true);
        ShowRadioGroupClick();
    }
}

int TAnalyzeForm::UnitsIndex() const {
    return m_unitsGroup->checkedId();
}

// As SetShowIndex, for the units choice; it redraws the current result style in the new kind.
void TAnalyzeForm::SetUnitsIndex(int index) {
    if (QAbstractButton* button = m_unitsGroup->button(index)) {
        button->setChecked(true);
        ShowRadioGroupClick();
    }
}

int TAnalyzeForm::ComparisonIndex() const {
    return m_comparisonGroup->checkedId();
}

// As SetShowIndex, for the comparison's bars or pie.
void TAnalyzeForm::SetComparisonIndex(int index) {
    if (QAbstractButton* button = m_comparisonGroup->button(index)) {
        button->setChecked(true);
        ComparisonRadioGroupClick();
    }
}

// Lines only when chosen and possible; otherwise the bars button is checked again if lines are
// unavailable, and bars are drawn. A units click lands here too and redraws the current style.
void TAnalyzeForm::ShowRadioGroupClick() {
    if (ShowIndex() == 1 && m_canShowLines) {
        DrawLines();
    } else {
        if (!m_canShowLines) {
            m_showGroup->button(0)->setChecked(true);
        }
        DrawBars();
    }
    SetLeftAxisTitle();
}

void TAnalyzeForm::ComparisonRadioGroupClick() {
    if (ComparisonIndex() == 1) {
        DrawPie();
    } else {
        DrawRatioBars();
    }
}

// Three lines: the value with the axis unit, the time in seconds and their quotient per second;
// e.g. 120 at 2 s gives 60 per second, and at 0 s the quotient is 0.
QString TAnalyzeForm::ReadOut(double value, double seconds) const {
    const QString unit = CDisplayCaptions::Unit(LeftAxisTitle());
    const double quotient = seconds == 0.0 ? 0.0 : value / seconds;
    return CAnalysisNumbers::Fixed(value, 1) + QLatin1Char(' ') + unit + QLatin1Char('\n') +
           CAnalysisNumbers::Fixed(seconds, 1) + QStringLiteral(" s\n") +
           CAnalysisNumbers::Fixed(quotient, 1) + QLatin1Char(' ') + unit + QStringLiteral("/s");
}

// Only in lines mode; the mouse position goes from viewport to scene to chart coordinates and then
// to axis values, x being the time and y the value.
void TAnalyzeForm::ResultChartMouseMove(const QPoint& position) {
    if (ShowIndex() != 1 || !m_canShowLines) {
        ValuesLabel->hide();
        return;
    }
    const QPointF scene = ResultChart->mapToScene(position);
    const QPointF value = m_resultChart->mapToValue(m_resultChart->mapFromScene(scene));
    ValuesLabel->setText(ReadOut(value.y(), value.x()));
    ValuesLabel->adjustSize();
    // Offset 15 pixels down and right so the label sits beside the cursor; raise keeps it above
    // the chart.
    ValuesLabel->move(position + QPoint(15, 15));
    ValuesLabel->show();
    ValuesLabel->raise();
}

// Moves over the viewport drive the readout and leaving it hides the label; the events then go to
// the base filter, which does not consume them.
bool TAnalyzeForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ResultChart->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            ResultChartMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
        } else if (event->type() == QEvent::Leave) {
            ValuesLabel->hide();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Draws bars and copies them, then lines when there is data, and goes back to the chosen style;
// without data the second image is a null QImage.
QList<QImage> TAnalyzeForm::ResultChartCopies() {
    // The report shows both styles; the window goes back to the one the user chose.
    const int chosen = ShowIndex();
    SetShowIndex(0);
    const QImage bars = CZelReportCharts::Copy(ResultChart);
    QImage lines;
    if (m_canShowLines) {
        SetShowIndex(1);
        lines = CZelReportCharts::Copy(ResultChart);
    }
    SetShowIndex(chosen);
    return {bars, lines};
}

// The same for the comparison: bars, then pie, then back to the user's choice.
QList<QImage> TAnalyzeForm::RatioChartCopies() {
    const int chosen = ComparisonIndex();
    SetComparisonIndex(0);
    const QImage bars = CZelReportCharts::Copy(ComparisonChart);
    SetComparisonIndex(1);
    const QImage pie = CZelReportCharts::Copy(ComparisonChart);
    SetComparisonIndex(chosen);
    return {bars, pie};
}

// Printing and exporting go to the shared command hooks with this window; the export does not use
// the control that sent it.
void TAnalyzeForm::PrintAnalysis(bool preview) {
    CAnalysisCommandHooks::PrintAnalysis(*this, preview);
}

void TAnalyzeForm::ExportAnalysis(QObject*) {
    CAnalysisCommandHooks::ExportAnalysis(*this);
}
