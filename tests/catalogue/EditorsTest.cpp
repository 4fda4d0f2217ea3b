/*
 * Tests the catalogue editors through their widgets: the machine editor, the movement editor, the
 * lever-arm window, the help windows and the lever-arm choice. Each fixture test first builds a
 * temporary program data folder with small pictures and points the program-data environment
 * variable at it. Dialogs go to a scripted object whose log tells which messages and errors
 * appeared. Tests fill fields, call the button handlers directly, then read the outcome through
 * result(), TakeOver and the controller. Windows opened modally are answered by CModalScript
 * handlers registered per window name.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "catalogue/CEditMachineCtrl.h"
#include "catalogue/CLeverArmText.h"
#include "catalogue/CParameterText.h"
#include "catalogue/ui/CPicturePanel.h"
#include "catalogue/ui/FLeverArmHelpForm.h"
#include "catalogue/ui/FMachineListHelpForm.h"
#include "catalogue/ui/FParameterHelpForm.h"
#include "catalogue/ui/FZelEditMachine.h"
#include "catalogue/ui/FZelEditMovement.h"
#include "catalogue/ui/FZelNewLeverArm.h"
#include "catalogue/ui/FZelSelectLeverArm.h"
#include "records/CZelMachine.h"
#include "settings/CZelConversions.h"
#include "support/CModalScript.h"
#include "support/CScriptedUserDialogs.h"
#include "support/CTempFolder.h"

namespace {

// Only ID, Name and Length are set; every other lever-arm field keeps its default value.
CZelLeverArm Arm(int id, const QString& name, int length) {
    CZelLeverArm arm;
    arm.ID = id;
    arm.Name = name;
    arm.Length = length;
    return arm;
}

// A stored machine as the list window hands it to the editor.
CZelMachine LegPress() {
    // Later tests rely on these exact values: ID 13, arms 20 and 21, movement 32, and a picture
    // name whose file the fixture creates, so the preview has something to show.
    CZelMachine machine;
    machine.ID = 13;
    machine.MachineName = QStringLiteral("Leg Press");
    machine.Model = QStringLiteral("8390");
    machine.MachineInfo = QStringLiteral("Beinpresse");
    machine.Parameter = 5.39f;
    machine.Active = true;
    machine.Picture = QStringLiteral("b.png");
    machine.AppendLeverArm(Arm(20, QStringLiteral("Kurz"), 300));
    machine.AppendLeverArm(Arm(21, QStringLiteral("Standard"), 395));
    CZelMovement movement;
    movement.ID = 32;
    movement.MovementName = QStringLiteral("Leg Press links");
    machine.AppendMovement(movement);
    return machine;
}

// Shows the window and waits until it has the keyboard.
bool ShowActive(QWidget& window) {
    // activateWindow only asks for activation, which arrives later through events, so the loop
    // pumps events in 50 ms slices for up to 5 s; a false result lets the caller stop with ASSERT
    // instead of walking focus in an inactive window.
    window.show();
    window.activateWindow();
    const QDeadlineTimer deadline(5000);
    while (!window.isActiveWindow() && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return window.isActiveWindow();
}

// The object names the Tab key visits from the focused control until it comes round again, joined by
// commas.
QString TabWalk() {
    QStringList visited;
    // The control focused at the start marks the end of the round; the cap of 30 steps ends the
    // walk if focus never comes back, and a lost focus widget ends it too.
    const QWidget* first = QApplication::focusWidget();
    for (int i = 0; i < 30 && QApplication::focusWidget(); ++i) {
        QWidget* focused = QApplication::focusWidget();
        // At step 0 the focused widget is always the first one, so the comparison only counts from
        // the second step.
        if (i > 0 && focused == first)
            break;
        // A link label takes a second Tab for its link.
        if (visited.isEmpty() || visited.back() != focused->objectName())
            visited << focused->objectName();
        // The key events go straight to the focused widget, so its own key handling decides
        // whether Tab moves focus or is taken as input; the release follows to complete the
        // keystroke.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(focused, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(focused, &release);
    }
    // For example the movement editor gives "NameEdit,InfoMemo,ModelEdit,...", one name per
    // control.
    return visited.join(QLatin1Char(','));
}

// Compares raw bytes, so a NaN matches a NaN with the same bits, which == never does, and 0.0f and
// -0.0f count as different.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Gathers the item texts in order so a whole drop-down can be compared with one QStringList.
QStringList ComboTexts(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i) {
        texts << combo->itemText(i);
    }
    return texts;
}

// The program data folder of a test: Images/Machines with a.png and b.png, Images/Movements with m.png,
// and a picture one folder up from the machine pictures that no catalogue name may reach.
class CatalogueEditorTest : public ::testing::Test {
protected:
    // Any failed ASSERT here stops SetUp and the test body does not run. Images/x.png sits one
    // level above the machine pictures, so "../x.png" seen from the machine folder names an
    // existing file.
    void SetUp() override {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(QDir().mkpath(folder.File("Images/Machines")));
        ASSERT_TRUE(QDir().mkpath(folder.File("Images/Movements")));
        for (const char* name :
             {"Images/Machines/a.png", "Images/Machines/b.png", "Images/Movements/m.png", "Images/x.png"}) {
            ASSERT_TRUE(image.save(folder.File(QString::fromLatin1(name)), "PNG"));
        }
        // Set only after every file exists; TearDown removes it so a later test without this
        // fixture does not see a deleted folder.
        qputenv("MYODEX_PROGRAM_DATA", folder.Path().toUtf8());
    }
    void TearDown() override { qunsetenv("MYODEX_PROGRAM_DATA"); }

    CTempFolder folder;
    // Records the dialogs the editors open instead of showing them; tests read log and Texts by
    // kind, "message" or "error", and clear log between cases.
    CScriptedUserDialogs dialogs;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Parameter

TEST_F(CatalogueEditorTest, ParameterWithCommaOrPointStoresTheSameFloat) {
    // A fresh machine and form per spelling, so the second case cannot inherit the first one's
    // result.
    for (const QString& typed : {QStringLiteral("1,96"), QStringLiteral("1.96")}) {
        SCOPED_TRACE(typed.toStdString());
        CZelMachine machine = LegPress();
        TEditMachineForm form(nullptr, dialogs, &machine, false);
        form.show();
        form.ParameterEdit->setText(typed);
        form.SaveButtonClick();
        ASSERT_EQ(form.result(), QDialog::Accepted);
        form.TakeOver(machine);
        // An exact float comparison holds because both spellings parse to the float nearest 1.96.
        EXPECT_EQ(machine.Parameter, 1.96f);
        // The table column holds the float widened to a double.
        EXPECT_EQ(double(machine.Parameter), 1.9600000381469727);
    }
    // Accepted input opens no dialog of any kind.
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(CatalogueEditorTest, ParameterThatIsNoNumberIsRefusedAndTheEditorStaysOpen) {
    CZelMachine machine = LegPress();
    TEditMachineForm form(nullptr, dialogs, &machine, false);
    form.show();
    form.NameEdit->setText(QStringLiteral("Leg Press neu"));
    // Letters, empty text, two separators and a lone separator: each must give exactly one refusal
    // naming what was typed.
    for (const QString& typed :
         {QStringLiteral("abc"), QString(), QStringLiteral("1,9,6"), QStringLiteral(",")}) {
        SCOPED_TRACE(typed.toStdString());
        // Cleared per case so the check sees only this attempt's message.
        dialogs.log.clear();
        form.ParameterEdit->setText(typed);
        form.SaveButtonClick();
        EXPECT_TRUE(form.isVisible());
        // Checked as not Accepted rather than a particular result, since the window stays open
        // with no result set.
        EXPECT_NE(form.result(), QDialog::Accepted);
        EXPECT_EQ(dialogs.Texts(QStringLiteral("message")),
                  QStringList{CParameterText::RefusedMessage(typed)});
        // Nothing typed is lost.
        EXPECT_EQ(form.ParameterEdit->text(), typed);
        EXPECT_EQ(form.NameEdit->text(), QStringLiteral("Leg Press neu"));
    }
    // Corrected, the same window saves.
    form.ParameterEdit->setText(QStringLiteral("2,5"));
    form.SaveButtonClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    form.TakeOver(machine);
    EXPECT_EQ(machine.Parameter, 2.5f);
}

TEST_F(CatalogueEditorTest, UnchangedParameterKeepsTheExactFloat) {
    // 1.115f shown with two decimals would come back as 1.12; -1.5f and NaN are no text the field can
    // take back at all. Left alone, each is written back bit for bit.
    for (const float value : {1.115f, 1.96f, 0.1f, -1.5f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(value);
        CZelMachine machine = LegPress();
        machine.Parameter = value;
        TEditMachineForm form(nullptr, dialogs, &machine, false);
        form.show();
        form.SaveButtonClick();
        ASSERT_EQ(form.result(), QDialog::Accepted);
        // The target starts with a different value, 7.0f; TakeOver leaving it proves an untouched
        // field is skipped rather than written back from the form's copy.
        CZelMachine target = machine;
        target.Parameter = 7.0f;  // only a changed field may overwrite the target's value
        form.TakeOver(target);
        EXPECT_EQ(target.Parameter, 7.0f);
        // Taken over into the source machine the value stays identical down to the bit, the NaN
        // included.
        form.TakeOver(machine);
        EXPECT_TRUE(SameBits(machine.Parameter, value));
    }
    // What the field shows reads back as the same float, so an edit elsewhere in it starts from the
    // true value.
    CZelMachine machine = LegPress();
    machine.Parameter = 1.115f;
    TEditMachineForm form(nullptr, dialogs, &machine, false);
    // The form is neither shown nor saved here; only the text it fills in at construction is
    // parsed back.
    float shown = 0.0f;
    ASSERT_TRUE(CParameterText::Parse(form.ParameterEdit->text(), shown));
    EXPECT_TRUE(SameBits(shown, 1.115f));
    EXPECT_TRUE(dialogs.log.empty());
}

// The validators are called directly: any result but Invalid means the field would take the
// keystroke, while a complete check comes only on saving. The lever-arm window here is in
// feet-and-inches mode.
TEST_F(CatalogueEditorTest, NumberFieldsTakeOnlyTheirCharactersWhileTyping) {
    CZelMachine machine = LegPress();
    TEditMachineForm editor(nullptr, dialogs, &machine, false);
    TLeverArmForm arm(nullptr, dialogs, true);
    struct Case {
        QLineEdit* field;
        QString typed;
        bool taken;
    };
    const Case cases[] = {
        {editor.ParameterEdit, "1,96", true},
        {editor.ParameterEdit, "1.96", true},
        {editor.ParameterEdit, "1,9a", false},
        {editor.ParameterEdit, "-1", false},
        {arm.LengthEdit, "12", true},
        {arm.LengthEdit, "12.5", true},  // refused on saving, with a message
        {arm.LengthEdit, "12,5", false},
        {arm.InchEdit, "-3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.field->objectName() + " " + c.typed).toStdString());
        QString text = c.typed;
        // The cursor stands after the last character, as after typing it.
        int position = int(text.size());
        EXPECT_EQ(c.field->validator()->validate(text, position) != QValidator::Invalid, c.taken);
    }
}

// ---------------------------------------------------------------------------------------------
// Lever arms

TEST_F(CatalogueEditorTest, TheSameLeverArmAddedTwiceIsSelectedNotAdded) {
    // In metric mode each entry reads "name - length mm", and the first arm is selected from the
    // start.
    CZelMachine machine = LegPress();
    TEditMachineForm form(nullptr, dialogs, &machine, false);
    QComboBox* combo = form.LeverArmComboBox;
    EXPECT_EQ(ComboTexts(combo), (QStringList{"Kurz - 300 mm", "Standard - 395 mm"}));
    EXPECT_EQ(combo->currentIndex(), 0);

    // A match on both name and length selects the existing entry and adds nothing.
    form.AddLeverArm(QStringLiteral("Standard"), 395);  // already there
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentIndex(), 1);

    form.AddLeverArm(QStringLiteral("Lang"), 450);
    form.AddLeverArm(QStringLiteral("Kurz"), 310);  // same name, other length: another arm
    form.AddLeverArm(QStringLiteral("Lang"), 450);  // the new one again
    EXPECT_EQ(ComboTexts(combo),
              (QStringList{"Kurz - 300 mm", "Standard - 395 mm", "Lang - 450 mm", "Kurz - 310 mm"}));
    // Index 2 is the first "Lang - 450 mm", so the duplicate check also covers arms added in this
    // session.
    EXPECT_EQ(combo->currentIndex(), 2);
    // The controller holds the same four arms as the drop-down, so the two stay in step.
    EXPECT_EQ(form.Ctrl().LeverArms().size(), 4u);
}

TEST_F(CatalogueEditorTest, RemovingEveryLeverArmEmptiesTheDropDown) {
    CZelMachine machine = LegPress();
    machine.AppendLeverArm(Arm(22, QStringLiteral("Lang"), 450));
    TEditMachineForm form(nullptr, dialogs, &machine, false);
    QComboBox* combo = form.LeverArmComboBox;
    combo->setCurrentIndex(1);  // the user picks the middle one
    // Removes the selected arm, "Standard"; selection then goes back to index 0 rather than to a
    // neighbour.
    form.DeleteLeverArmButtonClick();
    EXPECT_EQ(ComboTexts(combo), (QStringList{"Kurz - 300 mm", "Lang - 450 mm"}));
    EXPECT_EQ(combo->currentIndex(), 0);  // the first one again
    form.DeleteLeverArmButtonClick();
    form.DeleteLeverArmButtonClick();
    EXPECT_EQ(combo->count(), 0);
    // Once empty, both the drop-down and the controller report no selection as -1.
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(form.Ctrl().Selected(), -1);
    form.DeleteLeverArmButtonClick();  // nothing left: nothing happens
    EXPECT_EQ(combo->count(), 0);

    // TakeOver writes the emptied list, so the deletions reach the target machine.
    form.TakeOver(machine);
    EXPECT_EQ(machine.LeverArmCount(), 0);
}

// Surrounding blanks are dropped, so " 42 " gives 42; zero, a sign, decimals, an exponent and a
// number beyond int range are refused.
TEST_F(CatalogueEditorTest, LeverArmLengthMustBeAWholeNumberAboveZero) {
    struct Case {
        QString text;
        bool accepted;
        int length;
    };
    const Case cases[] = {
        {"395", true, 395}, {" 42 ", true, 42},        {"0", false, 0}, {"-5", false, 0},
        {"12.5", false, 0}, {"abc", false, 0},         {"", false, 0},  {"+5", false, 0},
        {"1e3", false, 0},  {"99999999999", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        dialogs.log.clear();
        int length = -1;
        // On refusal the output stays at -1 and exactly one message names the text as typed.
        EXPECT_EQ(CEditMachineCtrl::ReadLength(dialogs, c.text, length), c.accepted);
        EXPECT_EQ(length, c.accepted ? c.length : -1);
        EXPECT_EQ(dialogs.Texts(QStringLiteral("message")),
                  c.accepted ? QStringList() : QStringList{CEditMachineCtrl::LengthRefusedMessage(c.text)});
    }
}

// An empty field counts as zero, so "" and "10" give the same 254 as "0" and "10"; a total of zero
// or a decimal in either field is refused with one message.
TEST_F(CatalogueEditorTest, ImperialLengthsAreEnteredInFeetAndInches) {
    struct Case {
        QString feet;
        QString inches;
        int length;  // 0: refused
    };
    const Case cases[] = {
        {"1", "0", 305}, {"0", "10", 254}, {"", "10", 254}, {"1", "", 305},  {"2", "6", FeetInchesToMm(2, 6)},
        {"0", "0", 0},   {"", "", 0},      {"1.5", "", 0},  {"1", "2.5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.feet + "/" + c.inches).toStdString());
        dialogs.log.clear();
        int length = -1;
        EXPECT_EQ(CEditMachineCtrl::ReadLength(dialogs, c.feet, c.inches, length), c.length > 0);
        // The expected 305, 254 and 763 are the whole millimetres below 12, 10 and 30 inches at
        // 25.45 mm each: 305.4, 254.5 and 763.5.
        EXPECT_EQ(length, c.length > 0 ? c.length : -1);
        EXPECT_EQ(dialogs.Texts(QStringLiteral("message")).size(), c.length > 0 ? 0 : 1);
    }
    EXPECT_EQ(FeetInchesToMm(2, 6), 763);  // 30 in at 2.545 cm

    // The entries of the drop-down, from the length in whole centimetres.
    const CZelLeverArm arm = Arm(1, QStringLiteral("Standard"), 395);
    EXPECT_EQ(CLeverArmText::Format(arm, false), QStringLiteral("Standard - 395 mm"));
    // 1' 3" is 15 inches and 1' 0" is 12.
    EXPECT_EQ(CLeverArmText::Format(arm, true), QStringLiteral("Standard - 1' 3\""));
    EXPECT_EQ(CLeverArmText::Format(Arm(2, QStringLiteral("Lang"), 305), true),
              QStringLiteral("Lang - 1' 0\""));

    // The lever-arm window asks for feet and inches and hands over millimetres.
    TLeverArmForm window(nullptr, dialogs, true);
    window.show();
    EXPECT_EQ(window.UnitLabel->text(), QStringLiteral("[ft]"));
    EXPECT_TRUE(window.InchEdit->isVisible());
    window.NameEdit->setText(QStringLiteral("Lang"));
    window.LengthEdit->setText(QStringLiteral("2"));
    window.InchEdit->setText(QStringLiteral("6"));
    window.SaveButtonClick();
    ASSERT_EQ(window.result(), QDialog::Accepted);
    // Feet and inches are handed over in millimetres, the same 763 as FeetInchesToMm(2, 6).
    EXPECT_EQ(window.LeverArmLength(), 763);
    EXPECT_EQ(window.LeverArmName(), QStringLiteral("Lang"));
}

TEST_F(CatalogueEditorTest, LeverArmWindowStaysOpenOnARefusedLength) {
    // False is metric mode: a millimetre label and a hidden inch field.
    TLeverArmForm window(nullptr, dialogs, false);
    window.show();
    EXPECT_EQ(window.UnitLabel->text(), QStringLiteral("[mm]"));
    EXPECT_FALSE(window.InchEdit->isVisible());
    window.NameEdit->setText(QStringLiteral("Kurz"));
    window.LengthEdit->setText(QStringLiteral("12.5"));
    // 12.5 passed the validator while typing but is refused here with one message, and both fields
    // keep what was typed.
    window.SaveButtonClick();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(dialogs.Texts(QStringLiteral("message")).size(), 1);
    EXPECT_EQ(window.LengthEdit->text(), QStringLiteral("12.5"));
    EXPECT_EQ(window.NameEdit->text(), QStringLiteral("Kurz"));

    window.NameEdit->setText(QStringLiteral("Kurz \u0141"));  // a character the database cannot hold
    window.LengthEdit->setText(QStringLiteral("125"));
    window.SaveButtonClick();
    EXPECT_TRUE(window.isVisible());
    // Text the database cannot hold shows as an error, a separate dialog kind from the length
    // message.
    EXPECT_EQ(dialogs.Texts(QStringLiteral("error")).size(), 1);

    window.NameEdit->setText(QStringLiteral("Kurz"));
    // With the name fixed the length 125 typed before still stands and the window accepts.
    window.SaveButtonClick();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.LeverArmLength(), 125);
}

// ---------------------------------------------------------------------------------------------
// Taking over

TEST_F(CatalogueEditorTest, TakeOverWritesTheFieldsAndTheLeverArmsOfTheTarget) {
    CZelMachine machine = LegPress();
    TEditMachineForm form(nullptr, dialogs, &machine, false);
    // Only the machine folder is listed, so m.png and x.png do not appear; the stored name is
    // preselected and its file gives a preview.
    EXPECT_EQ(ComboTexts(form.PictureComboBox), (QStringList{"a.png", "b.png"}));
    EXPECT_EQ(form.PictureComboBox->currentText(), QStringLiteral("b.png"));
    EXPECT_TRUE(form.PicturePanel->HasPicture());

    form.NameEdit->setText(QStringLiteral("Leg Press 2"));
    form.ModelEdit->setText(QStringLiteral("8391"));
    form.InfoMemo->setPlainText(QStringLiteral("Zeile 1\nZeile 2"));
    form.PictureComboBox->setCurrentIndex(0);
    // With the first arm selected, the delete removes "Kurz".
    form.DeleteLeverArmButtonClick();  // "Kurz" goes
    form.AddLeverArm(QStringLiteral("Lang"), 450);

    CZelMachine target = machine;  // the list window's copy
    form.TakeOver(target);
    // TakeOver keeps the target's ID, Active flag and movements and writes only what the editor
    // holds.
    EXPECT_EQ(target.ID, 13);
    EXPECT_EQ(target.MachineName, QStringLiteral("Leg Press 2"));
    EXPECT_EQ(target.Model, QStringLiteral("8391"));
    EXPECT_EQ(target.MachineInfo, QStringLiteral("Zeile 1\nZeile 2"));
    EXPECT_EQ(target.Picture, QStringLiteral("a.png"));
    EXPECT_TRUE(target.Active);
    EXPECT_EQ(target.MovementCount(), 1);
    ASSERT_EQ(target.LeverArmCount(), 2);
    const std::vector<CZelLeverArm> arms(target.LeverArms().begin(), target.LeverArms().end());
    // The surviving arm keeps ID 21 while the added arm carries ID -1.
    EXPECT_EQ(arms[0].ID, 21);
    EXPECT_EQ(arms[0].Name, QStringLiteral("Standard"));
    EXPECT_EQ(arms[1].ID, -1);
    EXPECT_EQ(arms[1].Length, 450);
    // Every arm points at the machine that now holds it, not at the one the editor was filled
    // from.
    for (const CZelLeverArm& arm : target.LeverArms()) {
        EXPECT_EQ(arm.Machine, &target);
    }
    // The machine the editor was filled from is untouched.
    EXPECT_EQ(machine.LeverArmCount(), 2);
    EXPECT_EQ(machine.MachineName, QStringLiteral("Leg Press"));
}

// A machine without a name would stand as a blank row at the top of the list: the editor refuses it,
// names what is missing and stays open with everything typed, for a new machine and for a stored
// one whose name was cleared.
TEST_F(CatalogueEditorTest, AMachineWithoutANameIsRefusedAndTheEditorStaysOpen) {
    // The one message every case must show, word for word.
    const QString refused = QStringLiteral("Bitte geben Sie einen Namen für das Gerät ein.");
    struct Case {
        const char* what;
        bool stored;
        QString name;
    };
    // The blanks include a tab and a no-break space, so the emptiness check must treat more than
    // the plain space as blank.
    const Case cases[] = {
        {"new, empty", false, QString()},
        {"new, blanks", false, QStringLiteral("   ")},
        {"stored, cleared", true, QString()},
        {"stored, tab and blanks", true, QStringLiteral("\t  \u00A0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.log.clear();
        CZelMachine machine = LegPress();
        // A null machine opens the editor for a new machine.
        TEditMachineForm form(nullptr, dialogs, c.stored ? &machine : nullptr, false);
        form.show();
        form.NameEdit->setText(c.name);
        form.ModelEdit->setText(QStringLiteral("8391"));
        form.SaveButtonClick();
        EXPECT_TRUE(form.isVisible());
        EXPECT_NE(form.result(), QDialog::Accepted);
        EXPECT_EQ(dialogs.Texts(QStringLiteral("message")), QStringList{refused});
        // Focus goes back to the name field so the user can type the missing name at once.
        EXPECT_EQ(form.focusWidget(), form.NameEdit);
        EXPECT_EQ(form.NameEdit->text(), c.name);
        EXPECT_EQ(form.ModelEdit->text(), QStringLiteral("8391"));

        // With a name the same window saves.
        form.NameEdit->setText(QStringLiteral("Leg Press 3"));
        form.SaveButtonClick();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        // The refusal stays the only dialog: saving with a name adds nothing to the log.
        EXPECT_EQ(dialogs.log.size(), 1u);
    }
}

TEST_F(CatalogueEditorTest, PictureDropDownKeepsTheStoredNameAndShowsOnlyFilesOfItsFolder) {
    struct Case {
        QString stored;  // empty: a new machine
        QStringList entries;
        QString selected;
        bool preview;
    };
    const Case cases[] = {
        {"", {"a.png", "b.png"}, "a.png", true},
        {"b.png", {"a.png", "b.png"}, "b.png", true},
        // Pictures are shipped apart from the database: a name whose file is missing here is kept, or
        // saving the machine would lose it.
        {"1_14_0.png", {"1_14_0.png", "a.png", "b.png"}, "1_14_0.png", false},
        {"../x.png", {"../x.png", "a.png", "b.png"}, "../x.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        CZelMachine machine = LegPress();
        machine.Picture = c.stored;
        // An empty stored name stands for a new machine, for which the first file in the folder is
        // preselected.
        TEditMachineForm form(nullptr, dialogs, c.stored.isEmpty() ? nullptr : &machine, false);
        EXPECT_EQ(ComboTexts(form.PictureComboBox), c.entries);
        EXPECT_EQ(form.PictureComboBox->currentText(), c.selected);
        // A preview needs the file inside the machine folder: "../x.png" is listed and kept, yet
        // gets no preview though Images/x.png exists.
        EXPECT_EQ(form.PicturePanel->HasPicture(), c.preview);
        // Unlike an untouched parameter, the picture name is written even when left as loaded,
        // here into an empty target.
        CZelMachine target;
        form.TakeOver(target);
        EXPECT_EQ(target.Picture, c.selected);
    }
}

TEST_F(CatalogueEditorTest, NewMachineStartsEmpty) {
    // The last argument shows lengths in feet and inches, as the entry for 305 mm below reads.
    TEditMachineForm form(nullptr, dialogs, nullptr, true);
    EXPECT_TRUE(form.NameEdit->text().isEmpty());
    EXPECT_EQ(form.LeverArmComboBox->count(), 0);
    EXPECT_EQ(form.LeverArmComboBox->currentIndex(), -1);
    form.AddLeverArm(QStringLiteral("Standard"), 305);
    EXPECT_EQ(form.LeverArmComboBox->currentText(), QStringLiteral("Standard - 1' 0\""));
    form.show();
    form.NameEdit->setText(QStringLiteral("Leg Press"));
    form.SaveButtonClick();
    ASSERT_EQ(form.result(), QDialog::Accepted);
    CZelMachine target;
    form.TakeOver(target);
    // A new machine whose parameter field was never touched is saved with 0.0f.
    EXPECT_EQ(target.Parameter, 0.0f);
    EXPECT_EQ(target.Picture, QStringLiteral("a.png"));
    ASSERT_EQ(target.LeverArmCount(), 1);
    // A lever arm added to a new machine has ID -1 and points at the target it was taken over
    // into.
    EXPECT_EQ(target.LeverArm(0)->ID, -1);
    EXPECT_EQ(target.LeverArm(0)->Machine, &target);
}

TEST_F(CatalogueEditorTest, TextTheDatabaseCannotHoldKeepsTheEditorOpen) {
    CZelMachine machine = LegPress();
    TEditMachineForm form(nullptr, dialogs, &machine, false);
    form.show();
    // The description holds a character the database cannot hold, so saving gives an error and
    // keeps the text.
    form.InfoMemo->setPlainText(QStringLiteral("\u0141odz"));
    form.SaveButtonClick();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(dialogs.Texts(QStringLiteral("error")).size(), 1);
    EXPECT_EQ(form.InfoMemo->toPlainText(), QStringLiteral("\u0141odz"));

    CZelMovement movement;
    // An empty movement; the log is not cleared, so its refusal brings the error count to two.
    TEditMovementForm movementForm(nullptr, dialogs, machine, &movement);
    movementForm.show();
    movementForm.NameEdit->setText(QStringLiteral("\u0141"));
    movementForm.SaveButtonClick();
    EXPECT_TRUE(movementForm.isVisible());
    EXPECT_EQ(dialogs.Texts(QStringLiteral("error")).size(), 2);
}

TEST_F(CatalogueEditorTest, MovementEditorShowsItsMachineAndTakesOverItsFields) {
    CZelMachine machine = LegPress();
    // The form gets the machine by reference and the stored movement by pointer into that machine.
    const CZelMovement& stored = machine.Movements().front();
    TEditMovementForm form(nullptr, dialogs, machine, &stored);
    EXPECT_EQ(form.NameEdit->text(), QStringLiteral("Leg Press links"));
    EXPECT_EQ(form.ModelEdit->text(), QStringLiteral("8390"));
    EXPECT_EQ(form.MachineNameEdit->text(), QStringLiteral("Leg Press"));
    // Model and machine name come from the machine and cannot be edited here.
    EXPECT_TRUE(form.ModelEdit->isReadOnly());
    EXPECT_TRUE(form.MachineNameEdit->isReadOnly());
    // The movement has no picture name: the first file.
    EXPECT_EQ(form.PictureComboBox->currentText(), QStringLiteral("m.png"));
    EXPECT_TRUE(form.PicturePanel->HasPicture());

    form.NameEdit->setText(QStringLiteral("Leg Press beidseitig"));
    form.InfoMemo->setPlainText(QStringLiteral("Drücken Sie."));
    form.show();
    form.SaveButtonClick();
    ASSERT_EQ(form.result(), QDialog::Accepted);
    // The copy keeps ID 32, so TakeOver writes only the editable fields.
    CZelMovement target = stored;
    form.TakeOver(target);
    EXPECT_EQ(target.ID, 32);
    EXPECT_EQ(target.MovementName, QStringLiteral("Leg Press beidseitig"));
    EXPECT_EQ(target.MovementInfo, QStringLiteral("Drücken Sie."));
    EXPECT_EQ(target.Picture, QStringLiteral("m.png"));
}

TEST_F(CatalogueEditorTest, TabWalksTheEditorsInTheirScreenOrder) {
    CZelMachine machine = LegPress();
    TEditMachineForm editor(nullptr, dialogs, &machine, false);
    // Focus and Tab handling need an active window, so the walk only starts once it has the
    // keyboard.
    ASSERT_TRUE(ShowActive(editor));
    // Starting at ModelEdit, the walk has to wrap past the last control to reach NameEdit, the
    // rest of the order included.
    editor.ModelEdit->setFocus(Qt::TabFocusReason);
    // The description takes no tab character: Tab moves on.
    EXPECT_EQ(
        TabWalk().toStdString(),
        "ModelEdit,NameEdit,InfoMemo,ParameterEdit,ParameterHelpLabel,LeverArmComboBox,AddLeverArmButton,"
        "DeleteLeverArmButton,LeverArmHelpLabel,PictureComboBox,SaveButton,CancelButton");
    EXPECT_TRUE(editor.InfoMemo->toPlainText().indexOf(QLatin1Char('\t')) < 0);
    // Hidden so the movement editor can become the active window.
    editor.hide();

    TEditMovementForm movementEditor(nullptr, dialogs, machine, &machine.Movements().front());
    ASSERT_TRUE(ShowActive(movementEditor));
    movementEditor.NameEdit->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(TabWalk().toStdString(),
              "NameEdit,InfoMemo,ModelEdit,MachineNameEdit,PictureComboBox,SaveButton,CancelButton");
}

// ---------------------------------------------------------------------------------------------
// Modal windows

TEST_F(CatalogueEditorTest, AddButtonAndHelpLinksOpenTheirWindows) {
    CZelMachine machine = LegPress();
    TEditMachineForm form(nullptr, dialogs, &machine, false);
    // Handlers are matched by window name; the two lever-arm handlers answer in turn, the first
    // saving "Lang" 450 and the second cancelling, as the seen list confirms.
    CModalScript modal;
    modal.On(QStringLiteral("LeverArmForm"), [](QWidget* window) {
        auto* arm = static_cast<TLeverArmForm*>(window);
        arm->NameEdit->setText(QStringLiteral("Lang"));
        arm->LengthEdit->setText(QStringLiteral("450"));
        arm->SaveButton->click();
    });
    modal.On(QStringLiteral("LeverArmForm"),
             [](QWidget* window) { static_cast<TLeverArmForm*>(window)->CancelButton->click(); });
    for (const char* name : {"ParameterHelpForm", "LeverArmHelpForm"}) {
        modal.On(QString::fromLatin1(name), [](QWidget* window) {
            auto* help = static_cast<CCatalogueHelpForm*>(window);
            EXPECT_EQ(help->Paragraphs.size(), 3);
            help->OKButton->click();
        });
    }
    form.AddLeverArmButtonClick();
    EXPECT_EQ(form.LeverArmComboBox->currentText(), QStringLiteral("Lang - 450 mm"));
    form.AddLeverArmButtonClick();  // cancelled: nothing added
    EXPECT_EQ(form.LeverArmComboBox->count(), 3);
    // Emitting linkActivated directly does what a click on the link would; the link text itself is
    // not checked.
    form.ParameterHelpLabel->linkActivated(QStringLiteral("help"));
    form.LeverArmHelpLabel->linkActivated(QStringLiteral("help"));
    EXPECT_EQ(modal.seen,
              (QStringList{"LeverArmForm", "LeverArmForm", "ParameterHelpForm", "LeverArmHelpForm"}));
    // No window opened that lacked a handler.
    EXPECT_EQ(modal.unexpected, 0);
}

TEST_F(CatalogueEditorTest, HelpWindowsCarryTheirCaptionsTextsAndLinks) {
    // Only the list help takes a parent argument; the other two help windows are built with none.
    TMachineListHelpForm list(nullptr);
    TParameterHelpForm parameter;
    TLeverArmHelpForm leverArm;
    const std::pair<CCatalogueHelpForm*, QString> windows[] = {
        {&list, QStringLiteral("Hilfe Geräteliste")},
        {&parameter, QStringLiteral("Parameterwert")},
        {&leverArm, QStringLiteral("Hebelarmlänge")},
    };
    for (const auto& [window, caption] : windows) {
        EXPECT_EQ(window->windowTitle(), caption);
        ASSERT_EQ(window->Paragraphs.size(), 3);
        for (const QLabel* paragraph : window->Paragraphs) {
            EXPECT_FALSE(paragraph->text().isEmpty());
        }
        EXPECT_EQ(window->OKButton->text(), QStringLiteral("OK"));
    }

    CModalScript modal;
    modal.On(QStringLiteral("ParameterHelpForm"),
             [](QWidget* w) { static_cast<CCatalogueHelpForm*>(w)->accept(); });
    modal.On(QStringLiteral("LeverArmHelpForm"),
             [](QWidget* w) { static_cast<CCatalogueHelpForm*>(w)->accept(); });
    // The list help window carries its own links to the parameter and lever-arm help.
    list.ParameterHelpLabel->linkActivated(QStringLiteral("help"));
    list.LeverArmHelpLabel->linkActivated(QStringLiteral("help"));
    EXPECT_EQ(modal.seen, (QStringList{"ParameterHelpForm", "LeverArmHelpForm"}));
    EXPECT_EQ(modal.unexpected, 0);
}

// ---------------------------------------------------------------------------------------------
// Lever-arm choice

TEST(SelectLeverArmTest, MoreThanFiveArmsAreLaidOutInTwoColumnsAndTheFirstIsChosen) {
    const QString displayName = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Myodex 3"));
    // The guard restores the display name even when an ASSERT leaves the test early, so later
    // tests see the original.
    const auto restore = qScopeGuard([&] { QGuiApplication::setApplicationDisplayName(displayName); });
    struct Case {
        int count;
        int columns;
    };
    // Up to five arms fit one column; six or seven take two.
    for (const Case c : {Case{1, 1}, Case{5, 1}, Case{6, 2}, Case{7, 2}}) {
        SCOPED_TRACE(c.count);
        TSelectLeverArmForm form;
        QStringList texts;
        for (int i = 0; i < c.count; ++i) {
            // Texts such as "Arm 1 - 200 mm", then "Arm 2 - 210 mm".
            texts << QStringLiteral("Arm %1 - %2 mm").arg(i + 1).arg(200 + 10 * i);
        }
        form.SetLeverArms(texts);
        form.show();
        // Lets layout settle so widths and positions are final before they are measured.
        QApplication::processEvents();
        // Wide enough for its caption as the desktop shows it, in bold, and the title bar's buttons.
        QFont bold = form.font();
        bold.setBold(true);
        // The caption as shown joins the window title and display name with a dash; 140 pixels are
        // left for the title-bar buttons.
        EXPECT_GE(form.width(), QFontMetrics(bold).horizontalAdvance(QStringLiteral("Auswahl Hebelarm — Myodex 3")) + 140);
        EXPECT_EQ(form.Columns(), c.columns);
        ASSERT_EQ(form.Items.size(), c.count);
        EXPECT_TRUE(form.Items[0]->isChecked());
        EXPECT_EQ(form.SelectedIndex(), 0);
        // Items run down the first column, then the second.
        const int rows = (c.count + c.columns - 1) / c.columns;
        // Each distinct x position is one column.
        QList<int> lefts;
        for (const QRadioButton* item : form.Items) {
            if (!lefts.contains(item->x()))
                lefts << item->x();
        }
        EXPECT_EQ(lefts.size(), c.columns);
        if (c.columns == 2) {
            EXPECT_GT(form.Items[rows]->x(), form.Items[0]->x());
            EXPECT_EQ(form.Items[rows]->y(), form.Items[0]->y());
            // Every text is shown in full.
            for (const QRadioButton* item : form.Items) {
                EXPECT_GE(item->width(), item->sizeHint().width());
                EXPECT_LE(item->geometry().right(), form.LeverArmRadioGroup->contentsRect().right());
            }
        }
        // The last item is checked before closing, to show the choice is read even after reject.
        form.Items[c.count - 1]->setChecked(true);
        form.reject();  // closed without "OK": the choice still counts
        EXPECT_EQ(form.SelectedIndex(), c.count - 1);
    }
}
