/*
 * Owns one background port search and the timer that polls it every PollMs. Start replaces any
 * running search and begins polling; Stop ends both. On each poll, the manual choice only grows
 * the port list. Otherwise, whichever of TakeFirstPort or ReportFirstPort was called last decides
 * what the window hears. OpenUnit opens a port and keeps it only if the unit answers there.
 */
#include "widgets/CPortSearchPanel.h"

#include <QComboBox>
#include <QLabel>

#include "device/CDeviceSearchSwitch.h"
#include "device/CaPortSearchThread.h"
#include "device/Comrap.h"

CPortSearchPanel::CPortSearchPanel(QWidget* parent, bool manualSearch, const QString& stateName,
                                   const QString& stateText)
    : m_manual(manualSearch) {
    m_stateLabel = new QLabel(stateText, parent);
    m_stateLabel->setObjectName(stateName);
    m_comboBox = new QComboBox(parent);
    m_comboBox->setObjectName(QStringLiteral("COMComboBox"));
    m_comboBox->setVisible(m_manual);
    // The window's layout gives the box the width of its longest port name.
    m_comboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated fires only on the operator's pick, not when Poll adds entries, so m_chosen never
    // hears of list growth.
    connect(m_comboBox, &QComboBox::activated, this, [this](int index) {
        if (m_chosen) {
            m_chosen(index);
        }
    });
    m_timer.setInterval(PollMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { Poll(); });
}

CPortSearchPanel::~CPortSearchPanel() {
    Stop();
}

void CPortSearchPanel::SetState(const QString& text) {
    m_stateLabel->setText(text);
}

QString CPortSearchPanel::PortAt(int index) const {
    return index < 0 ? QString() : m_comboBox->itemText(index);
}

void CPortSearchPanel::OnChosen(std::function<void(int index)> chosen) {
    m_chosen = std::move(chosen);
}

void CPortSearchPanel::OnStarted(std::function<void()> started) {
    m_started = std::move(started);
}

void CPortSearchPanel::TakeFirstPort(std::function<bool(const QString& port)> connect,
                                     std::function<void()> notFound) {
    m_connect = std::move(connect);
    m_notFound = std::move(notFound);
    // The two automatic modes exclude each other: setting one clears the other's callbacks.
    m_report = {};
}

void CPortSearchPanel::ReportFirstPort(std::function<void(const QString& port)> report) {
    m_report = std::move(report);
    m_connect = {};
    m_notFound = {};
}

void CPortSearchPanel::Start() {
    // The old search is destroyed first, so its ports are released before a new search probes
    // them.
    Stop();
    m_search = CDeviceSearchSwitch::StartSearch(m_manual);
    if (m_started) {
        m_started();
    }
    m_timer.start();
}

void CPortSearchPanel::Stop() {
    m_timer.stop();
    m_search.reset();
}

void CPortSearchPanel::Poll() {
    if (!m_search) {
        return;
    }
    const QStringList ports = m_search->CopyPorts();
    // With the manual choice, the connect and report callbacks are never called.
    if (m_manual) {
        for (const QString& port : ports) {
            if (m_comboBox->findText(port) < 0) {
                m_comboBox->addItem(port);
            }
        }
        return;
    }
    if (m_report) {
        m_report(ports.value(0));
        return;
    }
    if (!m_connect) {
        return;
    }
    if (ports.isEmpty()) {
        // Empty polls before the first completed scan stay silent, so "not found" is not reported
        // while the first scan is still running.
        if (m_search->CompletedScans() > 0 && m_notFound) {
            m_notFound();
        }
        return;
    }
    // The search must let go of the port before the window opens it.
    Stop();
    // A failed connect restarts the search, which also calls m_started again.
    if (!m_connect(ports.first())) {
        Start();
    }
}

std::unique_ptr<Comrap> CPortSearchPanel::OpenUnit(const QString& portName, bool wake) {
    auto port = std::make_unique<Comrap>(portName, 9600, 8, 0);
    // "Verbunden" means the unit answered, not that a port opened.
    const bool answered = port->IsOpen() && (wake ? port->Wake() : port->ReadRegister(42) != Comrap::NoValue);
    if (!answered) {
        port.reset();
    }
    return port;
}
