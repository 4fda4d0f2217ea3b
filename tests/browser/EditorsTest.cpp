/*
 * Tests the group and person editor windows and the country list that the person editor draws on.
 * Each editor test goes through Begin, then changes the form's controls, then presses OK or
 * Cancel, then calls Finish; a few tests go through Edit, where a CModalScript handler does the
 * typing and clicking. The person tests work on a fresh SQLite database in a temporary folder.
 * That database holds one group and one other person, whose customer number K-100 counts as taken.
 * CScriptedUserDialogs records every message and error the editors show, and the tests check that
 * record to tell a refused OK from an accepted one. The person controller is built lazily so that
 * a test can choose units first, and it is reset wherever a case needs a fresh window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <functional>
#include <memory>

#include "browser/CZelEditGroupCtrl.h"
#include "browser/CZelEditPersonCtrl.h"
#include "browser/FEditGroupForm.h"
#include "browser/FEditPersonForm.h"
#include "data/CZelBDataManager.h"
#include "db/CZelDatabase_SQLite.h"
#include "platform/CDayNumber.h"
#include "settings/CSettingsCountries.h"
#include "settings/CZelSettings.h"
#include "settings/DBLMapper.h"
#include "support/CModalScript.h"
#include "support/CScriptedUserDialogs.h"
#include "support/CTempFolder.h"

namespace {

// Gives the day number of the date at midnight, which is the form a person's date of birth takes.
// Expected values are therefore computed the same way as stored ones; for example, Day(1970, 1, 1)
// is the default a new person gets.
double Day(int year, int month, int day) {
    return CDayNumber::FromDateTime(QDateTime(QDate(year, month, day), QTime(0, 0)));
}

// Key presses as the keyboard sends them to the window that has the focus.
void PressKey(QWidget* target, int key, const QString& text = QString()) {
    // sendEvent delivers each event synchronously, so the widget has handled both the press and
    // the release before PressKey returns, with no turn of the event loop.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void TypeText(QWidget* target, const QString& text) {
    for (const QChar ch : text) {
        // The key code is the upper-case character's code, which matches Qt's key constants
        // (Qt::Key_A for 'a', Qt::Key_5 for '5'), while the text carries the character as typed.
        PressKey(target, ch.toUpper().unicode(), QString(ch));
    }
}

// Shows the window and waits until it has the keyboard.
bool ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    // Gives the window manager at most five seconds, running events in 50 ms slices in between.
    // The result is false if activation never comes, so callers that need real keyboard focus
    // assert on it.
    const QDeadlineTimer deadline(5000);
    while (!window.isActiveWindow() && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return window.isActiveWindow();
}

// A character Windows-1252 has no place for.
const QString kUnstorable = QStringLiteral("Łukasz");

// Every field is set, including a two-line note and an ö that Windows-1252 can hold. The group
// serves both as the starting value and as the reference that shows Cancel changed nothing.
CZelGroup SampleGroup() {
    CZelGroup group;
    group.SetID(7);
    group.SetName(QStringLiteral("Rudern"));
    group.SetContactFirstName(QStringLiteral("Jörg"));
    group.SetContactLastName(QStringLiteral("Maier"));
    group.SetContactPhone(QStringLiteral("0761 123"));
    group.SetContactEmail(QStringLiteral("jm@example.de"));
    group.SetAdditionalInfo(QStringLiteral("Zeile 1\nZeile 2"));
    return group;
}

// Compares the ID and every field the group editor shows, so that any write-back after Cancel is
// caught.
bool SameGroup(const CZelGroup& a, const CZelGroup& b) {
    return a.GetID() == b.GetID() && a.GetName() == b.GetName() &&
           a.GetContactFirstName() == b.GetContactFirstName() &&
           a.GetContactLastName() == b.GetContactLastName() && a.GetContactPhone() == b.GetContactPhone() &&
           a.GetContactEmail() == b.GetContactEmail() && a.GetAdditionalInfo() == b.GetAdditionalInfo();
}

// Compares every field the person editor shows. The ID and the group are left out and checked on
// their own where a test needs them.
bool SamePerson(const CZelPerson& a, const CZelPerson& b) {
    return a.GetLastName() == b.GetLastName() && a.GetFirstName() == b.GetFirstName() &&
           a.GetStreetAddress() == b.GetStreetAddress() && a.GetPostCode() == b.GetPostCode() &&
           a.GetTown() == b.GetTown() && a.GetCountry() == b.GetCountry() && a.GetPhone() == b.GetPhone() &&
           a.GetEmail() == b.GetEmail() && a.GetSex() == b.GetSex() &&
           a.GetDateOfBirth() == b.GetDateOfBirth() && a.GetHeight() == b.GetHeight() &&
           a.GetWeight() == b.GetWeight() && a.GetAdditionalInfo() == b.GetAdditionalInfo() &&
           a.GetCustomID() == b.GetCustomID();
}

// ---------------------------------------------------------------------------------------------
// Group editor

class GroupEditorTest : public ::testing::Test {
protected:
    // Declared before the controller, so it is built first and destroyed last, which lets it
    // outlive everything the controller does.
    CScriptedUserDialogs dialogs;
    CZelEditGroupCtrl ctrl;
    // A reference into ctrl. It is valid because ctrl is declared, and so constructed, before this
    // member.
    TEditGroupForm& form = ctrl.Form();
};

TEST_F(GroupEditorTest, OkStoresEveryFieldAndCancelLeavesTheGroupAlone) {
    CZelGroup group = SampleGroup();
    ctrl.Begin(group);
    EXPECT_EQ(form.NameEdit->text(), QStringLiteral("Rudern"));
    EXPECT_EQ(form.FNameEdit->text(), QStringLiteral("Jörg"));
    EXPECT_EQ(form.AddInfoMemo->toPlainText(), QStringLiteral("Zeile 1\nZeile 2"));

    form.NameEdit->setText(QStringLiteral("Kanu"));
    form.CancelButtonClick();
    // After Cancel, Finish reports false and must not copy the changed name into the group.
    EXPECT_FALSE(ctrl.Finish(group));
    EXPECT_TRUE(SameGroup(group, SampleGroup()));

    ctrl.Begin(group);
    EXPECT_EQ(form.NameEdit->text(), QStringLiteral("Rudern"));  // nothing left over from before
    form.NameEdit->setText(QString());                           // an empty name is allowed
    form.FNameEdit->setText(QStringLiteral("Ute"));
    form.LNameEdit->setText(QStringLiteral("Graß"));
    form.PhoneEdit->setText(QStringLiteral("+49 30"));
    form.EMailEdit->setText(QStringLiteral("ug@example.de"));
    form.AddInfoMemo->setPlainText(QStringLiteral("neu"));
    // The real button is clicked, so the path through its clicked signal is covered as well as the
    // direct OKButtonClick call.
    form.OKButton->click();
    ASSERT_TRUE(ctrl.Finish(group));
    EXPECT_EQ(group.GetName(), QString());
    EXPECT_EQ(group.GetContactFirstName(), QStringLiteral("Ute"));
    EXPECT_EQ(group.GetContactLastName(), QStringLiteral("Graß"));
    EXPECT_EQ(group.GetContactPhone(), QStringLiteral("+49 30"));
    EXPECT_EQ(group.GetContactEmail(), QStringLiteral("ug@example.de"));
    EXPECT_EQ(group.GetAdditionalInfo(), QStringLiteral("neu"));
    // The ID is not shown in the window, so it must come through OK unchanged.
    EXPECT_EQ(group.GetID(), 7);
    // Valid input raises no dialog at all.
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(GroupEditorTest, TextWindows1252CannotHoldIsRefusedAndTheWindowKeepsIt) {
    CZelGroup group = SampleGroup();
    ctrl.Begin(group);
    // The window is shown so that isVisible can prove it stayed open after the refused OK.
    form.show();
    form.LNameEdit->setText(kUnstorable);
    form.OKButtonClick();
    EXPECT_TRUE(form.isVisible());
    // The dialog result shows the window did not accept.
    EXPECT_NE(form.result(), QDialog::Accepted);
    ASSERT_EQ(dialogs.Texts(QStringLiteral("error")).size(), 1);
    // The single error names the offending character in quotes, so the user can find it.
    EXPECT_TRUE(dialogs.Saw(QStringLiteral("error"), QStringLiteral("\"Ł\"")));
    EXPECT_EQ(form.LNameEdit->text(), kUnstorable);

    // Corrected, the same window closes with OK.
    form.LNameEdit->setText(QStringLiteral("Lukas"));
    // The same window accepts a second OK once the text can be stored, and Finish then writes the
    // corrected name.
    form.OKButtonClick();
    EXPECT_TRUE(ctrl.Finish(group));
    EXPECT_EQ(group.GetContactLastName(), QStringLiteral("Lukas"));
}

TEST_F(GroupEditorTest, EditRunsTheWindowModally) {
    CZelGroup group = SampleGroup();
    CModalScript modal;
    // The handler runs when the modal window with this object name appears. Clicking OK inside it
    // ends the modal run, so Edit returns.
    modal.On(QStringLiteral("EditGroupForm"), [](QWidget* window) {
        auto* editor = static_cast<TEditGroupForm*>(window);
        editor->NameEdit->setText(QStringLiteral("Segeln"));
        editor->OKButton->click();
    });
    EXPECT_TRUE(ctrl.Edit(group));
    EXPECT_EQ(group.GetName(), QStringLiteral("Segeln"));
    // The test expects the count of unscripted modal windows to stay at zero.
    EXPECT_EQ(modal.unexpected, 0);
}

// ---------------------------------------------------------------------------------------------
// Person editor

class PersonEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Points the data directory at the temporary folder, so files written under it stay inside
        // the test.
        qputenv("MYODEX_DATA_DIR", (folder.Path() + "/data").toUtf8());
        auto connection = std::make_unique<CZelDatabase_SQLite>(QStringLiteral("Zel Database v.3.0"));
        ASSERT_TRUE(connection->Open(folder.File("zel.s3db")));
        // The manager takes ownership of the connection; every later database access goes through
        // it.
        manager = std::make_unique<CZelBDataManager>(std::move(connection));
        CZelGroup group;
        group.SetName(QStringLiteral("Rudern"));
        // stored comes from the manager and is used as the group of every person in these tests.
        // It is only read while the manager lives.
        stored = manager->AddGroup(group);
        ASSERT_NE(stored, nullptr);
        CZelPerson other(stored);
        other.SetLastName(QStringLiteral("Berg"));
        other.SetFirstName(QStringLiteral("Ida"));
        // K-100 is the customer number the duplicate check must reject for another person.
        other.SetCustomID(QStringLiteral("K-100"));
        ASSERT_TRUE(manager->AddPerson(other));
        // Metric units and Germany as the default country. Tests that need other settings change
        // them before their first Ctrl() or Begin.
        settings.SetUnits(true);
        settings.SetDefaultCountry(QStringLiteral("Germany"));
    }
    void TearDown() override {
        // The controller was built with references to settings and the manager, so it is freed
        // first. The manager goes next, while the folder holding its database still exists; folder
        // is destroyed last because it is declared first.
        ctrl.reset();
        manager.reset();
        qunsetenv("MYODEX_DATA_DIR");
    }
    // The controller is made on first use, after a test has chosen its units.
    CZelEditPersonCtrl& Ctrl() {
        // Built on first use only. The units set by a test beforehand therefore apply, and
        // ctrl.reset() forces a new window on the next call.
        if (!ctrl)
            ctrl = std::make_unique<CZelEditPersonCtrl>(settings, *manager);
        return *ctrl;
    }
    TEditPersonForm& Form() { return Ctrl().Form(); }

    // Every field differs from the defaults a new person gets, so a field the editor drops or
    // resets shows up in a comparison. ID 42 stands for a stored person.
    CZelPerson Anna() {
        CZelPerson person(stored);
        person.SetID(42);
        person.SetFirstName(QStringLiteral("Anna"));
        person.SetLastName(QStringLiteral("Groß"));
        person.SetStreetAddress(QStringLiteral("Hauptstr. 1"));
        person.SetPostCode(QStringLiteral("79098"));
        person.SetTown(QStringLiteral("Freiburg"));
        person.SetCountry(QStringLiteral("Austria"));
        person.SetPhone(QStringLiteral("0761 1"));
        person.SetEmail(QStringLiteral("anna@example.de"));
        person.SetSex(QStringLiteral("F"));
        person.SetDateOfBirth(Day(1990, 3, 4));
        person.SetHeight(168);
        // Weight is kept in grams: 61000 shows as 61 in the kilogram field.
        person.SetWeight(61000);
        person.SetAdditionalInfo(QStringLiteral("Knie links"));
        person.SetCustomID(QStringLiteral("K-7"));
        return person;
    }

    CTempFolder folder;
    CScriptedUserDialogs dialogs;
    CZelBSettings settings;
    std::unique_ptr<CZelBDataManager> manager;
    std::unique_ptr<CZelEditPersonCtrl> ctrl;
    CZelGroup* stored = nullptr;
};

TEST_F(PersonEditorTest, OkStoresEveryFieldAndCancelLeavesThePersonAlone) {
    CZelPerson person = Anna();
    Ctrl().Begin(person, false);
    EXPECT_EQ(Form().HeightLabel->text(), QStringLiteral("Größe [cm]"));
    EXPECT_EQ(Form().WeightLabel->text(), QStringLiteral("Gewicht [kg]"));
    // In metric units the inch field is hidden and the height field holds centimetres.
    EXPECT_TRUE(Form().InchEdit->isHidden());
    EXPECT_TRUE(Form().FemaleRadioButton->isChecked());
    EXPECT_EQ(Form().CountryComboBox->currentText(), QStringLiteral("Austria"));
    EXPECT_EQ(Form().HeightEdit->value(), 168);
    EXPECT_EQ(Form().WeightEdit->value(), 61);
    EXPECT_EQ(Form().DateTimePicker->date(), QDate(1990, 3, 4));

    Form().LastNameEdit->setText(QStringLiteral("Klein"));
    Form().WeightEdit->setValue(80);
    // The edits above must be thrown away by Cancel.
    Form().CancelButtonClick();
    EXPECT_FALSE(Ctrl().Finish(person));
    EXPECT_TRUE(SamePerson(person, Anna()));

    Ctrl().Begin(person, false);
    Form().FirstNameEdit->setText(QStringLiteral("Anne"));
    Form().LastNameEdit->setText(QStringLiteral("Klein"));
    Form().AddressEdit->setText(QStringLiteral("Weg 2"));
    Form().PostCodeEdit->setText(QStringLiteral("10115"));
    Form().TownEdit->setText(QStringLiteral("Berlin"));
    // Côte d'Ivoire is chosen from the list; its ô is one of the characters Windows-1252 can hold.
    Form().CountryComboBox->setCurrentText(QStringLiteral("Côte d'Ivoire"));
    Form().PhoneEdit->setText(QStringLiteral("030 2"));
    Form().EmailEdit->setText(QStringLiteral("ak@example.de"));
    Form().CustomIDEdit->setText(QStringLiteral("K-8"));
    Form().MaleRadioButton->setChecked(true);
    Form().DateTimePicker->setDate(QDate(1985, 5, 17));
    Form().HeightEdit->setValue(181);
    // 82 kg, which is stored as 82000 g.
    Form().WeightEdit->setValue(82);
    Form().AddInfoMemo->setPlainText(QStringLiteral("Schulter"));
    Form().OKButton->click();
    ASSERT_TRUE(Ctrl().Finish(person));
    EXPECT_EQ(person.GetFirstName(), QStringLiteral("Anne"));
    EXPECT_EQ(person.GetLastName(), QStringLiteral("Klein"));
    EXPECT_EQ(person.GetStreetAddress(), QStringLiteral("Weg 2"));
    EXPECT_EQ(person.GetPostCode(), QStringLiteral("10115"));
    EXPECT_EQ(person.GetTown(), QStringLiteral("Berlin"));
    EXPECT_EQ(person.GetCountry(), QStringLiteral("Côte d'Ivoire"));
    EXPECT_EQ(person.GetPhone(), QStringLiteral("030 2"));
    EXPECT_EQ(person.GetEmail(), QStringLiteral("ak@example.de"));
    EXPECT_EQ(person.GetCustomID(), QStringLiteral("K-8"));
    EXPECT_EQ(person.GetSex(), QStringLiteral("M"));
    EXPECT_EQ(person.GetDateOfBirth(), Day(1985, 5, 17));
    EXPECT_EQ(person.GetHeight(), 181);
    EXPECT_EQ(person.GetWeight(), 82000);
    EXPECT_EQ(person.GetAdditionalInfo(), QStringLiteral("Schulter"));
    // The ID and the group are not editable and must survive OK.
    EXPECT_EQ(person.GetID(), 42);
    EXPECT_EQ(person.GetGroup(), stored);
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(PersonEditorTest, ChecksOnOkKeepTheWindowOpenWithTheirMessage) {
    struct Case {
        const char* what;
        std::function<void(TEditPersonForm&)> change;
        QString message;  // empty: accepted
    };
    // An empty message means the case must be accepted without any dialog; otherwise exactly that
    // one information message is expected.
    const Case cases[] = {
        {"no first name", [](TEditPersonForm& f) { f.FirstNameEdit->clear(); },
         QStringLiteral("Bitte geben Sie sowohl Vor- als auch Nachname an.")},
        {"no last name", [](TEditPersonForm& f) { f.LastNameEdit->clear(); },
         QStringLiteral("Bitte geben Sie sowohl Vor- als auch Nachname an.")},
        {"names of blanks",
         [](TEditPersonForm& f) {
             // Names of blanks count as given: the test expects no message.
             f.FirstNameEdit->setText(QStringLiteral(" "));
             f.LastNameEdit->setText(QStringLiteral(" "));
         },
         QString()},
        {"no sex",
         [](TEditPersonForm& f) {
             // Unchecking the checked button of an auto-exclusive group has no effect in Qt, so
             // exclusivity is switched off to leave neither sex chosen.
             f.FemaleRadioButton->setAutoExclusive(false);
             f.FemaleRadioButton->setChecked(false);
         },
         QStringLiteral("Bitte wählen Sie das Geschlecht.")},
        {"customer number of another person",
         [](TEditPersonForm& f) { f.CustomIDEdit->setText(QStringLiteral("K-100")); },
         QStringLiteral("Die Kundennummer ist bereits vergeben!")},
        {"own customer number kept", [](TEditPersonForm&) {}, QString()},
        {"new free customer number",
         [](TEditPersonForm& f) { f.CustomIDEdit->setText(QStringLiteral("K-101")); }, QString()},
        {"customer number cleared", [](TEditPersonForm& f) { f.CustomIDEdit->clear(); }, QString()},
    };
    // Anna's own number is in the database too, so keeping it must not count as taken.
    CZelPerson anna = Anna();
    // The ID -1 that a new person carries, so that Anna's K-7 is added to the database as a second
    // row.
    anna.SetID(-1);
    ASSERT_TRUE(manager->AddPerson(anna));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh window, so state such as the radio button with exclusivity off
        // does not leak into the next case.
        ctrl.reset();
        dialogs.log.clear();
        // A copy of the Anna that was stored, and the reference SamePerson compares with after a
        // refusal.
        CZelPerson person = anna;
        Ctrl().Begin(person, false);
        Form().show();
        c.change(Form());
        Form().OKButtonClick();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(dialogs.log.empty());
            EXPECT_TRUE(Ctrl().Finish(person));
        } else {
            EXPECT_EQ(dialogs.Texts(QStringLiteral("message")), QStringList{c.message});
            // The checks report with the information icon, not as errors.
            EXPECT_EQ(dialogs.IconOf(c.message), CaUserDialogs::EIcon::Information);
            EXPECT_TRUE(Form().isVisible());
            EXPECT_FALSE(Ctrl().Finish(person));
            EXPECT_TRUE(SamePerson(person, anna));
        }
    }
}

TEST_F(PersonEditorTest, TextWindows1252CannotHoldIsRefusedAndNothingIsLost) {
    CZelPerson person = Anna();
    Ctrl().Begin(person, false);
    Form().show();
    // ó is in Windows-1252, so only the note below is refused.
    Form().TownEdit->setText(QStringLiteral("Kraków"));  // ó is fine
    Form().AddInfoMemo->setPlainText(QStringLiteral("Trainer: ") + kUnstorable);
    Form().OKButtonClick();
    EXPECT_TRUE(Form().isVisible());
    // An encoding failure gives one error and none of the information messages the other checks
    // use.
    EXPECT_EQ(dialogs.Texts(QStringLiteral("error")).size(), 1);
    EXPECT_TRUE(dialogs.Texts(QStringLiteral("message")).isEmpty());
    EXPECT_FALSE(Ctrl().Finish(person));
    // Nothing from the window reaches the person, not even the storable town.
    EXPECT_TRUE(SamePerson(person, Anna()));
    EXPECT_EQ(Form().TownEdit->text(), QStringLiteral("Kraków"));
    EXPECT_EQ(Form().AddInfoMemo->toPlainText(), QStringLiteral("Trainer: ") + kUnstorable);
    // Focus goes to the field holding the unstorable text, so the user can correct it straight
    // away.
    EXPECT_EQ(Form().focusWidget(), Form().AddInfoMemo);
}

TEST_F(PersonEditorTest, UnstorableCustomerNumberIsRefusedBeforeItIsLookedUp) {
    CZelPerson person = Anna();
    Ctrl().Begin(person, false);
    Form().show();
    // The customer number goes through the encoding check like the other fields.
    Form().CustomIDEdit->setText(kUnstorable);
    Form().OKButtonClick();
    EXPECT_TRUE(Form().isVisible());
    // Only the encoding error is expected; no duplicate-number message appears.
    EXPECT_EQ(dialogs.Texts(QStringLiteral("error")).size(), 1);
    EXPECT_FALSE(Ctrl().Finish(person));
}

TEST_F(PersonEditorTest, ImperialUnitsShowPoundsFeetAndInchesAndStoreTheirConversion) {
    // Set before the first Ctrl() in this test, so the controller is built for pounds, feet and
    // inches.
    settings.SetUnits(false);
    struct Case {
        int grams, cm;                // loaded
        int pounds, ft, in;           // shown
        int newPounds, newFt, newIn;  // typed; -1 leaves the control alone
        int storedGrams, storedCm;
    };
    // Worked numbers: 70000 g is about 154.3 lb, shown as 154. 180 cm is about 70.9 in, shown as 5
    // ft 11. 5 ft 11 in is 71 in, or 180.34 cm, stored as 180. 6 ft 1 in is 185.42 cm, stored as
    // 185. A typed weight is stored to the half kilogram.
    const Case cases[] = {
        {70000, 180, 154, 5, 11, -1, -1, -1, 70000, 180},
        {75000, 171, 165, 5, 7, 154, -1, -1, 70000, 171},  // 69.916 kg to the half kilogram
        {75000, 171, 165, 5, 7, 155, -1, -1, 70500, 171},  // 70.37 kg
        {70000, 182, 154, 6, 0, -1, 5, 11, 70000, 180},
        {70000, 182, 154, 6, 0, -1, 6, 1, 70000, 185},
        // 6 ft 0 in is 183 cm: a height the user did not touch must not drift from 182.
        {70500, 182, 155, 6, 0, -1, -1, -1, 70500, 182},
    };
    // One controller serves all cases, so each Begin must reload every control from the new
    // person.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.grams << " g, " << c.cm << " cm");
        CZelPerson person = Anna();
        person.SetWeight(c.grams);
        person.SetHeight(c.cm);
        Ctrl().Begin(person, false);
        EXPECT_EQ(Form().HeightLabel->text(), QStringLiteral("Größe [ft, in]"));
        EXPECT_EQ(Form().WeightLabel->text(), QStringLiteral("Gewicht [lb]"));
        EXPECT_FALSE(Form().InchEdit->isHidden());
        EXPECT_EQ(Form().WeightEdit->value(), c.pounds);
        EXPECT_EQ(Form().HeightEdit->value(), c.ft);
        EXPECT_EQ(Form().InchEdit->value(), c.in);
        // A negative value leaves the control as loaded, which tests that an untouched value is
        // stored from the person rather than converted back from the display.
        if (c.newPounds >= 0)
            Form().WeightEdit->setValue(c.newPounds);
        if (c.newFt >= 0)
            Form().HeightEdit->setValue(c.newFt);
        if (c.newIn >= 0)
            Form().InchEdit->setValue(c.newIn);
        Form().OKButtonClick();
        ASSERT_TRUE(Ctrl().Finish(person));
        EXPECT_EQ(person.GetWeight(), c.storedGrams);
        EXPECT_EQ(person.GetHeight(), c.storedCm);
    }
}

TEST_F(PersonEditorTest, MetricWeightTheUserLeftAloneKeepsItsGrams) {
    CZelPerson person = Anna();
    person.SetWeight(70500);  // typed in pounds at another workstation
    Ctrl().Begin(person, false);
    // 70500 g shows as 70 in the whole-kilogram field.
    EXPECT_EQ(Form().WeightEdit->value(), 70);
    Form().OKButtonClick();
    ASSERT_TRUE(Ctrl().Finish(person));
    // The weight was not touched, so the exact grams are kept rather than 70000 taken from the
    // shown value.
    EXPECT_EQ(person.GetWeight(), 70500);

    Ctrl().Begin(person, false);
    Form().WeightEdit->setValue(71);
    Form().OKButtonClick();
    ASSERT_TRUE(Ctrl().Finish(person));
    // A changed value is stored from what is shown: 71 kg is 71000 g.
    EXPECT_EQ(person.GetWeight(), 71000);
}

// Our list lacks some countries older records carry; such a country is kept unless the user
// chooses another one from the list.
TEST_F(PersonEditorTest, CountryOutsideTheListIsKeptUntilAnotherIsChosen) {
    struct Case {
        QString stored;
        QString chosen;  // empty: the list is left alone
        QString kept;
    };
    const Case cases[] = {
        {QStringLiteral("Deutschland"), QString(), QStringLiteral("Deutschland")},
        {QStringLiteral("Deutschland"), QStringLiteral("Germany"), QStringLiteral("Germany")},
        {QStringLiteral("Austria"), QString(), QStringLiteral("Austria")},
        {QStringLiteral("Austria"), QStringLiteral("Germany"), QStringLiteral("Germany")},
        {QString(), QString(), QString()},
    };
    for (const Case& c : cases) {  // one window for all, as the browser keeps it
        SCOPED_TRACE(c.stored.toStdString() + " / " + c.chosen.toStdString());
        CZelPerson person = Anna();
        // The empty country stands for a record that has none.
        person.SetCountry(c.stored);
        Ctrl().Begin(person, false);
        // Whether the stored country is an exact entry of the list decides what the combo box
        // should show.
        const bool listed = !c.stored.isEmpty() && Form().CountryComboBox->findText(c.stored) >= 0;
        // An unlisted country leaves no item selected, so currentIndex is -1.
        EXPECT_EQ(Form().CountryComboBox->currentIndex() >= 0, listed);
        // An unlisted country still shows, so that nobody takes it for lost.
        EXPECT_EQ(Form().CountryComboBox->placeholderText(), listed ? QString() : c.stored);
        if (!c.chosen.isEmpty())
            Form().CountryComboBox->setCurrentText(c.chosen);
        Form().OKButtonClick();
        ASSERT_TRUE(Ctrl().Finish(person));
        // Without a choice the stored text is kept unchanged, listed or not; with a choice the
        // chosen entry replaces it.
        EXPECT_EQ(person.GetCountry(), c.kept);
    }
}

TEST_F(PersonEditorTest, NewPersonStartsWithTheDefaultsAndIsMaleUnlessChanged) {
    struct Case {
        QString defaultCountry, country;
    };
    // A default country is only used when it is an exact list entry: "germany" in lower case gives
    // no country, as does an empty default.
    const Case cases[] = {{QStringLiteral("Germany"), QStringLiteral("Germany")},
                          {QStringLiteral("germany"), QString()},
                          {QString(), QString()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultCountry.toStdString());
        // The controller is not reset between cases, so the test expects Begin to take the default
        // country anew each time.
        settings.SetDefaultCountry(c.defaultCountry);
        CZelPerson person(stored);
        Ctrl().Begin(person, true);
        EXPECT_TRUE(Form().MaleRadioButton->isChecked());
        // A new person starts without a customer number.
        EXPECT_EQ(Form().CustomIDEdit->text(), QString());
        Form().FirstNameEdit->setText(QStringLiteral("Tom"));
        Form().LastNameEdit->setText(QStringLiteral("Lenz"));
        Form().OKButtonClick();
        ASSERT_TRUE(Ctrl().Finish(person));
        EXPECT_EQ(person.GetSex(), QStringLiteral("M"));
        EXPECT_EQ(person.GetHeight(), 175);
        EXPECT_EQ(person.GetWeight(), 70000);
        EXPECT_EQ(person.GetDateOfBirth(), Day(1970, 1, 1));
        EXPECT_EQ(person.GetCountry(), c.country);
        // OK fills in the defaults but gives no ID; the ID stays -1, as for any new person.
        EXPECT_EQ(person.GetID(), -1);
    }
}

TEST_F(PersonEditorTest, CancelledNewPersonKeepsNoDefaults) {
    CZelPerson person(stored);
    Ctrl().Begin(person, true);
    Form().FirstNameEdit->setText(QStringLiteral("Tom"));
    Form().CancelButtonClick();
    EXPECT_FALSE(Ctrl().Finish(person));
    // Compared with a fresh person: Cancel must write none of the defaults Begin showed, nor the
    // typed first name.
    EXPECT_TRUE(SamePerson(person, CZelPerson(stored)));
}

TEST_F(PersonEditorTest, EditRunsTheWindowModallyAndChecksBeforeClosing) {
    CZelPerson person(stored);
    CModalScript modal;
    // Captures this so the handler can read the fixture's dialog record while the window is still
    // open.
    modal.On(QStringLiteral("EditPersonForm"), [this](QWidget* window) {
        auto* editor = static_cast<TEditPersonForm*>(window);
        editor->FirstNameEdit->setText(QStringLiteral("Tom"));
        editor->OKButton->click();  // no last name: stays open
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(dialogs.Texts(QStringLiteral("message")).size(), 1);
        editor->LastNameEdit->setText(QStringLiteral("Lenz"));
        // Female overrides the male default a new person starts with.
        editor->FemaleRadioButton->setChecked(true);
        editor->OKButton->click();
    });
    EXPECT_TRUE(Ctrl().Edit(person, true));
    EXPECT_EQ(person.GetLastName(), QStringLiteral("Lenz"));
    EXPECT_EQ(person.GetSex(), QStringLiteral("F"));
    EXPECT_EQ(modal.unexpected, 0);
}

TEST_F(PersonEditorTest, TabWalksTheFieldsInTheirScreenOrder) {
    CZelPerson person = Anna();
    Ctrl().Begin(person, false);
    // Tab is handled by the application's focus chain, which needs a truly active window; the test
    // stops here if none can be had.
    ASSERT_TRUE(ShowActive(Form()));
    Form().FirstNameEdit->setFocus(Qt::TabFocusReason);
    QStringList visited;
    // Thirty presses cover the chain with room to spare and end the loop if focus never returns to
    // the first field.
    for (int i = 0; i < 30 && QApplication::focusWidget(); ++i) {
        const QString name = QApplication::focusWidget()->objectName();
        if (i > 0 && name == QStringLiteral("FirstNameEdit"))
            break;  // round and back to the start
        if (visited.isEmpty() || visited.back() != name)
            visited << name;  // the date field takes one Tab per part of the date
        PressKey(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // One stop for the pair of sex buttons (the arrow keys move between them); the inch field is
    // hidden in metric units; Tab leaves the note rather than writing a tab into it.
    const QStringList expected = {"FirstNameEdit",  "LastNameEdit",    "AddressEdit", "PostCodeEdit",
                                  "TownEdit",       "CountryComboBox", "PhoneEdit",   "EmailEdit",
                                  "CustomIDEdit",   "HeightEdit",      "WeightEdit",  "MaleRadioButton",
                                  "DateTimePicker", "AddInfoMemo",     "OKButton",    "CancelButton"};
    // Any change in the order of the controls, or a Tab stop added or lost, shows up as a
    // difference from this list.
    EXPECT_EQ(visited, expected);
}

TEST_F(PersonEditorTest, DateOfBirthCanBeTypedAndMustLieBetween1900AndToday) {
    const QDate today = QDate::currentDate();
    const QString format = QStringLiteral("dd.MM.yyyy");  // the tests' German locale
    struct Case {
        QString typed;
        QDate date;
        bool accepted;
    };
    // Both ends of the range are accepted: 1 January 1900 and today. 31 December 1899, tomorrow
    // and a year far ahead are refused. "5.3.1985" and "17051985" show that short and unseparated
    // typing fill the same date.
    const Case cases[] = {
        {QStringLiteral("17.05.1985"), QDate(1985, 5, 17), true},
        {QStringLiteral("5.3.1985"), QDate(1985, 3, 5), true},
        {QStringLiteral("17051985"), QDate(1985, 5, 17), true},
        {QStringLiteral("31.10.2004"), QDate(2004, 10, 31), true},
        {QStringLiteral("01.01.1900"), QDate(1900, 1, 1), true},
        {today.toString(format), today, true},
        {QStringLiteral("31.12.1899"), QDate(1899, 12, 31), false},
        {today.addDays(1).toString(format), today.addDays(1), false},
        {QStringLiteral("04.03.2990"), QDate(2990, 3, 4), false},
    };
    // Into the field by Tab, and over a date selected as a whole.
    for (const bool selectAll : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed.toStdString() + (selectAll ? " over the selection" : " after Tab"));
            // Every case starts from a fresh window, so focus and section state are the same each
            // time.
            ctrl.reset();
            dialogs.log.clear();
            CZelPerson person = Anna();
            Ctrl().Begin(person, false);
            ASSERT_TRUE(ShowActive(Form()));
            QDateEdit* field = Form().DateTimePicker;
            // Focus arrives with the Tab reason, as it does when the user tabs into the field.
            field->setFocus(Qt::TabFocusReason);
            if (selectAll)
                field->selectAll();
            TypeText(field, c.typed);
            // The date is checked before OK, so a difference here points at the typing, not at the
            // range check.
            EXPECT_EQ(field->date(), c.date);
            Form().OKButtonClick();
            if (c.accepted) {
                EXPECT_TRUE(dialogs.log.empty());
                ASSERT_TRUE(Ctrl().Finish(person));
                EXPECT_EQ(person.GetDateOfBirth(), Day(c.date.year(), c.date.month(), c.date.day()));
            } else {
                EXPECT_EQ(dialogs.Texts(QStringLiteral("message")),
                          QStringList{QStringLiteral(
                              "Bitte geben Sie ein Geburtsdatum zwischen 1900 und heute an.")});
                EXPECT_TRUE(Form().isVisible());
                // After the refusal, focus stays in the date field for correction.
                EXPECT_EQ(Form().focusWidget(), field);
                EXPECT_FALSE(Ctrl().Finish(person));
                // A refused date leaves the stored date of birth as it was.
                EXPECT_EQ(person.GetDateOfBirth(), Anna().GetDateOfBirth());
            }
        }
    }
}

TEST_F(PersonEditorTest, StoredDateOfBirthOutsideTheRangeIsKeptWhenLeftAlone) {
    // An old import without a date of birth carries day 0, 30 December 1899.
    CZelPerson person = Anna();
    // Day number 0, which lies before the allowed range.
    person.SetDateOfBirth(0.0);
    Ctrl().Begin(person, false);
    Form().PhoneEdit->setText(QStringLiteral("0761 2"));
    Form().OKButtonClick();
    // An out-of-range date the user did not touch raises no message and does not block OK.
    EXPECT_TRUE(dialogs.log.empty());
    ASSERT_TRUE(Ctrl().Finish(person));
    // The stored day 0 is kept, while the phone change is still written.
    EXPECT_EQ(person.GetDateOfBirth(), 0.0);
    EXPECT_EQ(person.GetPhone(), QStringLiteral("0761 2"));
}

// ---------------------------------------------------------------------------------------------
// Country list

TEST(CountryListTest, LooksUpExactKeysAndOffersEveryCountryOfTheSettings) {
    const DBLMapper& mapper = DBLMapper::Instance();
    // Keys and display names form parallel lists of equal length.
    EXPECT_EQ(mapper.KeyNames().size(), mapper.DisplayNames().size());
    EXPECT_EQ(mapper.DisplayNames().front(), QStringLiteral("Afghanistan"));
    EXPECT_EQ(mapper.DisplayNames().back(), QStringLiteral("Sokoja"));
    // Whatever default country the settings window offers, a new person finds it here.
    for (const QString& name : SettingsCountryNames()) {
        // Every country name the settings offer is its own key, so a default country chosen there
        // always resolves in the person editor.
        EXPECT_EQ(mapper.Lookup(name), name);
    }
    // Lookup is exact: the key with a trailing space is found, the name without the space is not,
    // and matching is case-sensitive.
    EXPECT_EQ(mapper.Lookup(QStringLiteral("Netherlands ")), QStringLiteral("Netherlands "));
    EXPECT_EQ(mapper.Lookup(QStringLiteral("Netherlands")), QString());
    EXPECT_EQ(mapper.Lookup(QStringLiteral("GERMANY")), QString());
    // An empty name finds no entry and gives an empty string.
    EXPECT_EQ(mapper.Lookup(QString()), QString());
}

}  // namespace
