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
#include "device/CaPortSearchThread.h"
#include "platform/CaUserDialogs.h"
#include "service/CGeneralAcquisition.h"

namespace {
constexpr int SearchPollMs = 200;
constexpr int WatchMs = 200;
constexpr int DefaultSeconds = 30;
// Before the first recording the chart shows a little more than ten seconds and five kilograms.
constexpr double InitialTimeMax = 11;
constexpr double InitialForceMax = 5;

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

void TGDAForm::Run(QWidget* parent, CaUserDialogs& dialogs) {
    TGDAForm form(parent, dialogs, CDeviceSearchSwitch::ManualSearch());
    form.exec();
}

TGDAForm::TGDAForm(QWidget* parent, CaUserDialogs& dialogs, bool manualSearch)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_dialogs(dialogs),
      m_manualSearch(manualSearch),
      m_acquisition(std::make_unique<CGeneralAcquisition>()) {
    setObjectName(QStringLiteral("GDAForm"));
    setWindowTitle(QStringLiteral("Allgemeine Datenerhebung"));
    BuildLayout();
    m_acquisition->SetOnData([this] { OnData(); });
    m_acquisition->SetOnFinished([this] { OnFinished(); });
    m_comTimer.setInterval(SearchPollMs);
    m_watchTimer.setInterval(WatchMs);
    connect(&m_comTimer, &QTimer::timeout, this, [this] { COMTimerTimer(); });
    connect(&m_watchTimer, &QTimer::timeout, this, [this] { WatchTimerTimer(); });
    StartSearch();
}

TGDAForm::~TGDAForm() {
    m_watchTimer.stop();
    StopSearch();
    m_acquisition->SetOnData({});
    m_acquisition->SetOnFinished({});
    m_acquisition->Abort();
}

void TGDAForm::BuildLayout() {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* current = new QGroupBox(QStringLiteral("Aktuell gemessene Kraft [kg]"), this);
    (new QVBoxLayout(current))->addWidget(CurrentLabel = LargeLabel(current, "CurrentLabel"));
    auto* maximum = new QGroupBox(QStringLiteral("Max gemessene Kraft [kg]"), this);
    (new QVBoxLayout(maximum))->addWidget(MaxLabel = LargeLabel(maximum, "MaxLabel"));
    auto* settings = new QGroupBox(QStringLiteral("Einstellungen"), this);
    auto* settingsLayout = new QVBoxLayout(settings);
    ConnectionLabel = new QLabel(QStringLiteral("Verbindungssuche..."), settings);
    ConnectionLabel->setObjectName(QStringLiteral("ConnectionLabel"));
    settingsLayout->addWidget(ConnectionLabel);
    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(new QLabel(QStringLiteral("Messzeit [s]"), settings));
    TimeUpDown = new QSpinBox(settings);
    TimeUpDown->setObjectName(QStringLiteral("TimeUpDown"));
    TimeUpDown->setRange(CGeneralAcquisition::MinSeconds, CGeneralAcquisition::MaxSeconds);
    TimeUpDown->setValue(DefaultSeconds);
    TimeUpDown->setWrapping(false);
    timeRow->addWidget(TimeUpDown);
    settingsLayout->addLayout(timeRow);
    COMComboBox = new QComboBox(settings);
    COMComboBox->setObjectName(QStringLiteral("COMComboBox"));
    COMComboBox->setVisible(m_manualSearch);
    settingsLayout->addWidget(COMComboBox);
    connect(COMComboBox, &QComboBox::activated, this, [this](int index) { COMComboBoxChange(index); });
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
    chart->addAxis(TimeAxis, Qt::AlignBottom);
    chart->addAxis(ForceAxis, Qt::AlignLeft);
    Series->attachAxis(TimeAxis);
    Series->attachAxis(ForceAxis);
    TestChart = new QChartView(chart, this);
    TestChart->setObjectName(QStringLiteral("TestChart"));
    TestChart->setMinimumSize(640, 320);
    layout->addWidget(TestChart);
}

void TGDAForm::StartSearch() {
    StopSearch();
    m_search = CDeviceSearchSwitch::StartSearch(m_manualSearch);
    m_comTimer.start();
}

void TGDAForm::StopSearch() {
    m_comTimer.stop();
    m_search.reset();
}

void TGDAForm::COMTimerTimer() {
    if (!m_search) {
        return;
    }
    const QStringList ports = m_search->CopyPorts();
    if (m_manualSearch) {
        for (const QString& port : ports) {
            if (COMComboBox->findText(port) < 0) {
                COMComboBox->addItem(port);
            }
        }
        return;
    }
    if (ports.isEmpty()) {
        ConnectionLabel->setText(QStringLiteral("Verbindungssuche..."));
        StartButton->setEnabled(false);
        m_portName.clear();
        return;
    }
    m_portName = ports.first();
    ConnectionLabel->setText(QStringLiteral("Gerät gefunden unter ") + m_portName);
    StartButton->setEnabled(true);
}

void TGDAForm::COMComboBoxChange(int index) {
    if (index < 0 || IsRecording()) {
        return;
    }
    m_portName = COMComboBox->itemText(index);
    StartButton->setEnabled(true);
}

void TGDAForm::StartButtonClick() {
    if (m_portName.isEmpty() || IsRecording()) {
        return;
    }
    // The search must let go of the port; after this recording the port stays the one used.
    StopSearch();
    StartButton->setEnabled(false);
    Series->clear();
    m_plotted = 0;
    CurrentLabel->setText(QStringLiteral("0"));
    MaxLabel->setText(QStringLiteral("0"));
    TimeAxis->setRange(0, TimeUpDown->value());
    if (!m_acquisition->Start(m_portName, TimeUpDown->value())) {
        m_dialogs.Error(
            QStringLiteral("Das Gerät unter %1 antwortet nicht. Die Messung konnte nicht gestartet werden.")
                .arg(m_portName));
        m_portName.clear();
        ConnectionLabel->setText(QStringLiteral("Verbindungssuche..."));
        StartSearch();
        return;
    }
    m_watchTimer.start();
}

void TGDAForm::OnData() {
    const QVector<double>& samples = m_acquisition->Samples();
    QList<QPointF> points;
    for (; m_plotted < samples.size(); ++m_plotted) {
        points.append(QPointF((m_plotted + 1) * 0.02, samples[m_plotted]));
    }
    if (!points.isEmpty()) {
        Series->append(points);
    }
    MaxLabel->setText(QString::number(int(m_acquisition->Maximum())));
    CurrentLabel->setText(QString::number(int(m_acquisition->Current())));
    if (m_acquisition->Maximum() > ForceAxis->max()) {
        ForceAxis->setMax(m_acquisition->Maximum() * 1.1);
    }
}

void TGDAForm::OnFinished() {
    m_watchTimer.stop();
    StartButton->setEnabled(true);
}

void TGDAForm::WatchTimerTimer() {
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
    StartSearch();
    if (m_manualSearch) {
        // The chosen port stays chosen: the operator plugs the unit in again and measures.
        StartButton->setEnabled(true);
        return;
    }
    m_portName.clear();
    ConnectionLabel->setText(QStringLiteral("Verbindungssuche..."));
    StartButton->setEnabled(false);
}

bool TGDAForm::IsRecording() const {
    return m_acquisition->IsRunning();
}
