/*
 * Runs the "Allgemeine Datenerhebung" dialog. The search panel reports the first port where the
 * unit answers, or the operator picks one from the list, into m_portName and enables "Messen"; the
 * form never opens that port itself. StartButtonClick stops the search, resets chart and labels
 * and hands port and seconds to CGeneralAcquisition, whose data callback plots only the new
 * samples and whose finished callback re-enables the button. While recording, a 200 ms watch timer
 * asks the acquisition whether the unit was lost and, if so, restarts the search.
 */
#include "service/ui/FGDAForm.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QValueAxis>

#include "device/CDeviceSearchSwitch.h"
#include "device/COMThread.h"
#include "platform/CaUserDialogs.h"
#include "service/CGeneralAcquisition.h"
#include "widgets/CPortSearchPanel.h"

namespace {
// Period of the lost-unit check, which runs only while a recording is active.
constexpr int WatchMs = 200;
// Preselected recording length; the field's allowed range comes from CGeneralAcquisition.
constexpr int DefaultSeconds = 30;
// Before the first recording the chart shows a little more than ten seconds and five kilograms.
constexpr double InitialTimeMax = 11;
constexpr double InitialForceMax = 5;

// Large bold centred number starting at "0", used for both the current and the largest force.
QLabel* LargeLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(QStringLiteral("0"), parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setPointSize(26);
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}
}  // namespace

// Whether ports are searched automatically or picked from the list is decided once, here.
void TGDAForm::Run(QWidget* parent, CaUserDialogs& dialogs) {
    TGDAForm form(parent, dialogs, CDeviceSearchSwitch::ManualSearch());
    form.exec();
}

TGDAForm::TGDAForm(QWidget* parent, CaUserDialogs& dialogs, bool manualSearch)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_dialogs(dialogs),
      m_acquisition(std::make_unique<CGeneralAcquisition>()) {
    setObjectName(QStringLiteral("GDAForm"));
    setWindowTitle(QStringLiteral("Allgemeine Datenerhebung"));
    // BuildLayout must come first: the lambdas below use m_portSearch and StartButton, which it
    // creates.
    BuildLayout(manualSearch);
    m_acquisition->SetOnData([this] { OnData(); });
    m_acquisition->SetOnFinished([this] { OnFinished(); });
    m_watchTimer.setInterval(WatchMs);
    connect(&m_watchTimer, &QTimer::timeout, this, [this] { WatchTimerTimer(); });
    m_portSearch->OnChosen([this](int index) { COMComboBoxChange(index); });
    // The recording opens the port itself: the search only tells where the unit is.
    m_portSearch->ReportFirstPort([this](const QString& port) {
        // An empty port means no unit answers, so "Messen" stays or becomes disabled until a port
        // is reported again.
        m_portName = port;
        m_portSearch->SetState(port.isEmpty() ? QStringLiteral("Verbindungssuche...")
                                              : QStringLiteral("Gerät gefunden unter ") + port);
        StartButton->setEnabled(!port.isEmpty());
    });
    m_portSearch->Start();
}

// Callbacks are cleared before Abort, so whatever Abort reports cannot reach OnData or OnFinished
// of a form being destroyed.
TGDAForm::~TGDAForm() {
    m_watchTimer.stop();
    m_portSearch->Stop();
    m_acquisition->SetOnData({});
    m_acquisition->SetOnFinished({});
    m_acquisition->Abort();
}

void TGDAForm::BuildLayout(bool manualSearch) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* current = new QGroupBox(QStringLiteral("Aktuell gemessene Kraft [kg]"), this);
    (new QVBoxLayout(current))->addWidget(CurrentLabel = LargeLabel(current, "CurrentLabel"));
    auto* maximum = new QGroupBox(QStringLiteral("Max gemessene Kraft [kg]"), this);
    (new QVBoxLayout(maximum))->addWidget(MaxLabel = LargeLabel(maximum, "MaxLabel"));
    auto* settings = new QGroupBox(QStringLiteral("Einstellungen"), this);
    auto* settingsLayout = new QVBoxLayout(settings);
    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(new QLabel(QStringLiteral("Messzeit [s]"), settings));
    TimeUpDown = new QSpinBox(settings);
    TimeUpDown->setObjectName(QStringLiteral("TimeUpDown"));
    TimeUpDown->setRange(CGeneralAcquisition::MinSeconds, CGeneralAcquisition::MaxSeconds);
    TimeUpDown->setValue(DefaultSeconds);
    TimeUpDown->setWrapping(false);
    timeRow->addWidget(TimeUpDown);
    settingsLayout->addLayout(timeRow);
    // Created after the time field, so that the port list follows it in the tab order.
    m_portSearch = std::make_unique<CPortSearchPanel>(
        settings, manualSearch, QStringLiteral("ConnectionLabel"), QStringLiteral("Verbindungssuche..."));
    // Index 0 puts the state label above the time row, although the panel is created after it.
    settingsLayout->insertWidget(0, m_portSearch->StateLabel());
    settingsLayout->addWidget(m_portSearch->ComboBox());
    StartButton = new QPushButton(QStringLiteral("Messen"), settings);
    StartButton->setObjectName(QStringLiteral("StartButton"));
    StartButton->setEnabled(false);
    settingsLayout->addWidget(StartButton);
    connect(StartButton, &QPushButton::clicked, this, [this] { StartButtonClick(); });
    top->addWidget(current);
    top->addWidget(maximum);
    top->addWidget(settings);
    layout->addLayout(top);

    auto* chart = new QChart;
    chart->legend()->hide();
    Series = new QLineSeries(chart);
    Series->setName(QStringLiteral("Sensor"));
    Series->setColor(Qt::red);
    chart->addSeries(Series);
    TimeAxis = new QValueAxis(chart);
    TimeAxis->setTitleText(QStringLiteral("Zeit [s]"));
    TimeAxis->setRange(0, InitialTimeMax);
    ForceAxis = new QValueAxis(chart);
    ForceAxis->setTitleText(QStringLiteral("Gemessene Kraft [kg]"));
    ForceAxis->setRange(0, InitialForceMax);
    // Axes are added to the chart before the series is attached to them, which QChart requires.
    chart->addAxis(TimeAxis, Qt::AlignBottom);
    chart->addAxis(ForceAxis, Qt::AlignLeft);
    Series->attachAxis(TimeAxis);
    Series->attachAxis(ForceAxis);
    TestChart = new QChartView(chart, this);
    TestChart->setObjectName(QStringLiteral("TestChart"));
    TestChart->setMinimumSize(640, 320);
    layout->addWidget(TestChart);
}

void TGDAForm::COMTimerTimer() {
    m_portSearch->Poll();
}

void TGDAForm::COMComboBoxChange(int index) {
    // A negative index means no selection; a choice made during a recording is ignored, so the
    // running recording keeps its port.
    if (index < 0 || IsRecording()) {
        return;
    }
    m_portName = m_portSearch->PortAt(index);
    StartButton->setEnabled(true);
}

void TGDAForm::StartButtonClick() {
    if (m_portName.isEmpty() || IsRecording()) {
        return;
    }
    // The search must let go of the port; after this recording the port stays the one used.
    m_portSearch->Stop();
    StartButton->setEnabled(false);
    Series->clear();
    // Reset together with the series, so OnData indexes the new recording's samples from the first
    // one.
    m_plotted = 0;
    CurrentLabel->setText(QStringLiteral("0"));
    MaxLabel->setText(QStringLiteral("0"));
    // The time axis spans the whole recording, e.g. 30 s gives 0 to 30.
    TimeAxis->setRange(0, TimeUpDown->value());
    if (!m_acquisition->Start(m_portName, TimeUpDown->value())) {
        m_dialogs.Error(
            QStringLiteral("Das Gerät unter %1 antwortet nicht. Die Messung konnte nicht gestartet werden.")
                .arg(m_portName));
        // On failure the port is forgotten and the search restarts; "Messen" stays disabled until
        // the search reports a port again.
        m_portName.clear();
        m_portSearch->SetState(QStringLiteral("Verbindungssuche..."));
        m_portSearch->Start();
        return;
    }
    m_watchTimer.start();
}

void TGDAForm::OnData() {
    const QVector<double>& samples = m_acquisition->Samples();
    QList<QPointF> points;
    // Only samples from m_plotted onward are appended. Sample i is placed at (i + 1) * 0.02 s, so
    // sample 0 lands at 0.02 s and sample 49 at 1.0 s.
    for (; m_plotted < samples.size(); ++m_plotted) {
        points.append(QPointF((m_plotted + 1) * 0.02, samples[m_plotted]));
    }
    if (!points.isEmpty()) {
        Series->append(points);
    }
    // int() truncates the labels to whole kilograms, e.g. 4.9 shows as 4.
    MaxLabel->setText(QString::number(int(m_acquisition->Maximum())));
    CurrentLabel->setText(QString::number(int(m_acquisition->Current())));
    // The force axis only grows, to 110 % of the maximum, e.g. maximum 6.0 over an axis of 5 gives
    // 6.6. StartButtonClick resets only the time axis, so the force axis keeps that height for
    // later recordings.
    if (m_acquisition->Maximum() > ForceAxis->max()) {
        ForceAxis->setMax(m_acquisition->Maximum() * 1.1);
    }
}

void TGDAForm::OnFinished() {
    m_watchTimer.stop();
    StartButton->setEnabled(true);
}

void TGDAForm::WatchTimerTimer() {
    // Without a loss, the timer stops itself once the acquisition is no longer running.
    if (!m_acquisition->CheckLost()) {
        if (!m_acquisition->IsRunning()) {
            m_watchTimer.stop();
        }
        return;
    }
    m_watchTimer.stop();
    m_dialogs.Warning(
        QStringLiteral("Vom Gerät kommen keine Messwerte mehr. Die Messung wurde beendet.\n\nPrüfen Sie die "
                       "Verbindung und die "
                       "Batterie des Geräts; das Gerät wird erneut gesucht."));
    m_portSearch->Start();
    // In manual mode the chosen port is kept and "Messen" stays usable. Otherwise the port is
    // cleared and the button waits for the search to report the unit again.
    if (m_portSearch->IsManual()) {
        // The chosen port stays chosen: the operator plugs the unit in again and measures.
        StartButton->setEnabled(true);
        return;
    }
    m_portName.clear();
    m_portSearch->SetState(QStringLiteral("Verbindungssuche..."));
    StartButton->setEnabled(false);
}

// Recording is defined solely by the acquisition's running state.
bool TGDAForm::IsRecording() const {
    return m_acquisition->IsRunning();
}
