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
#include "device/CaPortSearchThread.h"
#include "device/Comrap.h"
#include "service/CDriverInfo.h"
#include "service/CIdentification.h"

namespace {
constexpr int SearchPollMs = 200;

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
                          Qt::WindowCloseButtonHint),
      m_manualSearch(manualSearch) {
    setObjectName(QStringLiteral("IdentifyForm"));
    setWindowTitle(QStringLiteral("Identifikation"));
    BuildLayout();
    DriverLabel->setText(CDriverInfo::DriverLine());
    m_comTimer.setInterval(SearchPollMs);
    m_readTimer.setInterval(0);
    connect(&m_comTimer, &QTimer::timeout, this, [this] { COMTimerTimer(); });
    connect(&m_readTimer, &QTimer::timeout, this, [this] { ReadTimerTimer(); });
    StartSearch();
}

TIdentifyForm::~TIdentifyForm() {
    m_readTimer.stop();
    StopSearch();
}

void TIdentifyForm::BuildLayout() {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    StatusLabel = new QLabel(QStringLiteral("Suchen..."), this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    COMLabel = new QLabel(this);
    COMLabel->setObjectName(QStringLiteral("COMLabel"));
    DriverLabel = new QLabel(this);
    DriverLabel->setObjectName(QStringLiteral("DriverLabel"));
    form->addRow(QStringLiteral("Status:"), StatusLabel);
    form->addRow(QStringLiteral("COM-Schnittstelle:"), COMLabel);
    form->addRow(QStringLiteral("Treiber:"), DriverLabel);
    form->addRow(QStringLiteral("Batterie [V]:"),
                 Gauge(this, VoltProgressBar, "VoltProgressBar", CIdentification::VoltMaximum,
                       {"3,4", "3,6", "3,8", "4", "4,2", "4,4", "4,6", "4,8"}));
    QStringList degrees;
    for (int d = 20; d <= 60; d += 5) {
        degrees << QString::number(d);
    }
    form->addRow(QStringLiteral("Temperatur [ºC]:"), Gauge(this, TempProgressBar, "TempProgressBar",
                                                           CIdentification::TemperatureMaximum, degrees));
    layout->addLayout(form);

    COMComboBox = new QComboBox(this);
    COMComboBox->setObjectName(QStringLiteral("COMComboBox"));
    COMComboBox->setVisible(m_manualSearch);
    layout->addWidget(COMComboBox);
    connect(COMComboBox, &QComboBox::activated, this, [this](int index) { COMComboBoxChange(index); });

    RegistryListView = new QTreeWidget(this);
    RegistryListView->setObjectName(QStringLiteral("RegistryListView"));
    RegistryListView->setRootIsDecorated(false);
    RegistryListView->setHeaderLabels(
        {QStringLiteral("Registratur"), QStringLiteral("Inhalt"), QStringLiteral("Wert")});
    // The texts of the rows whole: the longest decides the width of its column and of the window.
    const QFontMetrics metrics(RegistryListView->font());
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

void TIdentifyForm::StartSearch() {
    StopSearch();
    m_search = CDeviceSearchSwitch::StartSearch(m_manualSearch);
    m_comTimer.start();
}

void TIdentifyForm::StopSearch() {
    m_comTimer.stop();
    m_search.reset();
}

void TIdentifyForm::COMTimerTimer() {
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
    if (m_port) {
        return;
    }
    if (ports.isEmpty()) {
        if (m_search->CompletedScans() > 0) {
            StatusLabel->setText(QStringLiteral("Nicht verbunden"));
        }
        return;
    }
    // The search must let go of the port before it is opened here.
    StopSearch();
    if (!Connect(ports.first(), true)) {
        StartSearch();
    }
}

void TIdentifyForm::COMComboBoxChange(int index) {
    m_readTimer.stop();
    m_identification.reset();
    m_port.reset();
    if (index < 0) {
        StatusLabel->setText(QStringLiteral("Nicht verbunden"));
        return;
    }
    Connect(COMComboBox->itemText(index), false);
}

bool TIdentifyForm::Connect(const QString& portName, bool wake) {
    m_port = std::make_unique<Comrap>(portName, 9600, 8, 0);
    // "Verbunden" once the unit answered its battery register, not when a port merely opened.
    const bool answered =
        m_port->IsOpen() && (wake ? m_port->Wake() : m_port->ReadRegister(42) != Comrap::NoValue);
    if (!answered) {
        m_port.reset();
        StatusLabel->setText(QStringLiteral("Nicht verbunden"));
        return false;
    }
    StatusLabel->setText(QStringLiteral("Verbunden"));
    COMLabel->setText(portName);
    RegistryListView->clear();
    m_identification = std::make_unique<CIdentification>(*m_port);
    m_identification->Begin();
    setCursor(Qt::WaitCursor);
    m_readTimer.start();
    return true;
}

void TIdentifyForm::ReadTimerTimer() {
    if (!m_identification || !m_identification->ReadNext()) {
        m_readTimer.stop();
        unsetCursor();
        return;
    }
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
    if (m_identification->Done()) {
        m_readTimer.stop();
        unsetCursor();
    }
}

bool TIdentifyForm::IsReadDone() const {
    return m_identification && m_identification->Done();
}
