#pragma once

#include <QTimer>
#include <QWidget>
#include <memory>

class CaPortSearchThread;
class CZelMachine;
class CZelTestCtrl;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

// "TESTEINSTELLUNGEN": the machine, the number of contractions and the connection. While it is
// shown it watches the serial ports in the background and offers "Computer" once the unit answers.
class TTestSettingsForm : public QWidget {
public:
    TTestSettingsForm(CZelTestCtrl& controller, bool manualPortChoice, QWidget* parent = nullptr);
    // Stops the timer and the search before anything goes.
    ~TTestSettingsForm() override;

    // A root node of the machine tree; focused when asked.
    void AddMachineNode(const CZelMachine& machine, bool focus);
    // The focused machine's ID, -1 without one.
    int FocusedMachineID() const;
    void FocusFirstMachineIfNone();
    // The step is entered: focus the tree and sort it as a click on "Gerät" does.
    void Enter();
    // One tick of the port watch (200 ms): starts the search on the first tick, then shows what it found.
    void COMTimerTimer();
    // Ends the port watch: the timer stops and the search thread is ended and destroyed.
    void StopSearch();

    void MachineTreeHeaderClick(int column);

    QLabel* NameLabel = nullptr;
    QLabel* AgeLabel = nullptr;
    QLabel* PreviousLabel = nullptr;
    QSpinBox* RepsUpDown = nullptr;
    QLabel* StatusLabel = nullptr;
    QRadioButton* ComputerRadioButton = nullptr;
    QRadioButton* ManualRadioButton = nullptr;
    QComboBox* COMComboBox = nullptr;
    QTreeWidget* MachineTree = nullptr;
    QLabel* MachineImage = nullptr;
    QLabel* DeviceLabel = nullptr;
    QPushButton* ContinueBitBtn = nullptr;
    QPushButton* CloseBitBtn = nullptr;
    QTimer COMTimer;

    static QString ConnectedText() { return QStringLiteral("Verbunden"); }
    static QString NotConnectedText() { return QStringLiteral("Nicht verbunden"); }
    static QString NoDriverText() { return QStringLiteral("Die Treiber sind nicht installiert!"); }

private:
    void BuildLayout();
    void ContinueBitBtnClick();
    void CloseBitBtnClick();
    void MachineTreeChange(QTreeWidgetItem* item);
    void ApplySort();

    CZelTestCtrl& m_controller;
    bool m_manualPortChoice = false;
    bool m_driverMissing = false;
    std::unique_ptr<CaPortSearchThread> m_search;
    bool m_searchStarted = false;
    int m_sortColumn = 0;
    // 1: descending. Entering the step toggles it, so the machines first appear in ascending order.
    int m_sortDescending = 1;
};
