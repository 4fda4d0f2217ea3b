/*
 * Shows the unit's identification: connection state, port, driver line, battery and temperature
 * gauges, and a list of registers. The search panel hands the first port where the unit answers to
 * Connect with waking, and a port chosen from the list reconnects without waking. Connect opens
 * the unit, creates a CIdentification on it and starts a zero-interval timer. Each tick reads one
 * more register, adds its row and moves a gauge for the temperature and battery registers, so the
 * window keeps handling events between reads. Reading ends when ReadNext fails or Done reports
 * completion, which also restores the cursor.
 */
#include "service/ui/FIdentifyForm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "device/CDeviceSearchSwitch.h"
#include "device/Comrap.h"
#include "service/CDriverInfo.h"
#include "service/CIdentification.h"
#include "widgets/CPortSearchPanel.h"

namespace {

// A gauge with its scale labels evenly spread beneath it.
QWidget* Gauge(QWidget* parent, QProgressBar*& bar, const char* name, int maximum, const QStringList& scale) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    bar = new QProgressBar(box);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(0, maximum);
    bar->setValue(0);
    bar->setTextVisible(false);
    layout->addWidget(bar);
    auto* labels = new QHBoxLayout;
    // Stretches go only between labels, e.g. the eight voltage labels get seven, so the first and
    // the last label sit under the bar's ends.
    for (qsizetype i = 0; i < scale.size(); ++i) {
        labels->addWidget(new QLabel(scale[i], box));
        if (i + 1 < scale.size()) {
            labels->addStretch();
        }
    }
    layout->addLayout(labels);
    return box;
}
}  // namespace

void TIdentifyForm::Run(QWidget* parent) {
    TIdentifyForm form(parent, CDeviceSearchSwitch::ManualSearch());
    form.exec();
}

TIdentifyForm::TIdentifyForm(QWidget* parent, bool manualSearch)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("IdentifyForm"));
    setWindowTitle(QStringLiteral("Identifikation"));
    BuildLayout(manualSearch);
    DriverLabel->setText(CDriverInfo::DriverLine());
    // A zero interval fires as soon as the event loop is idle, one register per tick.
    m_readTimer.setInterval(0);
    connect(&m_readTimer, &QTimer::timeout, this, [this] { ReadTimerTimer(); });
    m_portSearch->OnChosen([this](int index) { COMComboBoxChange(index); });
    // The first lambda tells the panel whether the unit answered on that port.
    m_portSearch->TakeFirstPort([this](const QString& port) { return Connect(port, true); },
                                [this] { m_portSearch->SetState(QStringLiteral("Nicht verbunden")); });
    m_portSearch->Start();
}

TIdentifyForm::~TIdentifyForm() {
    m_readTimer.stop();
    m_portSearch->Stop();
}

void TIdentifyForm::BuildLayout(bool manualSearch) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_portSearch = std::make_unique<CPortSearchPanel>(this, manualSearch, QStringLiteral("StatusLabel"),
                                                      QStringLiteral("Suchen..."));
    COMLabel = new QLabel(this);
    COMLabel->setObjectName(QStringLiteral("COMLabel"));
    DriverLabel = new QLabel(this);
    DriverLabel->setObjectName(QStringLiteral("DriverLabel"));
    form->addRow(QStringLiteral("Status:"), m_portSearch->StateLabel());
    form->addRow(QStringLiteral("COM-Schnittstelle:"), COMLabel);
    form->addRow(QStringLiteral("Treiber:"), DriverLabel);
    form->addRow(QStringLiteral("Batterie [V]:"),
                 Gauge(this, VoltProgressBar, "VoltProgressBar", CIdentification::VoltMaximum,
                       {"3,4", "3,6", "3,8", "4", "4,2", "4,4", "4,6", "4,8"}));
    QStringList degrees;
    // Nine labels, 20 to 60 in steps of 5.
    for (int d = 20; d <= 60; d += 5) {
        degrees << QString::number(d);
    }
    form->addRow(QStringLiteral("Temperatur [ºC]:"), Gauge(this, TempProgressBar, "TempProgressBar",
                                                           CIdentification::TemperatureMaximum, degrees));
    layout->addLayout(form);

    layout->addWidget(m_portSearch->ComboBox());

    RegistryListView = new QTreeWidget(this);
    RegistryListView->setObjectName(QStringLiteral("RegistryListView"));
    RegistryListView->setRootIsDecorated(false);
    RegistryListView->setHeaderLabels(
        {QStringLiteral("Registratur"), QStringLiteral("Inhalt"), QStringLiteral("Wert")});
    // The texts of the rows whole: the longest decides the width of its column and of the window.
    const QFontMetrics metrics(RegistryListView->font());
    // At least 316 pixels; each text adds 16 of padding. The window gets 70 + textWidth + 110, at
    // least 500, e.g. 316 gives 496 and so 500.
    int textWidth = 316;
    for (const CIdentification::SRow& row : CIdentification::Rows()) {
        textWidth = std::max(textWidth, metrics.horizontalAdvance(QString::fromUtf8(row.text)) + 16);
    }
    RegistryListView->setColumnWidth(0, 70);
    RegistryListView->setColumnWidth(1, textWidth);
    RegistryListView->headerItem()->setTextAlignment(2, Qt::AlignCenter);
    RegistryListView->setSelectionMode(QAbstractItemView::NoSelection);
    RegistryListView->setMinimumHeight(260);
    layout->addWidget(RegistryListView);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(QStringLiteral("Schließen"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("CloseButton"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(std::max(500, 70 + textWidth + 110), 560);
}

void TIdentifyForm::COMTimerTimer() {
    m_portSearch->Poll();
}

void TIdentifyForm::COMComboBoxChange(int index) {
    m_readTimer.stop();
    // The identification is dropped before the port, since it was built on *m_port.
    m_identification.reset();
    m_port.reset();
    // A negative index means no list selection, so the form stays without a port.
    if (index < 0) {
        m_portSearch->SetState(QStringLiteral("Nicht verbunden"));
        return;
    }
    // A port chosen by hand is opened without waking the unit.
    Connect(m_portSearch->PortAt(index), false);
}

bool TIdentifyForm::Connect(const QString& portName, bool wake) {
    // A null result means the unit did not answer; the form then shows "Nicht verbunden".
    m_port = CPortSearchPanel::OpenUnit(portName, wake);
    if (!m_port) {
        m_portSearch->SetState(QStringLiteral("Nicht verbunden"));
        return false;
    }
    m_portSearch->SetState(QStringLiteral("Verbunden"));
    COMLabel->setText(portName);
    // Cleared so rows of an earlier unit do not mix with the new ones.
    RegistryListView->clear();
    m_identification = std::make_unique<CIdentification>(*m_port);
    // Begin precedes the timer, whose first tick calls ReadNext.
    m_identification->Begin();
    setCursor(Qt::WaitCursor);
    m_readTimer.start();
    return true;
}

void TIdentifyForm::ReadTimerTimer() {
    // Without an identification, or when a read fails, reading stops and the wait cursor set in
    // Connect is removed.
    if (!m_identification || !m_identification->ReadNext()) {
        m_readTimer.stop();
        unsetCursor();
        return;
    }
    // Each successful ReadNext adds one value, so the last index names the matching row, e.g.
    // after the third read i is 2.
    const qsizetype i = m_identification->Values().size() - 1;
    const CIdentification::SRow& row = CIdentification::Rows()[i];
    const int value = m_identification->Values()[i];
    auto* item = new QTreeWidgetItem(RegistryListView, {QString::number(row.reg), QString::fromUtf8(row.text),
                                                        CIdentification::ValueText(value)});
    item->setTextAlignment(2, Qt::AlignCenter);
    if (row.reg == CIdentification::TemperatureRegister) {
        TempProgressBar->setValue(CIdentification::TemperaturePosition(value));
    } else if (row.reg == CIdentification::BatteryRegister) {
        VoltProgressBar->setValue(CIdentification::VoltPosition(value));
    }
    // A successful read can also be the last one; Done stops the timer here rather than on a
    // further, failing tick.
    if (m_identification->Done()) {
        m_readTimer.stop();
        unsetCursor();
    }
}

// False while no unit is connected.
bool TIdentifyForm::IsReadDone() const {
    return m_identification && m_identification->Done();
}
