#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/CaUserDialogs.h"

class CCalibrator;
class CPortSearchPanel;
class CZelBSettingsCtrl;
class Comrap;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class TPopUpForm;

// The calibration of the unit with a known weight. The unit is looked for on the search thread as
// soon as the window opens (or chosen from the port list with "-msearch"); every step of the
// measurement runs on a timer, so the window never waits for the unit longer than one register
// transaction. The arithmetic and the checks before anything is written live in CCalibrator.
class TCalibrationForm final : public QDialog {
public:
    // Shows the notice that calibrating is a service task, then the window modally.
    static void Run(QWidget* parent, CaUserDialogs& dialogs, CZelBSettingsCtrl& settings);

    TCalibrationForm(QWidget* parent, CaUserDialogs& dialogs, CZelBSettingsCtrl& settings,
                     bool manualSearch = false);
    ~TCalibrationForm() override;

    // The clock of the measurement, milliseconds of a monotonic clock; tests install their own.
    void SetClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    // Handlers, public so that tests can drive the steps without waiting for the timers.
    void COMTimerTimer();
    void COMComboBoxChange(int index);
    void CalBitBtnClick();
    void CalibTimerTimer();
    void Setdefaults1Click();
    void GramsCSpinEditChange(int grams);

    bool IsConnected() const { return m_port != nullptr; }
    bool IsMeasuring() const { return m_calibTimer.isActive(); }

    static QString Text(int id);

protected:
    void done(int result) override;

private:
    void BuildLayout(bool manualSearch);
    void LoadWeight();
    void StoreWeight();
    // Takes the port on which the unit answered; false (port closed) when it did not.
    bool Connect(const QString& portName, bool wake);
    void Disconnect();
    void SetState(const QString& state, const QString& port);
    // Weight fields, "Standardwertkalibrierung" and "Abbrechen" together.
    void EnableControls(bool enabled);
    void ShowWeight(double kg);
    void FinishMeasurement();
    void HidePopUp();

    CaUserDialogs& m_dialogs;
    CZelBSettingsCtrl& m_settings;
    const bool m_imperial;
    std::function<qint64()> m_clock;
    QElapsedTimer m_elapsed;

    std::unique_ptr<CPortSearchPanel> m_portSearch;
    std::unique_ptr<Comrap> m_port;
    std::unique_ptr<CCalibrator> m_calibrator;
    qint64 m_measureStartMs = 0;
    bool m_ready = true;
    bool m_popUpShown = false;
    // Closing must not ask twice, nor write back twice.
    bool m_closing = false;

    QTimer m_calibTimer;
    TPopUpForm* m_popUp = nullptr;

    QPlainTextEdit* HelpMemo = nullptr;
    QLabel* WeightLabel = nullptr;
    QSpinBox* KilosCSpinEdit = nullptr;
    QSpinBox* GramsCSpinEdit = nullptr;
    QLabel* KilosUnitLabel = nullptr;
    QLabel* GramsUnitLabel = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* PortPanel = nullptr;
    QPushButton* CalBitBtn = nullptr;
    QPushButton* DefaultBitBtn = nullptr;
    QPushButton* CancelBitBtn = nullptr;
};
