/*
 * Runs the measuring step. For each performance of the working test it counts down with tones,
 * records force samples from a COMThread on the chosen port, draws them live, and then asks
 * whether the trial counts. CMeasurementSteps holds the test and decides which performance is
 * current, which buttons are on and which help is shown; ShowSteps copies that state into the list
 * and buttons after each change. m_recording covers the countdown and recording, m_asking covers
 * the open question, and most actions return while either is set. Three timers drive it: the
 * countdown ticks, a watch that aborts on a silent line, and a refresh of the hand-chosen port
 * list.
 */
#include "testrun/ui/FTestForm.h"

#include <QAction>
#include <QApplication>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QScatterSeries>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "analysis/CChartPalette.h"
#include "analysis/CCurveSampling.h"
#include "device/CDeviceSearchSwitch.h"
#include "device/COMThread.h"
#include "platform/CAxisScale.h"
#include "device/CaPortSearchThread.h"
#include "platform/CaUserDialogs.h"
#include "records/CZelMachine.h"
#include "settings/CZelConversions.h"
#include "testrun/CTestRules.h"
#include "testrun/ui/BeepThread.h"
#include "testrun/ui/CStepLayout.h"
#include "testrun/ui/CZelTestCtrl.h"

namespace {

// The bar counts milliseconds. It rests full, and OnData sets it to the elapsed recording time.
constexpr int kProgressMax = 5000;

QGroupBox* Group(QWidget* parent, const QString& title, QWidget* content) {
    auto* group = new QGroupBox(title, parent);
    (new QVBoxLayout(group))->addWidget(content);
    return group;
}

QPlainTextEdit* Memo(QWidget* parent, const char* name) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setReadOnly(true);
    return memo;
}

// A number shown large enough to be read from the machine.
QLabel* LargeNumber(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont large = label->font();
    large.setPointSize(48);
    large.setBold(true);
    label->setFont(large);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for "1234,5" or "00:05" whatever the number.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("8888,8")));
    return label;
}

// A large number with its unit beside it, smaller.
QWidget* WithUnit(QWidget* parent, QLabel* number, const QString& unit) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(number, 1);
    auto* unitLabel = new QLabel(unit, box);
    unitLabel->setObjectName(number->objectName() + QStringLiteral("Unit"));
    QFont font = unitLabel->font();
    font.setPointSize(24);
    unitLabel->setFont(font);
    unitLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    row->addWidget(unitLabel);
    return box;
}

// The seconds from the start of the recording to sample i.
double SampleTime(qsizetype i) {
    return double(i) * CCurveSampling::kSampleSeconds;
}

// The distance of about five round marks up to top, at least 1.
double RoundStep(double top) {
    // The step is asked for about a fifth of the top. For example, a top of 3 would ask for 0.6,
    // which is raised to 1 before NiceStep rounds it.
    return CAxisScale::NiceStep(std::max(1.0, top / 5));
}

}  // namespace

TTestForm::Timing& TTestForm::Timings() {
    // One Timing for the whole process; PrepareThread reads it each time, so a change applies from
    // the next thread.
    static Timing timing;
    return timing;
}

QString TTestForm::HelpText(CMeasurementSteps::EHelp help) {
    switch (help) {
        case CMeasurementSteps::EHelp::Start:
            return QStringLiteral(
                "Der Test-Countdown beginnt mit dem Klicken auf die Schaltfläche 'Messen'. Legen Sie keine "
                "Kraft "
                "am Sensor vor dem Test an.");
        case CMeasurementSteps::EHelp::Repeat:
            return QStringLiteral(
                "Die bisherige Durchführung wird wiederholt. Klicken Sie auf 'Messen', um den Vorgang zu "
                "starten. Legen Sie keine Kraft am Sensor vor dem Test an.");
        case CMeasurementSteps::EHelp::Countdown:
            return QStringLiteral("Die Messung beginnt sofort nach dem letzten langen Countdown Signalton.");
        case CMeasurementSteps::EHelp::Measuring:
            return QStringLiteral("Messen...");
        case CMeasurementSteps::EHelp::Done:
            return QStringLiteral(
                "Der Test wurde erfolgreich abgeschlossen. Klicken Sie auf 'Speichern', um den Test zu "
                "speichern.");
        case CMeasurementSteps::EHelp::Nothing:
            return QStringLiteral(
                "Es wurde keine Durchführung gemessen. Klicken Sie auf 'Zurück', um eine Durchführung "
                "zu wiederholen, oder auf 'Schließen'.");
    }
    // Reached only for a value outside the listed enumerators.
    return QString();
}

QString TTestForm::QuestionText() {
    return QStringLiteral("Lassen Sie diese Durchführung gelten?");
}

QString TTestForm::ConnectionLostText() {
    return QStringLiteral(
        "Die Verbindung zum Myodex wurde unterbrochen. Bitte prüfen Sie das Kabel und messen Sie erneut.");
}

TTestForm::TTestForm(CZelTestCtrl& controller, bool manualPortChoice, QWidget* parent)
    : QWidget(parent),
      m_controller(controller),
      m_manualPortChoice(manualPortChoice),
      m_imperial(controller.Imperial()),
      m_beep(std::make_unique<BeepThread>()) {
    setObjectName(QStringLiteral("TestForm"));
    BuildLayout();
    CountdownTimer.setInterval(CCountdown::kTickMs);
    // The tones mark whole seconds: a coarse timer may fire each tick up to 5 % early or late.
    CountdownTimer.setTimerType(Qt::PreciseTimer);
    // Once a second the hand-chosen port list is refreshed; the watch looks for silence ten times
    // a second.
    CustomSearchTimer.setInterval(1000);
    WatchTimer.setInterval(100);
    connect(&CountdownTimer, &QTimer::timeout, this, &TTestForm::CountdownTimerTimer);
    connect(&CustomSearchTimer, &QTimer::timeout, this, &TTestForm::CustomSearchTimerTimer);
    connect(&WatchTimer, &QTimer::timeout, this, &TTestForm::WatchTimerTimer);
}

TTestForm::~TTestForm() {
    // Timers, tones, threads and search stop before the widgets and members their callbacks use
    // are destroyed.
    StopAll();
}

void TTestForm::BuildLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    TitleLabel = CStepLayout::Title(this, QStringLiteral("TESTDURCHFÜHRUNG"));
    layout->addWidget(TitleLabel);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Durchführungen:"), this));
    ResultsListView = new QTreeWidget(this);
    ResultsListView->setObjectName(QStringLiteral("ResultsListView"));
    ResultsListView->setColumnCount(2);
    ResultsListView->setHeaderLabels(
        {QStringLiteral("Bewegung"), CaptionInUnits(QStringLiteral("[kg]"), !m_imperial)});
    ResultsListView->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    ResultsListView->setRootIsDecorated(false);
    ResultsListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ResultsListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Wide enough for "2. Extension rechts" and a result of "1234,5".
    ResultsListView->setColumnWidth(0, 180);
    ResultsListView->setColumnWidth(1, 70);
    ResultsListView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Fixed to the two columns, so the chart and numbers take the rest of the width.
    ResultsListView->setFixedWidth(274);
    // The menu is built on request in ResultsListViewContextPopup and offers only the side swap.
    ResultsListView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ResultsListView, &QWidget::customContextMenuRequested, this,
            &TTestForm::ResultsListViewContextPopup);
    SwitchLeftRightMovements1 = new QAction(QStringLiteral("Tausche linke gegen die rechte Bewegung"), this);
    SwitchLeftRightMovements1->setObjectName(QStringLiteral("SwitchLeftRightMovements1"));
    connect(SwitchLeftRightMovements1, &QAction::triggered, this, &TTestForm::SwitchLeftRightMovements1Click);
    left->addWidget(ResultsListView, 1);
    COMComboBox = new QComboBox(this);
    COMComboBox->setObjectName(QStringLiteral("COMComboBox"));
    // The port list shows only when the port is chosen by hand; otherwise it stays hidden and is
    // not read.
    COMComboBox->setVisible(m_manualPortChoice);
    COMComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(COMComboBox, &QComboBox::activated, this, &TTestForm::COMComboBoxChange);
    // The filter sees the list's focus changes: entering stops the search so the list holds still,
    // and leaving restarts it.
    COMComboBox->installEventFilter(this);
    left->addWidget(COMComboBox);
    middle->addLayout(left);

    // The numbers above the chart: read from the machine, two metres away.
    auto* centre = new QVBoxLayout;
    auto* numbers = new QHBoxLayout;
    const QString unit = CTestRules::UnitText(m_imperial);
    ForceLabel = LargeNumber(this, "ForceLabel");
    numbers->addWidget(Group(this, QStringLiteral("Kraft"), WithUnit(this, ForceLabel, unit)), 3);
    PeakLabel = LargeNumber(this, "PeakLabel");
    numbers->addWidget(Group(this, QStringLiteral("Maximum"), WithUnit(this, PeakLabel, unit)), 3);
    TimeLabel = LargeNumber(this, "TimeLabel");
    TimeLabel->setText(QStringLiteral("00:05"));
    TimeLabel->setAlignment(Qt::AlignCenter);
    numbers->addWidget(Group(this, QStringLiteral("Zeit"), TimeLabel), 2);
    centre->addLayout(numbers);

    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setMargins(QMargins(4, 4, 4, 4));
    // Added first, so that the curve and the mark are drawn over it.
    MaximumBandSeries = new QAreaSeries(new QLineSeries(chart), new QLineSeries(chart));
    MaximumBandSeries->setParent(chart);
    MaximumBandSeries->setObjectName(QStringLiteral("MaximumBandSeries"));
    MaximumBandSeries->setBrush(QColor(0x1f, 0x4e, 0x8c, 48));
    MaximumBandSeries->setPen(Qt::NoPen);
    // Hidden until Ask draws the band below a peak.
    MaximumBandSeries->setVisible(false);
    chart->addSeries(MaximumBandSeries);
    ForceSeries = new QLineSeries(chart);
    ForceSeries->setObjectName(QStringLiteral("ForceSeries"));
    ForceSeries->setPen(QPen(Qt::red, 2));
    // Drawn into the chart's own buffer: appending a point then repaints only what changed.
    ForceSeries->setUseOpenGL(false);
    chart->addSeries(ForceSeries);
    MaximumSeries = new QScatterSeries(chart);
    MaximumSeries->setObjectName(QStringLiteral("MaximumSeries"));
    MaximumSeries->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    MaximumSeries->setMarkerSize(14);
    MaximumSeries->setColor(QColor(0x1f, 0x4e, 0x8c));
    MaximumSeries->setBorderColor(Qt::white);
    // The peak's point label carries the result text set in Ask; without clipping, it may stand
    // outside the plot area.
    MaximumSeries->setPointLabelsVisible(true);
    MaximumSeries->setPointLabelsClipping(false);
    QFont markFont = MaximumSeries->pointLabelsFont();
    markFont.setPointSizeF(markFont.pointSizeF() * 1.6);
    markFont.setBold(true);
    MaximumSeries->setPointLabelsFont(markFont);
    MaximumSeries->setPointLabelsColor(QColor(0x1f, 0x4e, 0x8c));
    chart->addSeries(MaximumSeries);
    m_timeAxis = new QValueAxis(chart);
    m_timeAxis->setRange(0, 5);
    // A mark on every whole second.
    m_timeAxis->setTickCount(6);
    m_timeAxis->setTitleText(QStringLiteral("Zeit [s]"));
    m_timeAxis->setLabelFormat(QStringLiteral("%.0f"));
    m_forceAxis = new QValueAxis(chart);
    // The force axis starts at 0–10 and only grows, in OnData, so the scale of a strong trial
    // stays for the next one.
    m_forceAxis->setRange(0, 10);
    // Marks on round numbers however far the axis grows.
    m_forceAxis->setTickType(QValueAxis::TicksDynamic);
    // Anchored at 0, so every mark is a multiple of the tick interval.
    m_forceAxis->setTickAnchor(0);
    m_forceAxis->setTickInterval(RoundStep(10));
    m_forceAxis->setTitleText(CaptionInUnits(QStringLiteral("Kraft [kg]"), !m_imperial));
    m_forceAxis->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(m_timeAxis, Qt::AlignBottom);
    chart->addAxis(m_forceAxis, Qt::AlignLeft);
    for (QAbstractSeries* series :
         std::initializer_list<QAbstractSeries*>{MaximumBandSeries, ForceSeries, MaximumSeries}) {
        series->attachAxis(m_timeAxis);
        series->attachAxis(m_forceAxis);
    }
    TestChart = new QChartView(chart, this);
    TestChart->setObjectName(QStringLiteral("TestChart"));
    TestChart->setRenderHint(QPainter::Antialiasing, false);
    TestChart->setMinimumSize(360, 220);
    centre->addWidget(TestChart, 1);
    centre->addWidget(BuildQuestionPanel());
    middle->addLayout(centre, 1);
    layout->addLayout(middle, 1);

    auto* lower = new QHBoxLayout;
    lower->setContentsMargins(0, 0, 0, 0);
    HelpMemo = Memo(this, "HelpMemo");
    lower->addWidget(Group(this, QStringLiteral("Hilfe"), HelpMemo), 1);
    InfoMemo = Memo(this, "InfoMemo");
    lower->addWidget(Group(this, QStringLiteral("Bewegungsinformation"), InfoMemo), 1);
    auto* lowerBox = new QWidget(this);
    lowerBox->setLayout(lower);
    lowerBox->setFixedHeight(118);
    layout->addWidget(lowerBox);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, kProgressMax);
    ProgressBar->setValue(kProgressMax);
    ProgressBar->setTextVisible(false);
    ProgressBar->setFixedHeight(14);
    layout->addWidget(ProgressBar);

    ContinueBitBtn = CStepLayout::Button(this, "ContinueBitBtn", QStringLiteral("Messen"));
    SkipBitBtn = CStepLayout::Button(this, "SkipBitBtn", QStringLiteral("Überspringen"));
    BackBitBtn = CStepLayout::Button(this, "BackBitBtn", QStringLiteral("Zurück"));
    BackBitBtn->setEnabled(false);
    CloseBitBtn = CStepLayout::Button(this, "CloseBitBtn", QStringLiteral("Schließen"));
    layout->addLayout(CStepLayout::ButtonRow({BackBitBtn, SkipBitBtn, ContinueBitBtn, CloseBitBtn}));
    connect(ContinueBitBtn, &QPushButton::clicked, this, &TTestForm::ContinueBitBtnClick);
    connect(SkipBitBtn, &QPushButton::clicked, this, &TTestForm::SkipBitBtnClick);
    connect(BackBitBtn, &QPushButton::clicked, this, &TTestForm::BackBitBtnClick);
    connect(CloseBitBtn, &QPushButton::clicked, this, &TTestForm::CloseBitBtnClick);
    // Both numbers read zero until the first sample arrives.
    ShowForce(0, 0);
}

QFrame* TTestForm::BuildQuestionPanel() {
    QuestionPanel = new QFrame(this);
    QuestionPanel->setObjectName(QStringLiteral("QuestionPanel"));
    QuestionPanel->setFrameShape(QFrame::StyledPanel);
    // The frame fills its own background so that the pale yellow palette colour shows behind the
    // question.
    QuestionPanel->setAutoFillBackground(true);
    QPalette light = QuestionPanel->palette();
    light.setColor(QPalette::Window, QColor(0xff, 0xf4, 0xc8));
    QuestionPanel->setPalette(light);
    auto* row = new QHBoxLayout(QuestionPanel);
    row->setContentsMargins(12, 8, 12, 8);
    QuestionIcon = new QLabel(QuestionPanel);
    QuestionIcon->setObjectName(QStringLiteral("QuestionIcon"));
    QuestionIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(40, 40));
    row->addWidget(QuestionIcon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    QuestionLabel = new QLabel(QuestionPanel);
    QuestionLabel->setObjectName(QStringLiteral("QuestionLabel"));
    QFont large = QuestionLabel->font();
    // At least 16 points, or 1.6 times a larger default; the Yes and No buttons use the same font.
    large.setPointSizeF(std::max(16.0, large.pointSizeF() * 1.6));
    large.setBold(true);
    QuestionLabel->setFont(large);
    texts->addWidget(QuestionLabel);
    // A little smaller than the question, in a warning colour, still read from the machine.
    TrialFlagsLabel = new QLabel(QuestionPanel);
    TrialFlagsLabel->setObjectName(QStringLiteral("TrialFlagsLabel"));
    QFont flagsFont = large;
    flagsFont.setPointSizeF(large.pointSizeF() * 0.85);
    TrialFlagsLabel->setFont(flagsFont);
    QPalette warning = TrialFlagsLabel->palette();
    warning.setColor(QPalette::WindowText, QColor(QRgb(CChartPalette::kWarningText)));
    TrialFlagsLabel->setPalette(warning);
    // ShowFlags shows this label only when the check raised flags.
    TrialFlagsLabel->hide();
    texts->addWidget(TrialFlagsLabel);
    row->addLayout(texts, 1);
    YesButton = new QPushButton(QStringLiteral("&Ja"), QuestionPanel);
    YesButton->setObjectName(QStringLiteral("YesButton"));
    NoButton = new QPushButton(QStringLiteral("&Nein"), QuestionPanel);
    NoButton->setObjectName(QStringLiteral("NoButton"));
    for (QPushButton* button : {YesButton, NoButton}) {
        button->setFont(large);
        button->setMinimumSize(120, 48);
        row->addWidget(button);
    }
    // Both buttons go through Answer, as do the J, N, Enter and Escape keys in eventFilter.
    connect(YesButton, &QPushButton::clicked, this, [this] { Answer(true); });
    connect(NoButton, &QPushButton::clicked, this, [this] { Answer(false); });
    QuestionPanel->hide();
    return QuestionPanel;
}

void TTestForm::BuildPerformances() {
    // A new working test for the controller's current person, machine and contraction count.
    m_steps.Build(&m_controller.Person(), m_controller.Machine(), m_controller.Contractions());
    ShowSteps();
}

void TTestForm::PrepareThread() {
    // The old thread is gone before the new one is made and opens the port.
    m_acquisition.reset();
    m_acquisition = std::make_unique<COMThread>();
    // The callbacks capture this; StopAll, Reconnect and AbortRecording clear them before they
    // drop the thread.
    m_acquisition->SetOnData([this] { OnData(); });
    m_acquisition->SetOnFinished([this] { OnFinished(); });
    m_acquisition->SetMeasureSeconds(Timings().MeasureSeconds);
    m_acquisition->SetLeadInSeconds(Timings().LeadInSeconds);
    m_acquisition->OpenPort(m_controller.PortName());
    // Remembers which port this thread opened, so ContinueBitBtnClick can notice a later choice in
    // the list.
    m_openedPort = m_controller.PortName();
    if (m_manualPortChoice) {
        const int index = COMComboBox->findText(m_controller.PortName());
        // A port the search did not list is still added, so the list shows the one in use; an
        // empty name is not added.
        if (index < 0 && !m_controller.PortName().isEmpty()) {
            COMComboBox->addItem(m_controller.PortName());
        }
        // The index is looked up again because it may exist only after the add; an empty name
        // gives -1, which clears the selection.
        COMComboBox->setCurrentIndex(COMComboBox->findText(m_controller.PortName()));
    }
}

bool TTestForm::Reconnect(const QString& port) {
    if (m_acquisition) {
        m_acquisition->SetOnData({});
        m_acquisition->SetOnFinished({});
        m_acquisition.reset();
    }
    if (!port.isEmpty()) {
        m_controller.SetPortName(port);
    }
    PrepareThread();
    // Resume and then Start, in the same order as a resumed run in ContinueBitBtnClick.
    m_acquisition->Resume();
    return m_acquisition->Start();
}

void TTestForm::StopAll() {
    // The question closes first, which also removes the application-wide key filter.
    EndQuestion();
    CountdownTimer.stop();
    CustomSearchTimer.stop();
    WatchTimer.stop();
    m_recording = false;
    if (m_beep) {
        m_beep->Stop();
    }
    if (m_acquisition) {
        // Cleared first: a hand-over already posted then finds nothing to call.
        m_acquisition->SetOnData({});
        m_acquisition->SetOnFinished({});
        m_acquisition.reset();
    }
    StopPortSearch();
}

bool TTestForm::HasUnsavedResults() const {
    for (const CZelPerformance& performance : m_steps.Test().GetPerformances()) {
        // A single performance holding a result is enough.
        if (performance.GetResult() != CZelPerformance::kNoResult) {
            return true;
        }
    }
    return false;
}

void TTestForm::ShowHelp(CMeasurementSteps::EHelp help) {
    HelpMemo->setPlainText(HelpText(help));
}

void TTestForm::ShowSteps() {
    const QIcon current = style()->standardIcon(QStyle::SP_ArrowRight);
    const QIcon done = style()->standardIcon(QStyle::SP_DialogApplyButton);
    // Skipped is not done: no tick, but the sign of passing over.
    const QIcon skipped = style()->standardIcon(QStyle::SP_MediaSkipForward);
    const std::vector<CMeasurementSteps::Item>& items = m_steps.Items();
    // Rows are rebuilt only when the count changes; otherwise they are updated in place, so the
    // selection and scroll position are not reset on each update.
    if (ResultsListView->topLevelItemCount() != int(items.size())) {
        ResultsListView->clear();
        for (size_t i = 0; i < items.size(); ++i) {
            auto* row = new QTreeWidgetItem(ResultsListView);
            row->setTextAlignment(1, Qt::AlignCenter);
        }
    }
    for (size_t i = 0; i < items.size(); ++i) {
        QTreeWidgetItem* row = ResultsListView->topLevelItem(int(i));
        row->setText(0, items[i].Caption);
        row->setText(1, items[i].ResultText);
        switch (items[i].Mark) {
            case CMeasurementSteps::EMark::None:
                row->setIcon(0, QIcon());
                break;
            case CMeasurementSteps::EMark::Current:
                row->setIcon(0, current);
                break;
            case CMeasurementSteps::EMark::Done:
                row->setIcon(0, done);
                break;
            case CMeasurementSteps::EMark::Skipped:
                row->setIcon(0, skipped);
                break;
        }
    }
    // An index outside the list gives no row, which leaves the selection and scroll as they were.
    if (QTreeWidgetItem* row = ResultsListView->topLevelItem(m_steps.CurrentIndex())) {
        ResultsListView->setCurrentItem(row);
        const int top = m_steps.TopItem();
        // A top item from the steps is scrolled to the top; otherwise the view scrolls just far
        // enough to show the current row.
        if (top >= 0) {
            ResultsListView->scrollToItem(ResultsListView->topLevelItem(top),
                                          QAbstractItemView::PositionAtTop);
        } else {
            ResultsListView->scrollToItem(row);
        }
    }
    const CZelMachine* machine = m_controller.Machine();
    TitleLabel->setText((machine ? machine->MachineName : QString()) + QStringLiteral(": ") +
                        m_steps.CurrentMovementName());
    InfoMemo->setPlainText(m_steps.CurrentMovementInfo());
    ShowHelp(m_steps.Help());
    // After the last performance the same button saves; ContinueBitBtnClick checks SaveMode in the
    // same way.
    ContinueBitBtn->setText(m_steps.SaveMode() ? QStringLiteral("Speichern") : QStringLiteral("Messen"));
    ContinueBitBtn->setEnabled(m_steps.MeasureEnabled());
    SkipBitBtn->setEnabled(m_steps.SkipEnabled());
    BackBitBtn->setEnabled(m_steps.BackEnabled());
    SwitchLeftRightMovements1->setEnabled(m_steps.SwapOffered());
}

void TTestForm::ResultsListViewContextPopup(const QPoint& pos) {
    // No menu while measuring or asking, so the order cannot change under a running or pending
    // trial.
    if (!m_steps.SwapOffered() || m_recording || m_asking) {
        return;
    }
    // The menu acts on the row under the mouse: that row is the highlighted one while it is open.
    if (QTreeWidgetItem* row = ResultsListView->itemAt(pos)) {
        ResultsListView->setCurrentItem(row);
    }
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("ResultsMenu"));
    menu.addAction(SwitchLeftRightMovements1);
    // exec runs its own event loop until the menu closes; the chosen action's slot runs within it.
    menu.exec(ResultsListView->viewport()->mapToGlobal(pos));
    // Whatever the menu did, the highlight shows the performance measured next.
    ShowSteps();
}

void TTestForm::ContinueBitBtnClick() {
    // Without a result there is nothing to save.
    if (m_recording || m_asking || !m_steps.MeasureEnabled()) {
        return;
    }
    if (m_steps.SaveMode()) {
        // SaveTest gets the test the steps hold; on success the controller closes the frame.
        m_controller.SaveTest(m_steps.Test());
        return;
    }
    // A search left running after a broken connection found the unit again: measure there.
    QString foundPort;
    // Only the automatic search is read here; with a hand-chosen port the list decides, further
    // down.
    if (m_search && !m_manualPortChoice) {
        const QStringList ports = m_search->CopyPorts();
        // The first port the search found is taken.
        foundPort = ports.isEmpty() ? QString() : ports.first();
    }
    // No search may hold a port while the recording opens its own.
    StopPortSearch();
    // The steps are told first, so the ShowSteps call below already reflects the measuring state.
    m_steps.BeginMeasuring();
    m_countdown.Start();
    ProgressBar->setValue(kProgressMax);
    // The start count in ticks, divided by 10, is the whole seconds FormatSeconds shows.
    TimeLabel->setText(CCountdown::FormatSeconds(CCountdown::kStartTicks / 10));
    ForceSeries->clear();
    MaximumSeries->clear();
    // m_plotted restarts with the cleared curve, so OnData appends from sample 0 again.
    m_plotted = 0;
    ShowForce(0, 0);
    ShowSteps();
    // Set before the thread starts, so OnData and OnFinished, which return while it is false, take
    // the first hand-over.
    m_recording = true;
    CountdownTimer.start();
    // The operator chose another port in the list: the recording opens that one.
    if (m_manualPortChoice && m_openedPort != m_controller.PortName()) {
        foundPort = m_controller.PortName();
    }
    // A missing thread or a new port, whether found or chosen, opens a fresh thread. Otherwise the
    // existing thread resumes, and a failed Start falls back to reopening the controller's port.
    if (!m_acquisition || !foundPort.isEmpty()) {
        Reconnect(foundPort);
    } else {
        m_acquisition->Resume();
        if (!m_acquisition->Start()) {
            Reconnect(QString());
        }
    }
    // The watch counts from now, with no line seen yet.
    m_watchedLines = 0;
    m_lastLineAt = 0;
    m_watchClock.start();
    WatchTimer.start();
}

void TTestForm::CountdownTimerTimer() {
    const CCountdown::Step step = m_countdown.Tick();
    // A tick may update the display, play a tone and end the countdown, each independently of the
    // others.
    if (step.Progress) {
        ProgressBar->setValue(*step.Progress);
        TimeLabel->setText(step.TimeText);
    }
    if (step.Sound) {
        m_beep->Play(step.Sound->FrequencyHz, step.Sound->DurationMs);
    }
    if (step.Finished) {
        CountdownTimer.stop();
        // Here the countdown ended by its own ticks; OnData ends it the other way when data comes
        // first.
        m_steps.RecordingStarted();
        ShowHelp(m_steps.Help());
    }
}

void TTestForm::OnData() {
    // The thread hands over only lines of the current run; a hand-over without a sample says
    // nothing about the recording and must not end the countdown.
    if (!m_acquisition || !m_recording || m_acquisition->Samples().isEmpty()) {
        return;
    }
    if (m_countdown.DataArrived()) {
        // The recording runs: a late tick must not put the countdown back on the display.
        CountdownTimer.stop();
        // When data cuts the countdown short, the long start tone is played here.
        m_beep->Play(CCountdown::kLongTone.FrequencyHz, CCountdown::kLongTone.DurationMs);
        m_steps.RecordingStarted();
        ShowHelp(m_steps.Help());
    }
    const QVector<double>& samples = m_acquisition->Samples();
    const int n = int(samples.size());
    // t is n sample periods, the end of the last sample received; one more period is added before
    // truncating to whole seconds.
    const double t = SampleTime(n);
    const QString time = CCountdown::FormatSeconds(int(t + CCurveSampling::kSampleSeconds));
    if (TimeLabel->text() != time) {
        TimeLabel->setText(time);
    }
    const double factor = m_imperial ? kPoundsPerKg : 1.0;
    // This leaves 10 % headroom above the highest sample, in the shown unit. For example, a 50 kg
    // peak in metric gives a top of 55, which is past the starting 10, so the axis becomes 0–55
    // with a step from RoundStep(55).
    const double top = m_acquisition->MaxSample() * factor * 1.1;
    if (top > m_forceAxis->max()) {
        m_forceAxis->setMax(top);
        m_forceAxis->setTickInterval(RoundStep(top));
    }
    // t in seconds times 1000 gives the bar's milliseconds, plus one sample period.
    ProgressBar->setValue(int(t * 1000 + CCurveSampling::kSampleMs));
    // The latest sample and the running maximum, both in kg; MeasuredText applies the unit
    // setting.
    ShowForce(n > 0 ? samples[n - 1] : 0.0, m_acquisition->MaxSample());
    // Every sample that arrived since the last call, so the curve misses none of them.
    QList<QPointF> points;
    points.reserve(n - m_plotted);
    for (int i = m_plotted; i < n; ++i) {
        points.append(QPointF(SampleTime(i), samples[i] * factor));
    }
    m_plotted = n;
    if (!points.isEmpty()) {
        // One append for the whole batch instead of one per point.
        ForceSeries->append(points);
    }
}

void TTestForm::EndRecording() {
    // The flag goes off first, so a hand-over arriving meanwhile is ignored by OnData.
    m_recording = false;
    WatchTimer.stop();
    CountdownTimer.stop();
    if (m_acquisition) {
        // The thread is kept, so its samples stay readable and the next Messen can resume it.
        m_acquisition->Suspend();
        m_acquisition->Stop();
    }
}

void TTestForm::OnFinished() {
    if (!m_acquisition || !m_recording) {
        return;
    }
    // EndRecording does not drop the thread, so its samples and maximum are still there to copy
    // into the question.
    EndRecording();
    Ask(m_acquisition->Samples(), m_acquisition->MaxSample());
}

void TTestForm::ShowForce(double nowKg, double peakKg) {
    ForceLabel->setText(CTestRules::MeasuredText(nowKg, m_imperial));
    PeakLabel->setText(CTestRules::MeasuredText(peakKg, m_imperial));
}

void TTestForm::Ask(const QVector<double>& samples, double maximum) {
    // Kept as copies: Answer uses them after the question closes, and the thread's buffer may be
    // refilled by a later run.
    m_askedSamples = samples;
    m_askedMaximum = maximum;
    const QString shown = CTestRules::MeasuredText(maximum, m_imperial);
    QuestionLabel->setText(QuestionText() + QLatin1Char('\n') + QStringLiteral("Ergebnis") +
                           QStringLiteral(": ") + shown + QLatin1Char(' ') + CTestRules::UnitText(m_imperial));
    // The largest value marked where it lies on the curve, and the band just below it across the
    // recording.
    const auto peak = std::max_element(samples.begin(), samples.end());
    if (peak != samples.end()) {
        const double factor = m_imperial ? kPoundsPerKg : 1.0;
        MaximumSeries->clear();
        MaximumSeries->setPointLabelsFormat(shown);
        // The first largest sample's index, turned into time; its label is the same text as the
        // question's result.
        MaximumSeries->append(SampleTime(peak - samples.begin()), *peak * factor);
        // A peak of zero or less gets no band.
        if (*peak > 0) {
            // The band runs from 0 to the last sample's time and is at least one period wide, so
            // with a single sample it ends at one period.
            const double end = SampleTime(std::max<qsizetype>(1, samples.size() - 1));
            const double top = *peak * factor;
            // The lower edge is HoldShare of the peak; a share of 0.9 with a peak of 50 would put
            // the band between 45 and 50.
            const double bottom = CTrialCheck::kLimits.HoldShare * top;
            MaximumBandSeries->upperSeries()->replace({QPointF(0, top), QPointF(end, top)});
            MaximumBandSeries->lowerSeries()->replace({QPointF(0, bottom), QPointF(end, bottom)});
            MaximumBandSeries->setVisible(true);
        }
    }
    // The flags compare this trial's samples with the results already accepted for the same
    // movement.
    ShowFlags(CTrialCheck::Check(samples, m_steps.AcceptedResultsOfCurrentMovement()));
    // During the question, the peak label shows the maximum being asked about.
    PeakLabel->setText(shown);
    m_asking = true;
    QuestionPanel->show();
    YesButton->setDefault(true);
    YesButton->setFocus();
    // The keys of the question reach it wherever the focus is in the window.
    qApp->installEventFilter(this);
}

void TTestForm::EndQuestion() {
    if (!m_asking) {
        return;
    }
    // Cleared first, so a second call returns at once.
    m_asking = false;
    qApp->removeEventFilter(this);
    QuestionPanel->hide();
    MaximumSeries->clear();
    MaximumBandSeries->setVisible(false);
    MaximumBandSeries->upperSeries()->clear();
    MaximumBandSeries->lowerSeries()->clear();
    // Empty flags also hide the flags label and bring back the question icon.
    ShowFlags({});
    m_askedSamples.clear();
}

void TTestForm::ShowFlags(const QVector<CTrialCheck::EFlag>& flags) {
    m_askedFlags = flags;
    // Three flags to a line at most, broken here rather than by the label: a label that wraps
    // itself asks the layout for a height it does not get, and the question above it is cut.
    const QStringList texts = CTrialCheck::FlagTexts(flags);
    QStringList lines;
    // Five flags, for example, make two lines, of three and two, each joined by a middle dot.
    for (qsizetype i = 0; i < texts.size(); i += 3) {
        lines << texts.mid(i, 3).join(QStringLiteral(" \u00b7 "));
    }
    TrialFlagsLabel->setText(lines.join(QLatin1Char('\n')));
    TrialFlagsLabel->setVisible(!flags.isEmpty());
    QuestionIcon->setPixmap(
        style()
            ->standardIcon(flags.isEmpty() ? QStyle::SP_MessageBoxQuestion : QStyle::SP_MessageBoxWarning)
            .pixmap(40, 40));
}

void TTestForm::Answer(bool counts) {
    if (!m_asking) {
        return;
    }
    // Copied before EndQuestion clears m_askedSamples.
    const QVector<double> samples = m_askedSamples;
    const double maximum = m_askedMaximum;
    EndQuestion();
    if (counts) {
        // Accept gets the samples, the maximum in kg and the text shown in the form's unit.
        m_steps.Accept(samples, maximum, CTestRules::MeasuredText(maximum, m_imperial));
    } else {
        // No answer goes through Refuse, the same path an aborted recording takes.
        m_steps.Refuse();
    }
    ShowSteps();
}

void TTestForm::WatchTimerTimer() {
    if (!m_recording || !m_acquisition) {
        WatchTimer.stop();
        return;
    }
    const qint64 now = m_watchClock.elapsed();
    const int lines = m_acquisition->ReceivedLines();
    // Any new line resets the silence clock, and this tick ends there.
    if (lines != m_watchedLines) {
        m_watchedLines = lines;
        m_lastLineAt = now;
        return;
    }
    // There are two limits: FirstLineMs for the wait for the first line after Messen, and
    // SilenceMs for a gap after lines have come.
    const bool silentFromStart = lines == 0 && now > Timings().FirstLineMs;
    const bool fellSilent = lines > 0 && now - m_lastLineAt > Timings().SilenceMs;
    if (silentFromStart || fellSilent) {
        ConnectionLost();
    }
}

void TTestForm::AbortRecording() {
    if (!m_recording) {
        return;
    }
    EndRecording();
    // A fresh countdown, so nothing of the cut-off run stays in it.
    m_countdown = CCountdown();
    // The port is let go: the next "Messen" opens it again, and a search may look for the unit.
    if (m_acquisition) {
        m_acquisition->SetOnData({});
        m_acquisition->SetOnFinished({});
        m_acquisition.reset();
    }
    ProgressBar->setValue(kProgressMax);
    TimeLabel->setText(CCountdown::FormatSeconds(CCountdown::kStartTicks / 10));
    // The interrupted trial goes through Refuse, as a No answer would.
    m_steps.Refuse();
    ShowSteps();
}

void TTestForm::ConnectionLost() {
    AbortRecording();
    // The unit may come back on this port or, replugged, on another one.
    StartPortSearch();
    m_controller.Dialogs().ShowMessage(CaUserDialogs::EIcon::Warning, ConnectionLostText());
}

void TTestForm::StartPortSearch() {
    StopPortSearch();
    // The switch picks the search for the port mode; with a hand-chosen port, the timer reads its
    // results every second.
    m_search = CDeviceSearchSwitch::StartSearch(m_manualPortChoice);
    if (m_manualPortChoice) {
        CustomSearchTimer.start();
    }
}

void TTestForm::StopPortSearch() {
    CustomSearchTimer.stop();
    m_search.reset();
}

void TTestForm::CustomSearchTimerTimer() {
    if (!m_search) {
        // After focus left the list, the search starts on this tick and is read from the next one.
        m_search = CDeviceSearchSwitch::StartSearch(true);
        return;
    }
    const QStringList ports = m_search->CopyPorts();
    bool missing = false;
    for (const QString& port : ports) {
        // The list is replaced only when a found port is missing from it; ports that vanished stay
        // until then.
        missing = missing || COMComboBox->findText(port) < 0;
    }
    if (!ports.isEmpty() && missing) {
        COMComboBox->clear();
        COMComboBox->addItems(ports);
    }
    // The controller's port stays selected after a refill.
    const int index = COMComboBox->findText(m_controller.PortName());
    if (index >= 0) {
        COMComboBox->setCurrentIndex(index);
    }
}

void TTestForm::COMComboBoxChange(int index) {
    // -1 comes with an empty selection and changes nothing.
    if (index >= 0) {
        m_controller.SetPortName(COMComboBox->itemText(index));
    }
}

bool TTestForm::eventFilter(QObject* watched, QEvent* event) {
    // While the question shows, its keys answer it as a message box would: J or Enter for "Ja",
    // N or Escape for "Nein" (Escape must not close the window then).
    if (m_asking && event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == window()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
            switch (key->key()) {
                case Qt::Key_J:
                case Qt::Key_Return:
                case Qt::Key_Enter:
                    Answer(true);
                    // The key is consumed, so Escape never reaches the frame's reject while the
                    // question shows.
                    return true;
                case Qt::Key_N:
                case Qt::Key_Escape:
                    Answer(false);
                    return true;
                default:
                    break;
            }
        }
    }
    // Focus changes are only tracked here; the event still goes on below.
    if (watched == COMComboBox && m_manualPortChoice) {
        if (event->type() == QEvent::FocusIn) {
            COMComboBoxEnter();
        } else if (event->type() == QEvent::FocusOut) {
            COMComboBoxExit();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TTestForm::COMComboBoxEnter() {
    StopPortSearch();
}

void TTestForm::COMComboBoxExit() {
    if (!m_recording) {
        // Not during a recording, since no search may hold a port while the recording has it open.
        CustomSearchTimer.start();
    }
}

void TTestForm::SkipBitBtnClick() {
    if (m_recording || m_asking) {
        return;
    }
    m_steps.Skip();
    ShowSteps();
}

void TTestForm::BackBitBtnClick() {
    if (m_recording || m_asking || !m_steps.BackEnabled()) {
        return;
    }
    // Back happens only after the user confirms.
    if (!m_controller.Dialogs().Question(
            QStringLiteral("Sind Sie sicher, dass Sie die vorausgehende Durchführung wiederholen wollen?"),
            false)) {
        return;
    }
    m_steps.Back();
    ShowSteps();
}

void TTestForm::CloseBitBtnClick() {
    m_controller.Close();
}

void TTestForm::SwitchLeftRightMovements1Click() {
    if (!m_steps.SwapOffered() || m_recording || m_asking) {
        return;
    }
    // SwapSides reports whether anything changed, and the list is redrawn only then.
    if (m_steps.SwapSides()) {
        ShowSteps();
    }
}
