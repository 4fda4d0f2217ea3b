#include "analysis/ui/FAnalyzeForm.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QFrame>
#include <QGraphicsSimpleTextItem>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QMouseEvent>
#include <QPieSeries>
#include <QPieSlice>
#include <QRadioButton>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "analysis/CAnalysisNumbers.h"
#include "analysis/CZelAnalysisTables.h"
#include "analysis/report/CZelReportCharts.h"
#include "analysis/ui/CAnalysisCommandHooks.h"
#include "settings/CZelSettings.h"

namespace {

using Values = CZelAnalysisValues;
using Tables = CZelAnalysisTables;

QColor PaletteColour(std::size_t index) {
    return QColor(QRgb(Values::kPalette[index % Values::kPalette.size()]));
}

void ClearChart(QChart* chart) {
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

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
    layout->addStretch();
    return box;
}

void FillTable(QTreeWidget* view, const CAnalysisTable& table) {
    view->clear();
    view->setColumnCount(int(table.Captions.size()));
    view->setHeaderLabels(table.Captions);
    for (const CAnalysisTable::CRow& row : table.Rows) {
        auto* item = new QTreeWidgetItem(view, QStringList{row.Caption} + row.Cells);
        for (int column = 1; column < item->columnCount(); ++column) {
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
}

// From 0 (or the smallest value below it) to a little above the largest value, rounded to a nice
// scale; 0 to 1 when there is nothing above 0.
void SetValueRange(QValueAxis* axis, const std::vector<double>& values) {
    double low = 0.0;
    double high = 0.0;
    for (double value : values) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    axis->setRange(low * 1.1, high > 0.0 ? high * 1.1 : 1.0);
    axis->applyNiceNumbers();
}

// The unit between the brackets of an axis title: "kg" of "Gemessene Kraft [kg]".
QString UnitOf(const QString& title) {
    const qsizetype open = title.indexOf(QLatin1Char('['));
    const qsizetype close = title.indexOf(QLatin1Char(']'), open + 1);
    return open >= 0 && close > open ? title.mid(open + 1, close - open - 1) : QString();
}

}  // namespace

TAnalyzeForm::TAnalyzeForm(QWidget* owner, CaAnalysisHost* mainCtrl, CAnalysisTest test)
    : TAnalysisWindow(
          owner, mainCtrl, [this](QObject* sender) { ExportAnalysis(sender); },
          [this](bool preview) { PrintAnalysis(preview); }),
      m_test(std::move(test)) {
    setObjectName(QStringLiteral("AnalyzeForm"));
    setWindowTitle(QStringLiteral("Analyse"));
    m_metric = ZelSettings().GetUnits();
    m_best = Values::BuildBestResultsTest(m_test);
    m_repeated = Values::IsRepeated(m_test, m_best);
    m_canShowLines = !m_test.Performances.empty() && !m_test.Performances.front().Data.isEmpty();

    CreateLayout();
    setMinimumSize(700, 360);
    setMaximumSize(1024, 768);
    resize(890, 560);
    PageControl->setCurrentIndex(0);

    FillHeader();
    DrawBars();
    FillResultsTable();
    FillRatioTable();
    DrawRatioBars();
    // Without a conversion every value is measured force: the unit choice has nothing to offer.
    if (!m_test.HasConversion()) {
        SetUnitsIndex(Values::Measured);
        UnitsRadioGroup->hide();
    }
    if (!m_canShowLines) {
        ShowRadioGroup->setEnabled(false);
    }
    SetLeftAxisTitle();
}

void TAnalyzeForm::CreateLayout() {
    auto* layout = new QVBoxLayout(this);
    HeaderPanel = new QFrame(this);
    HeaderPanel->setObjectName(QStringLiteral("HeaderPanel"));
    HeaderPanel->setAutoFillBackground(true);
    QPalette sky = HeaderPanel->palette();
    sky.setColor(QPalette::Window, QColor(0xA6, 0xCA, 0xF0));
    HeaderPanel->setPalette(sky);
    new QGridLayout(HeaderPanel);
    layout->addWidget(HeaderPanel);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setTabPosition(QTabWidget::South);
    PageControl->addTab(CreateResultsPage(), QStringLiteral("Ergebnisse"));
    PageControl->addTab(CreateComparisonPage(), QStringLiteral("Vergleich"));
    layout->addWidget(PageControl, 1);
}

QWidget* TAnalyzeForm::CreateResultsPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ResultsTabSheet"));
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    m_resultChart = new QChart;
    m_resultChart->legend()->hide();
    // Marks and axes with the locale's decimal separator, as the tables.
    m_resultChart->setLocalizeNumbers(true);
    m_resultChart->setLocale(QLocale());
    ResultChart = new QChartView(m_resultChart, page);
    ResultChart->setObjectName(QStringLiteral("ResultChart"));
    ResultChart->setRenderHint(QPainter::Antialiasing);
    ResultChart->setMouseTracking(true);
    ResultChart->viewport()->setMouseTracking(true);
    ResultChart->viewport()->installEventFilter(this);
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
        kinds << Values::KindCaption(kind, m_metric);
    }
    UnitsRadioGroup = RadioGroup(page, "UnitsRadioGroup", QStringLiteral("Einheiten"), kinds, m_unitsGroup);
    m_showGroup->button(0)->setChecked(true);
    m_unitsGroup->button(Values::Torque)->setChecked(true);
    connect(m_showGroup, &QButtonGroup::idClicked, this, [this] { ShowRadioGroupClick(); });
    connect(m_unitsGroup, &QButtonGroup::idClicked, this, [this] { ShowRadioGroupClick(); });
    right->addWidget(ShowRadioGroup);
    right->addWidget(UnitsRadioGroup);
    right->addStretch();
    top->addLayout(right);
    layout->addLayout(top, 3);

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
    connect(m_comparisonChart, &QChart::plotAreaChanged, this, [this] { PlaceRatioNames(); });
    ComparisonChart = new QChartView(m_comparisonChart, page);
    ComparisonChart->setObjectName(QStringLiteral("ComparisonChart"));
    ComparisonChart->setRenderHint(QPainter::Antialiasing);
    ComparisonSeries = new QHorizontalBarSeries;
    ComparisonSeries->setObjectName(QStringLiteral("ComparisonSeries"));
    ComparisonSeries->setLabelsVisible(true);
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
    ComparisonListView->setAlternatingRowColors(false);
    ComparisonListView->setStyleSheet(QStringLiteral("QTreeView::item { border: 1px solid #d0d0d0; }"));
    layout->addWidget(ComparisonListView, 2);
    return page;
}

void TAnalyzeForm::FillHeader() {
    auto* grid = static_cast<QGridLayout*>(HeaderPanel->layout());
    const QList<QPair<QString, QString>> items = Tables::HeaderItems(m_test, m_metric);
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
        const int column = (i / 4) * 2;
        grid->addWidget(caption, row, column, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(value, row, column + 1, Qt::AlignLeft | Qt::AlignTop);
        HeaderCaptions << caption;
        HeaderValues << value;
    }
    grid->setColumnStretch(5, 1);
}

CZelAnalysisValues::EValueKind TAnalyzeForm::ChosenKind() const {
    return Values::EffectiveKind(m_test, Values::EValueKind(UnitsIndex()));
}

QString TAnalyzeForm::LeftAxisTitle() const {
    return Values::KindCaption(ChosenKind(), m_metric);
}

void TAnalyzeForm::SetLeftAxisTitle() {
    const QList<QAbstractAxis*> axes = m_resultChart->axes(Qt::Vertical);
    if (!axes.isEmpty()) {
        axes.front()->setTitleText(LeftAxisTitle());
    }
}

void TAnalyzeForm::DrawBars() {
    ClearChart(m_resultChart);
    m_resultChart->legend()->hide();
    ValuesLabel->hide();
    // One stacked set per performance, holding only its own bar, gives every bar its palette colour
    // at full width.
    auto* series = new QStackedBarSeries;
    series->setBarWidth(1.0);
    series->setLabelsVisible(true);
    series->setLabelsFormat(QStringLiteral("@value"));
    series->setLabelsPrecision(6);
    QStringList labels;
    const Values::EValueKind kind = ChosenKind();
    std::vector<double> values;
    for (std::size_t i = 0; i < m_best.Performances.size(); ++i) {
        const CAnalysisPerformance& performance = m_best.Performances[i];
        labels << Values::BestLabel(performance, m_repeated);
        values.push_back(Values::Value(m_test, performance.Result, kind, m_metric));
        auto* set = new QBarSet(labels.back());
        for (std::size_t j = 0; j < m_best.Performances.size(); ++j) {
            *set << (i == j ? values.back() : 0.0);
        }
        set->setColor(PaletteColour(i));
        set->setBorderColor(PaletteColour(i).darker(130));
        series->append(set);
    }
    m_resultChart->addSeries(series);
    auto* bottom = new QBarCategoryAxis;
    bottom->append(labels);
    m_resultChart->addAxis(bottom, Qt::AlignBottom);
    series->attachAxis(bottom);
    auto* left = new QValueAxis;
    m_resultChart->addAxis(left, Qt::AlignLeft);
    series->attachAxis(left);
    SetValueRange(left, values);
    left->setTitleText(LeftAxisTitle());
}

void TAnalyzeForm::DrawLines() {
    ClearChart(m_resultChart);
    m_resultChart->legend()->show();
    auto* bottom = new QValueAxis;
    bottom->setRange(0.0, 5.0);
    // A mark on every whole second.
    bottom->setTickCount(6);
    bottom->setTitleText(QStringLiteral("Zeit [s]"));
    auto* left = new QValueAxis;
    m_resultChart->addAxis(bottom, Qt::AlignBottom);
    m_resultChart->addAxis(left, Qt::AlignLeft);
    const Values::EValueKind kind = ChosenKind();
    double largest = 0.0;
    for (std::size_t i = 0; i < m_best.Performances.size(); ++i) {
        const CAnalysisPerformance& performance = m_best.Performances[i];
        auto* series = new QLineSeries;
        series->setName(QStringLiteral("Am besten ") + performance.MovementName);
        series->setColor(PaletteColour(i));
        QList<QPointF> points;
        points.reserve(performance.Data.size());
        for (qsizetype s = 0; s < performance.Data.size(); ++s) {
            const double value = Values::Value(m_test, performance.Data[s], kind, m_metric);
            largest = std::max(largest, value);
            points.append(QPointF(s * 0.02, value));
        }
        series->replace(points);
        m_resultChart->addSeries(series);
        series->attachAxis(bottom);
        series->attachAxis(left);
    }
    const auto [minimum, maximum] = Values::LineAxisRange(largest);
    left->setRange(minimum, maximum);
    left->setTitleText(LeftAxisTitle());
}

void TAnalyzeForm::FillResultsTable() {
    FillTable(ResultListView, Tables::ResultsTable(m_test, m_best, m_metric));
    ResultListView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

void TAnalyzeForm::FillRatioTable() {
    FillTable(ComparisonListView, Tables::RatioTable(m_best));
    for (int column = 0; column < ComparisonListView->columnCount(); ++column) {
        ComparisonListView->setColumnWidth(column, 100);
        ComparisonListView->headerItem()->setTextAlignment(column, Qt::AlignCenter);
        for (int row = 0; row < ComparisonListView->topLevelItemCount(); ++row) {
            if (column > 0) {
                ComparisonListView->topLevelItem(row)->setTextAlignment(column, Qt::AlignCenter);
            }
        }
    }
}

void TAnalyzeForm::DrawRatioBars() {
    PieSeries->clear();
    PieSeries->setVisible(false);
    ComparisonSeries->clear();
    for (QAbstractAxis* axis : m_comparisonChart->axes()) {
        m_comparisonChart->removeAxis(axis);
        delete axis;
    }
    auto* set = new QBarSet(QString());
    set->setColor(QColor(QRgb(Values::kRatioBarColour)));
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
    left->setLabelsVisible(false);
    QFont small = left->labelsFont();
    small.setPointSize(7);
    set->setLabelFont(small);
    m_comparisonChart->addAxis(left, Qt::AlignLeft);
    ComparisonSeries->attachAxis(left);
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
    SetValueRange(bottom, values);
    PlaceRatioNames();
}

void TAnalyzeForm::PlaceRatioNames() {
    const bool shown = ComparisonSeries->isVisible();
    for (int i = 0; i < m_ratioNames.size(); ++i) {
        QGraphicsSimpleTextItem* name = m_ratioNames[i];
        // Just above the bar, which takes the middle half of its row.
        const QPointF centre = m_comparisonChart->mapToPosition(QPointF(0.0, i), ComparisonSeries);
        const QPointF above = m_comparisonChart->mapToPosition(QPointF(0.0, i + 0.25), ComparisonSeries);
        name->setPos(m_comparisonChart->plotArea().left() + 2, above.y() - name->boundingRect().height() + 1);
        name->setVisible(shown && centre.y() > m_comparisonChart->plotArea().top());
    }
}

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
    const QString unit = m_metric ? QStringLiteral(" kg)") : QStringLiteral(" lbs)");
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
        slice->setColor(PaletteColour(index));
        slice->setLabelVisible(true);
        PieSeries->append(slice);
    }
}

int TAnalyzeForm::ShowIndex() const {
    return m_showGroup->checkedId();
}

void TAnalyzeForm::SetShowIndex(int index) {
    if (QAbstractButton* button = m_showGroup->button(index)) {
        button->setChecked(true);
        ShowRadioGroupClick();
    }
}

int TAnalyzeForm::UnitsIndex() const {
    return m_unitsGroup->checkedId();
}

void TAnalyzeForm::SetUnitsIndex(int index) {
    if (QAbstractButton* button = m_unitsGroup->button(index)) {
        button->setChecked(true);
        ShowRadioGroupClick();
    }
}

int TAnalyzeForm::ComparisonIndex() const {
    return m_comparisonGroup->checkedId();
}

void TAnalyzeForm::SetComparisonIndex(int index) {
    if (QAbstractButton* button = m_comparisonGroup->button(index)) {
        button->setChecked(true);
        ComparisonRadioGroupClick();
    }
}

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

QString TAnalyzeForm::ReadOut(double value, double seconds) const {
    const QString unit = UnitOf(LeftAxisTitle());
    const double quotient = seconds == 0.0 ? 0.0 : value / seconds;
    return CAnalysisNumbers::Fixed(value, 1) + QLatin1Char(' ') + unit + QLatin1Char('\n') +
           CAnalysisNumbers::Fixed(seconds, 1) + QStringLiteral(" s\n") +
           CAnalysisNumbers::Fixed(quotient, 1) + QLatin1Char(' ') + unit + QStringLiteral("/s");
}

void TAnalyzeForm::ResultChartMouseMove(const QPoint& position) {
    if (ShowIndex() != 1 || !m_canShowLines) {
        ValuesLabel->hide();
        return;
    }
    const QPointF scene = ResultChart->mapToScene(position);
    const QPointF value = m_resultChart->mapToValue(m_resultChart->mapFromScene(scene));
    ValuesLabel->setText(ReadOut(value.y(), value.x()));
    ValuesLabel->adjustSize();
    ValuesLabel->move(position + QPoint(15, 15));
    ValuesLabel->show();
    ValuesLabel->raise();
}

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

QList<QImage> TAnalyzeForm::RatioChartCopies() {
    const int chosen = ComparisonIndex();
    SetComparisonIndex(0);
    const QImage bars = CZelReportCharts::Copy(ComparisonChart);
    SetComparisonIndex(1);
    const QImage pie = CZelReportCharts::Copy(ComparisonChart);
    SetComparisonIndex(chosen);
    return {bars, pie};
}

void TAnalyzeForm::PrintAnalysis(bool preview) {
    CAnalysisCommandHooks::PrintAnalysis(*this, preview);
}

void TAnalyzeForm::ExportAnalysis(QObject*) {
    CAnalysisCommandHooks::ExportAnalysis(*this);
}
