#pragma once

#include <QString>
#include <memory>

class CaUserDialogs;
class CZelBDataManager;
class CZelMachine;
class CZelPerson;
class CZelTest;
class QWidget;
class TBaseTestForm;
class TManualTestForm;
class TPrepareTestForm;
class TTestForm;
class TTestSettingsForm;

// Runs one test of one person from the preparation notes to the stored test: shows the steps in the
// frame window "Myodex Test", keeps the choices of the set-up (machine, port, contractions, lever
// arm) and stores the test through the data manager. The browser's change watch rests while it runs,
// so the person and the catalogue it points at stay where they are.
class CZelTestCtrl {
public:
    enum EStep { Prepare = 0, Settings = 1, Measure = 2, Manual = 3 };

    CZelTestCtrl(CZelBDataManager& dataManager, CZelPerson& person, CaUserDialogs& dialogs,
                 QWidget* parent = nullptr);
    // Writes the counter and the focused machine of the set-up back to the settings; stops every
    // thread of the steps before their windows go.
    ~CZelTestCtrl();
    CZelTestCtrl(const CZelTestCtrl&) = delete;
    CZelTestCtrl& operator=(const CZelTestCtrl&) = delete;

    // Shows the preparation and the frame window modally; returns when the frame closes.
    void Run();
    void ShowStep(int step);
    int CurrentStep() const { return m_step; }

    void SetPortName(const QString& portName) { m_portName = portName; }
    const QString& PortName() const { return m_portName; }
    void SetMachine(CZelMachine* machine) { m_machine = machine; }
    CZelMachine* Machine() const { return m_machine; }
    void SetContractions(int contractions) { m_contractions = contractions; }
    int Contractions() const { return m_contractions; }
    int LeverArmLength() const { return m_leverArmLength; }

    // Names the test in the save dialog and stores it. The working test itself is not changed, so
    // that after a failed save the user can save again. True when the test was stored (the frame
    // then closes).
    bool SaveTest(const CZelTest& working);
    // Closes the frame window. Measured results that were not stored are given up only after the
    // user confirmed it.
    void Close();
    // The stored test after a successful save; none otherwise.
    CZelTest* SavedTest() const { return m_savedTest; }

    CZelBDataManager& DataManager() const { return m_dataManager; }
    CZelPerson& Person() const { return m_person; }
    CaUserDialogs& Dialogs() const { return m_dialogs; }
    // Pounds and feet instead of kilograms and centimetres.
    bool Imperial() const;

    TBaseTestForm* Frame() const { return m_frame.get(); }
    TPrepareTestForm* PrepareForm() const { return m_prepareForm; }
    TTestSettingsForm* SettingsForm() const { return m_settingsForm; }
    TTestForm* TestForm() const { return m_testForm; }
    TManualTestForm* ManualForm() const { return m_manualForm; }

private:
    // Sets the lever-arm length from the machine: none keeps it, one is taken, several are offered.
    void ChooseLeverArm();
    void FillMachineTree();
    void FillPersonLabels();
    // Asks for the test's name until it is acceptable; false when the user cancelled.
    bool AskTestInfo(const CZelTest& working, QString& name, QString& supervisor, QString& info);
    // Stops the measurement's timers, tones and threads and closes the frame.
    void CloseFrame();

    CZelBDataManager& m_dataManager;
    CZelPerson& m_person;
    CaUserDialogs& m_dialogs;
    CZelMachine* m_machine = nullptr;
    int m_leverArmLength = 0;
    int m_contractions = 1;
    QString m_portName;
    CZelTest* m_savedTest = nullptr;
    int m_step = -1;

    std::unique_ptr<TBaseTestForm> m_frame;
    // Owned by the frame's panel.
    TPrepareTestForm* m_prepareForm = nullptr;
    TTestSettingsForm* m_settingsForm = nullptr;
    TTestForm* m_testForm = nullptr;
    TManualTestForm* m_manualForm = nullptr;
};
