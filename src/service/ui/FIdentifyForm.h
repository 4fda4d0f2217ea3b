#pragma once

#include <QDialog>
#include <QTimer>
#include <memory>

class CIdentification;
class CPortSearchPanel;
class Comrap;
class QLabel;
class QProgressBar;
class QTreeWidget;

// The identification of the unit: the port it was found on, the USB-serial driver, and the unit's
// registers with the battery and temperature gauges. The search runs on the search thread and the
// registers are read one per timer step, so the window stays responsive throughout.
class TIdentifyForm final : public QDialog {
public:
    static void Run(QWidget* parent);

    explicit TIdentifyForm(QWidget* parent, bool manualSearch = false);
    ~TIdentifyForm() override;

    void COMTimerTimer();
    void COMComboBoxChange(int index);
    // One register per step.
    void ReadTimerTimer();

    bool IsReadDone() const;

private:
    void BuildLayout(bool manualSearch);
    bool Connect(const QString& portName, bool wake);

    std::unique_ptr<CPortSearchPanel> m_portSearch;
    std::unique_ptr<Comrap> m_port;
    std::unique_ptr<CIdentification> m_identification;
    QTimer m_readTimer;

    QLabel* COMLabel = nullptr;
    QLabel* DriverLabel = nullptr;
    QProgressBar* VoltProgressBar = nullptr;
    QProgressBar* TempProgressBar = nullptr;
    QTreeWidget* RegistryListView = nullptr;
};
