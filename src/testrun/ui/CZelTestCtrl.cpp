/*
 * Controls the test run dialog. The constructor builds the frame with its prepare, settings,
 * measuring and manual panels, each given a reference to this controller. Run shows the first step
 * and runs the frame modally, and ShowStep switches between panels. SaveTest asks for name and
 * details, assembles the stored test and hands it to the data manager. Close and CloseFrame stop
 * recording and the device search before ending the dialog. The destructor writes the contraction
 * count and focused machine back to the settings.
 */
#include "testrun/ui/CZelTestCtrl.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>

#include "catalogue/CLeverArmText.h"
#include "catalogue/ui/FZelSelectLeverArm.h"
#include "data/CZelBDataManager.h"
#include "device/CDeviceSearchSwitch.h"
#include "platform/CDayNumber.h"
#include "platform/CWin1252.h"
#include "platform/CaUserDialogs.h"
#include "records/CZelPerson.h"
#include "settings/CZelSettings.h"
#include "testrun/CTestAssembly.h"
#include "testrun/CTestRules.h"
#include "testrun/ui/FBaseTestForm.h"
#include "testrun/ui/FManualTestForm.h"
#include "testrun/ui/FPrepareTestForm.h"
#include "testrun/ui/FTestForm.h"
#include "testrun/ui/FTestInfoForm.h"
#include "testrun/ui/FTestSettingsForm.h"

CZelTestCtrl::CZelTestCtrl(CZelBDataManager& dataManager, CZelPerson& person, CaUserDialogs& dialogs,
                           QWidget* parent)
    : m_dataManager(dataManager),
      m_person(person),
      m_dialogs(dialogs),
      m_contractions(ZelSettings().GetContractions()),
      m_frame(std::make_unique<TBaseTestForm>(parent)) {
    const bool manualPorts = CDeviceSearchSwitch::ManualSearch();
    // Each panel has BackPanel as Qt parent, so it is deleted together with the frame.
    m_prepareForm = new TPrepareTestForm(*this, m_frame->BackPanel);
    m_settingsForm = new TTestSettingsForm(*this, manualPorts, m_frame->BackPanel);
    m_testForm = new TTestForm(*this, manualPorts, m_frame->BackPanel);
    m_manualForm = new TManualTestForm(*this, m_frame->BackPanel);
    for (QWidget* panel : {static_cast<QWidget*>(m_prepareForm), static_cast<QWidget*>(m_settingsForm),
                           static_cast<QWidget*>(m_testForm), static_cast<QWidget*>(m_manualForm)}) {
        m_frame->BackPanel->addWidget(panel);
    }
    // Closing the frame goes through Close, so unsaved results are asked about first.
    m_frame->CloseRequested = [this] { Close(); };
    FillMachineTree();
    // The search for the unit starts now, so it may have found it when the set-up shows.
    m_settingsForm->COMTimerTimer();
    FillPersonLabels();
}

CZelTestCtrl::~CZelTestCtrl() {
    // Reads the panels before m_frame.reset below deletes them, and stops recording and the search
    // before that too.
    ZelSettings().SetContractions(m_settingsForm->RepsUpDown->value());
    const int focused = m_settingsForm->FocusedMachineID();
    if (focused >= 0) {
        ZelSettings().SetDefaultMachine(focused);
    }
    m_testForm->StopAll();
    m_settingsForm->StopSearch();
    m_frame.reset();
}

bool CZelTestCtrl::Imperial() const {
    // GetUnits false stands for pounds.
    return !ZelSettings().GetUnits();
}

void CZelTestCtrl::FillMachineTree() {
    const int defaultMachine = ZelSettings().GetDefaultMachine();
    for (CZelMachine* machine = m_dataManager.FirstMachine(); machine;
         machine = m_dataManager.NextMachine()) {
        // Offers only active machines that have movements and are not placeholders.
        if (machine->Active && machine->MovementCount() > 0 && !machine->Placeholder) {
            m_settingsForm->AddMachineNode(*machine, machine->ID == defaultMachine);
        }
    }
    m_settingsForm->FocusFirstMachineIfNone();
}

void CZelTestCtrl::FillPersonLabels() {
    m_settingsForm->NameLabel->setText(m_person.GetFirstName() + QLatin1Char(' ') + m_person.GetLastName());
    m_settingsForm->AgeLabel->setText(CTestRules::AgeText(m_person.GetDateOfBirth(), CDayNumber::Today()));
    double last = 0;
    bool any = false;
    for (CZelTest* test = m_dataManager.FirstTestOfPerson(&m_person); test;
         test = m_dataManager.NextTestOfPerson()) {
        // Keeps the latest Created among the person's tests. With no tests the label keeps its
        // text.
        if (!any || test->GetCreated() > last) {
            last = test->GetCreated();
        }
        any = true;
    }
    if (any) {
        m_settingsForm->PreviousLabel->setText(CDayNumber::FormatC(last));
    }
}

void CZelTestCtrl::Run() {
    ShowStep(Prepare);
    if (QScreen* screen = m_frame->screen()) {
        // Centers the frame on the available area of its screen before it runs.
        m_frame->move(screen->availableGeometry().center() - m_frame->rect().center());
    }
    m_frame->exec();
}

void CZelTestCtrl::ShowStep(int step) {
    m_step = step;
    switch (step) {
        case Prepare:
            m_frame->ShowPanel(m_prepareForm);
            break;
        case Settings:
            m_frame->ShowPanel(m_settingsForm);
            m_settingsForm->Enter();
            break;
        case Measure:
            // Builds the performance list and prepares the thread before the panel shows; the
            // lever arm is asked for once the panel fills the screen.
            m_testForm->BuildPerformances();
            m_testForm->PrepareThread();
            m_frame->ShowPanel(m_testForm);
            m_frame->FillScreen();
            ChooseLeverArm();
            break;
        case Manual:
            m_manualForm->BuildEntryFields();
            m_frame->ShowPanel(m_manualForm);
            ChooseLeverArm();
            m_manualForm->FocusFirstField();
            break;
        default:
            break;
    }
}

void CZelTestCtrl::ChooseLeverArm() {
    // Without a machine or without lever arms, m_leverArmLength keeps its value and no dialog
    // shows.
    if (!m_machine || m_machine->LeverArmCount() == 0) {
        return;
    }
    if (m_machine->LeverArmCount() == 1) {
        m_leverArmLength = m_machine->LeverArms().front().Length;
        return;
    }
    QStringList texts;
    std::vector<int> lengths;
    for (const CZelLeverArm& arm : m_machine->LeverArms()) {
        texts << CLeverArmText::Format(arm, Imperial());
        lengths.push_back(arm.Length);
    }
    TSelectLeverArmForm form(m_frame.get());
    form.SetLeverArms(texts);
    form.exec();
    const int chosen = form.SelectedIndex();
    // A selection of -1 (nothing chosen) or out of range falls back to the first arm.
    m_leverArmLength = lengths[size_t(chosen >= 0 && chosen < int(lengths.size()) ? chosen : 0)];
}

bool CZelTestCtrl::AskTestInfo(const CZelTest& working, QString& name, QString& supervisor, QString& info) {
    // The proposed name already skips names the person's tests carry.
    QString entered = CTestRules::DefaultTestName(
        m_person.GetFirstName(), m_person.GetLastName(), working.GetCreated(),
        [this](const QString& candidate) { return m_dataManager.PersonHasTestNamed(&m_person, candidate); });
    QString enteredSupervisor;
    QString enteredInfo = working.GetAdditionalInfo();
    // Loops until the entries pass every check or the dialog is cancelled; cancelling returns
    // false and leaves the outputs untouched.
    for (;;) {
        // A new dialog each round, showing what the user typed before.
        {
            TTestInfoForm form(m_frame.get());
            form.EditTestName->setText(entered);
            form.EditSupervisor->setText(enteredSupervisor);
            form.MemoInfo->setPlainText(enteredInfo);
            if (form.exec() != QDialog::Accepted) {
                return false;
            }
            entered = form.EditTestName->text();
            enteredSupervisor = form.EditSupervisor->text();
            enteredInfo = form.MemoInfo->toPlainText();
        }
        // Checks in order: an empty name, the length of name and supervisor, Windows-1252 encoding
        // of all three texts, and a unique name. The name is checked and stored without leading
        // blanks.
        const QString trimmed = CTestAssembly::WithoutLeadingBlanks(entered);
        QString bad;
        if (trimmed.isEmpty()) {
            m_dialogs.Message(QStringLiteral("Der Name des Tests kann nicht leer sein"));
        } else if (trimmed.size() > TTestInfoForm::kMaxTextLength ||
                   enteredSupervisor.size() > TTestInfoForm::kMaxTextLength) {
            m_dialogs.Message(QStringLiteral("Name und Supervisor dürfen höchstens %1 Zeichen lang sein.")
                                  .arg(TTestInfoForm::kMaxTextLength));
        } else if (!CWin1252::CanEncode(trimmed + enteredSupervisor + enteredInfo, &bad)) {
            m_dialogs.Message(CWin1252::RefusalMessage(bad));
        } else if (m_dataManager.PersonHasTestNamed(&m_person, trimmed)) {
            m_dialogs.Message(QStringLiteral("Bitte wählen Sie einen eindeutigen Testnamen aus"));
        } else {
            name = trimmed;
            supervisor = enteredSupervisor;
            info = enteredInfo;
            return true;
        }
    }
}

bool CZelTestCtrl::SaveTest(const CZelTest& working) {
    CTestAssembly::Details details;
    if (!AskTestInfo(working, details.Name, details.Supervisor, details.AdditionalInfo)) {
        return false;
    }
    details.LeverArmLength = m_leverArmLength;
    QString error;
    const std::optional<CZelTest> test = CTestAssembly::Assemble(working, &m_person, details, &error);
    if (!test) {
        m_dialogs.Message(error);
        return false;
    }
    // A failed save leaves nothing in the file and is reported by the data manager with the
    // engine's words; the working test with its curves stays here, so the user can save again.
    m_savedTest = m_dataManager.AddTest(*test);
    if (!m_savedTest) {
        return false;
    }
    CloseFrame();
    return true;
}

void CZelTestCtrl::Close() {
    // Nothing keeps recording while the question is open; the performance can be measured again.
    m_testForm->AbortRecording();
    // The question comes only in the measuring step with unsaved results and nothing stored yet.
    // Answering no keeps the dialog open.
    if (m_step == Measure && !m_savedTest && m_testForm->HasUnsavedResults() &&
        !m_dialogs.Question(QStringLiteral("Die Messergebnisse wurden noch nicht gespeichert. Wollen Sie den "
                                           "Test wirklich ohne Speichern schließen?"),
                            false)) {
        return;
    }
    CloseFrame();
}

void CZelTestCtrl::CloseFrame() {
    m_testForm->StopAll();
    m_settingsForm->StopSearch();
    // Ends the modal exec started in Run.
    m_frame->done(QDialog::Accepted);
}
