#pragma once

#include <QDialog>
#include <QTimer>
#include <memory>

class CGeneralAcquisition;
class CPortSearchPanel;
class CaUserDialogs;
class QChartView;
class QLabel;
class QLineSeries;
class QPushButton;
class QSpinBox;
class QValueAxis;

// "Allgemeine Datenerhebung": records the force for a chosen number of seconds and shows it live
// with the current and the largest value, storing nothing. The unit is looked for on the search
// thread (or chosen from the port list with "-msearch"); a unit that goes quiet during a
// recording ends it with a message and the search starts again.
class TGDAForm final : public QDialog {
public:
    static void Run(QWidget* parent, CaUserDialogs& dialogs);

    TGDAForm(QWidget* parent, CaUserDialogs& dialogs, bool manualSearch = false);
    ~TGDAForm() override;

    void COMTimerTimer();
    void COMComboBoxChange(int index);
    void StartButtonClick();
    void OnData();
    void OnFinished();
    // The recording's watch for a lost unit.
    void WatchTimerTimer();

    CGeneralAcquisition& Acquisition() { return *m_acquisition; }
    bool IsRecording() const;
    const QString& PortName() const { return m_portName; }

private:
    void BuildLayout(bool manualSearch);

    CaUserDialogs& m_dialogs;
    std::unique_ptr<CPortSearchPanel> m_portSearch;
    std::unique_ptr<CGeneralAcquisition> m_acquisition;
    QString m_portName;
    qsizetype m_plotted = 0;
    QTimer m_watchTimer;

    QLabel* CurrentLabel = nullptr;
    QLabel* MaxLabel = nullptr;
    QSpinBox* TimeUpDown = nullptr;
    QPushButton* StartButton = nullptr;
    QChartView* TestChart = nullptr;
    QLineSeries* Series = nullptr;
    QValueAxis* TimeAxis = nullptr;
    QValueAxis* ForceAxis = nullptr;
};
