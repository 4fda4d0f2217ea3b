/*
 * Tests the main window built by TMainForm through its public widgets and static helpers. Each
 * test builds the window on top of SettingsFixture, whose SetUp leaves a settings file pointing at
 * a database under the temporary folder, so start-up runs to the end and a controller exists.
 * Commands are switched through ApplyEnablingRules, SetCommandAvailable and SetPrintExportEnabled,
 * and read through Enabled, which accepts both actions and widgets. Modal windows opened by
 * commands are answered by the CModalScript member, which lists the object names it saw and counts
 * any it had no handler for. Messages and questions go through the fixture's dialogs object.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "support/SettingsFixture.h"
#include "app/CZelBMainCtrl.h"
#include "app/FAboutForm.h"
#include "app/FMainForm.h"
#include "browser/CZelBDBBrowserCtrl.h"
#include "data/CZelBDataManager.h"
#include "support/CModalScript.h"

namespace {

// Precondition: command is a QAction or a QWidget. Menu items come as actions and tool buttons as
// widgets; qobject_cast yields null for a widget, so the second branch handles the buttons.
bool Enabled(QObject* command) {
    if (auto* item = qobject_cast<QAction*>(command)) {
        return item->isEnabled();
    }
    return qobject_cast<QWidget*>(command)->isEnabled();
}

// Turns a menu into one list of texts, with "-" for each separator, so a whole menu compares with
// one QStringList including the places of its separators; mnemonic ampersands stay in the text.
QStringList Captions(const QMenu* menu) {
    QStringList captions;
    for (const QAction* item : menu->actions()) {
        captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    return captions;
}

}  // namespace

class MainFormTest : public SettingsFixture {
protected:
    // The base SetUp runs first, so temp and the settings folders exist before anything is written
    // into them.
    void SetUp() override {
        SettingsFixture::SetUp();
        // Settings of an earlier start, so that no first-run window appears.
        MakeFolder(CommonSettings());
        // The settings point at zel.s3db in this folder, so the folder must exist before the
        // window starts.
        MakeFolder(temp.Path() + "/db");
        // Writes into the common settings folder made just above; tests that need a different
        // start overwrite this file before building the window.
        temp.Write("public/ZEL Labs/Myodex/Settings.ini",
                   "[Database]\nOptional Path=" + (temp.Path() + "/db/zel.s3db").toUtf8() + "\n");
    }
    // Some tests set MYODEX_PROGRAM_DATA; it is removed before the base teardown so later tests do
    // not inherit that program folder.
    void TearDown() override {
        qunsetenv("MYODEX_PROGRAM_DATA");
        SettingsFixture::TearDown();
    }

    // On registers a handler per window object name; seen keeps the names in the order they
    // appeared and unexpected counts windows without a handler.
    CModalScript modal;
};

TEST_F(MainFormTest, InitialStatesHoldUntilTheFirstSelection) {
    // A start-up that ends at once leaves the window as it was built.
    temp.Write("public/ZEL Labs/Myodex/Settings.ini",
               "[Database]\nOptional Path=" + (temp.Path() + "/missing/zel.s3db").toUtf8() + "\n");
    // The one prepared answer, false, goes to the first question start-up asks; with the database
    // folder missing, start-up then ends before a controller exists, as the assert below requires.
    dialogs.questionAnswers = {false};
    TMainForm window;
    ASSERT_EQ(window.GetController(), nullptr);

    // Menu items and tool buttons are mixed; Enabled reads either kind.
    const QList<QObject*> disabled = {window.EditGroupToolButton,
                                      window.AddPersonToolButton,
                                      window.EditPersonToolButton,
                                      window.DeleteToolButton,
                                      window.ExportDataToolButton,
                                      window.PrintToolButton,
                                      window.PrintPreviewToolButton,
                                      window.AnalyseToolButton,
                                      window.CompareToolButton,
                                      window.PerformTestItem,
                                      window.ExportDataItem,
                                      window.PrintPreviewItem,
                                      window.PrintItem,
                                      window.DeleteObjectItem};
    for (QObject* command : disabled) {
        EXPECT_FALSE(Enabled(command)) << command->objectName().toStdString();
    }
    // Several menu items, such as EditGroupItem, start enabled while the matching tool buttons
    // start disabled.
    const QList<QObject*> enabled = {
        window.AddGroupToolButton,  window.DatabaseToolButton, window.SearchToolButton,
        window.ContainerToolButton, window.AddGroupItem,       window.EditGroupItem,
        window.DeleteGroupItem,     window.AddPersonItem,      window.EditPersonItem,
        window.DeletePersonItem,    window.ChangeDatabaseItem, window.DatabaseInfoItem,
        window.SettingsItem,        window.PrinterSetupItem,   window.ExitItem,
        window.HelpContentsItem,    window.AboutItem};
    for (QObject* command : enabled) {
        EXPECT_TRUE(Enabled(command)) << command->objectName().toStdString();
    }
    // The commands whose windows the program does not have yet.
    for (QObject* command : window.UnavailableCommands()) {
        EXPECT_FALSE(Enabled(command)) << command->objectName().toStdString();
    }
    // The action is hidden, not merely disabled.
    EXPECT_FALSE(window.DeviceManagerItem->isVisible());
}

TEST_F(MainFormTest, MenusHoldEveryItemInOrder) {
    TMainForm window;
    ASSERT_NE(window.GetController(), nullptr);
    // Captions must match exactly and in order, mnemonic ampersands and separators included.
    EXPECT_EQ(Captions(window.FilePopupMenu),
              QStringList({"Basis DB Operationen", "Erweiterte DB Operationen", "&Einstellungen", "-",
                           "Daten exportieren", "Drucker einrichten", "Vor&schau drucken", "&Drucken", "-",
                           "&Beenden"}));
    EXPECT_EQ(Captions(window.BasicDBMenu),
              QStringList({"Gruppe hinzufügen", "Gruppe löschen", "Gruppe anzeigen/bearbeiten", "-",
                           "Person hinzufügen", "Person löschen", "Person anzeigen/bearbeiten"}));
    EXPECT_EQ(Captions(window.ExtendedDBMenu),
              QStringList({"Datenbank wechseln", "Synchronisieren", "&Sicherheitskopie",
                           "Alte Paradox DB importieren", "Information"}));
    EXPECT_EQ(Captions(window.PlatformPopupMenu),
              QStringList({"&Identifikation", "&Kalibrieren", "&Allgemeine Datenerfassung",
                           "Windows Gerätemanager", "-", "Geräte bearbeiten"}));
    EXPECT_EQ(Captions(window.HelpPopupMenu), QStringList({"Hilfe &Inhalt", "Info"}));
    EXPECT_EQ(Captions(window.TestPopupMenu),
              QStringList({"Test durchführen", "Analyse", "Ergebnisse vergleichen"}));
    // The panel's height is fixed at 68 pixels.
    EXPECT_EQ(window.UpperPanel->height(), 68);
}

TEST_F(MainFormTest, EnablingRulesOverTheSelectionLevels) {
    TMainForm window;
    ASSERT_NE(window.GetController(), nullptr);
    // Every command is made available first, so only the selection level decides its state here.
    for (QObject* command : window.UnavailableCommands()) {
        window.SetCommandAvailable(command, true);
    }
    // Each entry lists commands that share one rule; enabled is indexed by the selection level
    // passed to ApplyEnablingRules.
    const struct {
        QList<QObject*> commands;
        bool enabled[4];  // at level 0, 1, 2, 3
    } rules[] = {
        {{window.AddGroupItem, window.AddGroupToolButton}, {true, true, true, true}},
        {{window.DeleteObjectItem, window.DeleteToolButton}, {false, true, true, true}},
        {{window.DeleteGroupItem, window.EditGroupItem, window.EditGroupToolButton},
         {false, true, true, true}},
        {{window.AddPersonItem, window.AddPersonToolButton}, {false, true, true, true}},
        {{window.DeletePersonItem, window.EditPersonItem, window.EditPersonToolButton},
         {false, false, true, true}},
        {{window.PerformTestItem, window.PerformTestToolButton}, {false, false, true, true}},
        {{window.AnalyseItem, window.AnalyseToolButton}, {false, false, false, true}},
        {{window.CompareItem, window.CompareToolButton}, {false, true, true, true}},
    };
    // Up and down again: every rule must also switch back.
    for (int level : {3, 0, 1, 2, 3, 2, 1, 0}) {
        // The sequence starts at 3 and then drops to 0, so each flag is seen turning off as well
        // as on; for example Analyse goes on, off, stays off through 1 and 2, on at 3, and off
        // again.
        window.ApplyEnablingRules(level);
        for (const auto& rule : rules) {
            for (QObject* command : rule.commands) {
                EXPECT_EQ(Enabled(command), rule.enabled[level])
                    << command->objectName().toStdString() << " at level " << level;
            }
        }
        // Nothing outside the rules moves with the selection.
        EXPECT_TRUE(window.ChangeDatabaseItem->isEnabled());
        // Print and export follow SetPrintExportEnabled only, so they stay off at every level.
        EXPECT_FALSE(window.PrintToolButton->isEnabled());
        EXPECT_FALSE(window.ExportDataItem->isEnabled());
    }
}

TEST_F(MainFormTest, CommandsWithoutTheirWindowStayDisabledWhateverTheSelection) {
    TMainForm window;
    ASSERT_NE(window.GetController(), nullptr);
    // Every command has its window by now; two stand in for one that would not.
    window.SetCommandAvailable(window.AnalyseToolButton, false);
    window.SetCommandAvailable(window.PerformTestToolButton, false);
    // Level 3 would enable both per the rules; an unavailable command stays off, while
    // EditPersonToolButton, still available, follows its rule.
    window.ApplyEnablingRules(3);
    EXPECT_FALSE(window.AnalyseToolButton->isEnabled());
    EXPECT_FALSE(window.PerformTestToolButton->isEnabled());
    EXPECT_TRUE(window.EditPersonToolButton->isEnabled());
    // Once the window is there the command follows the rules as they stand.
    window.SetCommandAvailable(window.AnalyseToolButton, true);
    // Making the command available applies the current level, 3, at once, without another
    // ApplyEnablingRules call.
    EXPECT_TRUE(window.AnalyseToolButton->isEnabled());
    window.ApplyEnablingRules(2);
    // At level 2 the Analyse rule is false, so the same button now goes off.
    EXPECT_FALSE(window.AnalyseToolButton->isEnabled());
}

TEST_F(MainFormTest, TheAccessoryCommandsOpenTheirWindows) {
    TMainForm window;
    ASSERT_NE(window.GetController(), nullptr);
    for (const char* name : {"IdentifyForm", "CalibrationForm", "GDAForm", "MachinesForm"}) {
        // Each accessory window is rejected as soon as it appears.
        modal.On(QString::fromLatin1(name), [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    }
    // The service windows record and write into the unit only; the database stays as it was.
    const QByteArray before = CTempFolder::Read(temp.Path() + "/db/zel.s3db");
    // The database file must exist and hold bytes, or the byte comparison at the end would prove
    // nothing.
    ASSERT_FALSE(before.isEmpty());
    for (QAction* command : {window.IdentifyItem, window.CalibrateItem, window.GeneralAcquisitionItem,
                             window.EditMachinesItem}) {
        ASSERT_TRUE(command->isEnabled()) << command->objectName().toStdString();
        // The expected order of seen below is the order of these triggers.
        command->trigger();
    }
    EXPECT_EQ(modal.seen, (QStringList{"IdentifyForm", "CalibrationForm", "GDAForm", "MachinesForm"}));
    EXPECT_EQ(modal.unexpected, 0);
    // Calibration is announced as done at the factory before its window opens.
    EXPECT_TRUE(dialogs.Saw("message", QStringLiteral("werksmäßig kalibriert")));
    // Byte-for-byte equality: opening the four windows left the database file unchanged.
    EXPECT_EQ(CTempFolder::Read(temp.Path() + "/db/zel.s3db"), before);
}

TEST_F(MainFormTest, PrintAndExportReachTheRegisteredHandlersOnlyWhileEnabled) {
    TMainForm window;
    CZelBMainCtrl* controller = window.GetController();
    ASSERT_NE(controller, nullptr);
    QStringList calls;
    // Presses all six commands, buttons before menu items and print before preview before export;
    // the expected call list below follows this order.
    const auto press = [&] {
        window.PrintToolButton->click();
        window.PrintPreviewToolButton->click();
        window.ExportDataToolButton->click();
        window.PrintItem->trigger();
        window.PrintPreviewItem->trigger();
        window.ExportDataItem->trigger();
    };
    const QList<QObject*> commands = {window.PrintItem,       window.PrintPreviewItem,
                                      window.PrintToolButton, window.PrintPreviewToolButton,
                                      window.ExportDataItem,  window.ExportDataToolButton};

    // No analysis or comparison window yet: disabled, and pressing them reaches nobody.
    press();
    for (QObject* command : commands) {
        EXPECT_FALSE(Enabled(command)) << command->objectName().toStdString();
    }
    // An analysis window becomes active.
    window.SetPrintExportEnabled(true, true);
    // The export handler gets the sender, so the list shows which of the two export commands
    // fired; the print handler gets only the preview flag.
    window.SetCommandHandlers([&](QObject* sender) { calls << "export " + sender->objectName(); },
                              [&](bool preview) { calls << (preview ? "preview" : "print"); });
    for (QObject* command : commands) {
        EXPECT_TRUE(Enabled(command)) << command->objectName().toStdString();
    }
    press();
    // Six presses give six calls: print, preview and export from the buttons, then the same three
    // from the menu items.
    EXPECT_EQ(calls, QStringList({"print", "preview", "export ExportDataToolButton", "print", "preview",
                                  "export ExportDataItem"}));

    // Print and export switch separately, also through the controller.
    window.SetPrintExportEnabled(true, false);
    EXPECT_TRUE(window.PrintPreviewToolButton->isEnabled());
    EXPECT_FALSE(window.ExportDataToolButton->isEnabled());
    // The controller forwards to the window: export goes back on and print off, as the next two
    // checks show.
    EXPECT_TRUE(controller->SetExportEnabled(true));
    EXPECT_TRUE(controller->SetPrintEnabled(false));
    EXPECT_TRUE(window.ExportDataItem->isEnabled());
    EXPECT_FALSE(window.PrintItem->isEnabled());

    // The window closes: the handlers stay, the commands are off and reach nobody.
    window.SetPrintExportEnabled(false, false);
    calls.clear();
    press();
    EXPECT_TRUE(calls.isEmpty()) << calls.join(", ").toStdString();
    for (QObject* command : commands) {
        EXPECT_FALSE(Enabled(command)) << command->objectName().toStdString();
    }
    // A change of selection leaves them alone.
    window.ApplyEnablingRules(3);
    EXPECT_FALSE(window.PrintToolButton->isEnabled());
}

TEST_F(MainFormTest, AMissingManualIsReported) {
    // The program data folder exists but is empty, so the manual is not found.
    qputenv("MYODEX_PROGRAM_DATA", (temp.Path() + "/program").toUtf8());
    MakeFolder(temp.Path() + "/program");
    TMainForm window;
    ASSERT_NE(window.GetController(), nullptr);
    window.HelpContentsItem->trigger();
    EXPECT_EQ(dialogs.Texts("message"),
              QStringList({QStringLiteral("Benutzerhandbuch \"Myodex Software.pdf\" nicht gefunden!")}));
    EXPECT_EQ(dialogs.IconOf(QStringLiteral("Benutzerhandbuch")), CaUserDialogs::EIcon::Warning);
}

TEST_F(MainFormTest, OneViewButtonDownAtATimeOrNone) {
    TMainForm window;
    ASSERT_NE(window.GetController(), nullptr);
    // The start-up puts the database view down.
    EXPECT_TRUE(window.DatabaseToolButton->isChecked());
    window.SearchToolButton->click();
    EXPECT_TRUE(window.SearchToolButton->isChecked());
    EXPECT_FALSE(window.DatabaseToolButton->isChecked());
    EXPECT_FALSE(window.ContainerToolButton->isChecked());
    window.SearchToolButton->click();
    EXPECT_FALSE(window.SearchToolButton->isChecked());
    EXPECT_FALSE(window.DatabaseToolButton->isChecked());
    window.ContainerToolButton->click();
    // Pressing another view button releases the one that was down.
    window.DatabaseToolButton->click();
    EXPECT_TRUE(window.DatabaseToolButton->isChecked());
    EXPECT_FALSE(window.ContainerToolButton->isChecked());
}

namespace {

// The tool buttons the bar shows and the entries of its overflow menu, after a resize to width.
struct CToolBarState {
    QStringList hidden;    // object names of buttons without room
    QStringList overflow;  // texts of the overflow menu's entries
    // Found by the object name QToolBar gives its extension button; stays null when none is found.
    QToolButton* extension = nullptr;
    int height = 0;  // of the tallest button's wish
};

CToolBarState ToolBarAt(TMainForm& window, int width) {
    // The start-up maximises the window, which keeps it within the (small) test screen.
    window.setWindowState(Qt::WindowNoState);
    window.show();
    // Only the width varies; the height 800 is the same for each call.
    window.resize(width, 800);
    // The toolbar lays out while events are processed; without this, visibility and sizes would
    // still show the previous width.
    QApplication::processEvents();
    CToolBarState state;
    state.extension = window.ButtonsToolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    // The extension button is a QToolButton child too; it is skipped so it neither counts as
    // hidden nor sets the height.
    for (QToolButton* button : window.ButtonsToolBar->findChildren<QToolButton*>()) {
        if (button == state.extension) {
            continue;
        }
        state.height = qMax(state.height, button->sizeHint().height());
        // A button the bar has no room for is hidden by the bar.
        if (!button->isVisible()) {
            state.hidden << button->objectName();
        }
    }
    if (state.extension && state.extension->isVisible() && state.extension->menu()) {
        // The bar fills its menu as it opens.
        Q_EMIT state.extension->menu()->aboutToShow();
        for (const QAction* entry : state.extension->menu()->actions()) {
            if (!entry->isSeparator()) {
                state.overflow << entry->text();
            }
        }
    }
    return state;
}

}  // namespace

TEST_F(MainFormTest, TheToolBarFitsAtCommonWidthsAndTheOverflowMenuReachesTheRest) {
    TMainForm window;
    ASSERT_NE(window.GetController(), nullptr);
    // At 1600 and 1280 pixels every button fits, and the bar is as tall as the tallest button's
    // size hint.
    for (int width : {1600, 1280}) {
        const CToolBarState state = ToolBarAt(window, width);
        EXPECT_TRUE(state.hidden.isEmpty()) << width << ": " << state.hidden.join(", ").toStdString();
        EXPECT_LE(state.height, window.ButtonsToolBar->height()) << width;
    }
    // Captions stand beside their images where there is room for all, else under them.
    EXPECT_EQ(window.DatabaseToolButton->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // At 2400 pixels all captions have room beside their images, so the style switches.
    EXPECT_TRUE(ToolBarAt(window, 2400).hidden.isEmpty());
    EXPECT_EQ(window.DatabaseToolButton->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    // Going back to 1280 switches the style back, so the change works both ways.
    ToolBarAt(window, 1280);
    EXPECT_EQ(window.DatabaseToolButton->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);

    // Far too narrow: the last buttons move into the menu behind "»", which offers them by name
    // and works like the buttons, disabled ones included.
    const CToolBarState narrow = ToolBarAt(window, 520);
    // At 520 pixels the bar cannot hold every button, so some must be hidden.
    ASSERT_FALSE(narrow.hidden.isEmpty());
    EXPECT_TRUE(narrow.hidden.contains("MachinesToolButton"));
    ASSERT_NE(narrow.extension, nullptr);
    EXPECT_TRUE(narrow.extension->isVisible());
    EXPECT_TRUE(narrow.overflow.contains(QStringLiteral("Test durchführen")))
        << narrow.overflow.join(", ").toStdString();
    EXPECT_TRUE(narrow.overflow.contains(QStringLiteral("Vergleichen")));
    // The Analyse entry stays disabled, since no test is selected.
    for (QAction* entry : narrow.extension->menu()->actions()) {
        if (entry->text() == QStringLiteral("Analysieren")) {
            EXPECT_FALSE(entry->isEnabled());  // no test selected
        }
    }
    // An entry works like its button, also a view button's.
    window.ContainerToolButton->hide();
    Q_EMIT narrow.extension->menu()->aboutToShow();
    QAction* container = nullptr;
    for (QAction* entry : narrow.extension->menu()->actions()) {
        if (entry->text() == QStringLiteral("Container")) {
            container = entry;
        }
    }
    ASSERT_NE(container, nullptr);
    // Triggering the entry acts like clicking the view button: the button goes down, the database
    // button is released, and the entry itself shows as checked.
    container->trigger();
    EXPECT_TRUE(window.ContainerToolButton->isChecked());
    EXPECT_FALSE(window.DatabaseToolButton->isChecked());
    EXPECT_TRUE(container->isChecked());
}

TEST_F(MainFormTest, PrinterSetUpConfiguresThePrinterThatPrintingUses) {
    TMainForm window;
    ASSERT_NE(window.GetController(), nullptr);
    QList<QPrinter*> shown;
    for (int i = 0; i < 2; ++i) {
        // Registered twice, once for each of the two openings below.
        modal.On("PageSetupDialog", [&](QWidget* w) {
            auto* dialog = qobject_cast<QPageSetupDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            shown << dialog->printer();
            dialog->reject();
        });
    }
    // Landscape is set before the dialogs; after two rejected dialogs it must still be landscape.
    window.Printer().setPageOrientation(QPageLayout::Landscape);
    window.PrinterSetupItem->trigger();
    window.PrinterSetupItem->trigger();
    ASSERT_EQ(shown.size(), 2);
    // Both dialogs show the same object that Printer returns, so page setup changes the printer
    // used for printing.
    EXPECT_EQ(shown[0], &window.Printer());
    EXPECT_EQ(shown[1], &window.Printer());
    EXPECT_EQ(window.Printer().pageLayout().orientation(), QPageLayout::Landscape);
}

TEST_F(MainFormTest, AboutWindowShowsTheVersion) {
    TMainForm window;
    ASSERT_NE(window.GetController(), nullptr);
    QString version, link;
    // Reads the labels while the window is open, then closes it through its own button.
    modal.On("AboutForm", [&](QWidget* w) {
        version = w->findChild<QLabel*>("VersionLabel")->text();
        link = w->findChild<QLabel*>("LinkLabel")->text();
        EXPECT_EQ(w->windowTitle(), "Info");
        w->findChild<QPushButton*>("CloseButton")->click();
    });
    window.AboutItem->trigger();
    EXPECT_EQ(modal.seen, QStringList({"AboutForm"}));
    EXPECT_EQ(version, "3.0.12.0");
    // The link label must contain the address returned by WebAddress.
    EXPECT_TRUE(link.contains(TAboutForm::WebAddress()));
    EXPECT_FALSE(TAboutForm::BuildTimeText().isEmpty());
}

// Checks the static layout of the status panel with a fixed 12-pixel font. Each item holds an
// image index or a text with its rectangle; the group picture uses index 2, the person picture 4
// or 3 depending on the flag, and the time picture 5.
TEST(StatusPanelTest, SelectionPartsFollowEachOtherAndAreCut) {
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    const QRect panel(0, 0, 400, 20);
    const QString shortGroup = QStringLiteral("Team");
    const QString longGroup = QString(60, QLatin1Char('W'));
    const QString person = QStringLiteral("Muster Eva");
    const QString time = QStringLiteral("03.05.2024 9:07:30");

    // Group only: its picture at x = 2, its name from x = 18, one pixel inside the panel.
    auto items = TMainForm::LayoutSelectionPanel(metrics, panel, &shortGroup, nullptr, true, nullptr);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].image, 2);
    EXPECT_EQ(items[0].rect.left(), 3);
    EXPECT_EQ(items[1].rect.left(), 19);
    // The short name is not cut, so its width equals its text advance.
    EXPECT_EQ(items[1].rect.width(), metrics.horizontalAdvance(shortGroup));
    EXPECT_EQ(items[1].text, shortGroup);

    // A long group name is cut at 200 pixels; the person still starts after the cut name.
    items = TMainForm::LayoutSelectionPanel(metrics, panel, &longGroup, &person, false, &time);
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items[1].rect.width(), 200);
    EXPECT_TRUE(items[1].text.endsWith(QChar(0x2026))) << items[1].text.toStdString();
    EXPECT_EQ(items[2].image, 4);  // not "M"
    // The person picture follows the cut name: 19 + 200 = 219, and the name 16 pixels later at
    // 235.
    EXPECT_EQ(items[2].rect.left(), 19 + 200);
    EXPECT_EQ(items[3].rect.left(), 19 + 200 + 16);
    EXPECT_EQ(items[3].text, person);
    EXPECT_EQ(items[4].image, 5);
    EXPECT_EQ(items[4].rect.left(), items[3].rect.right() + 1);
    EXPECT_EQ(items[5].rect.left(), items[4].rect.left() + 16);
    // The time text must end at least one pixel inside the panel's right edge, at most 398 for a
    // 400-wide panel.
    EXPECT_LE(items[5].rect.right(), panel.right() - 1);

    // Without a group nothing is drawn, even with a person.
    EXPECT_TRUE(TMainForm::LayoutSelectionPanel(metrics, panel, nullptr, &person, true, nullptr).isEmpty());
    // Too little room after the person's picture: the picture, but no name.
    items = TMainForm::LayoutSelectionPanel(metrics, QRect(0, 0, 225, 20), &longGroup, &person, true, &time);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[2].image, 3);
}

TEST_F(MainFormTest, TheDockedBrowsersSelectionDrivesCommandsAndStatusBar) {
    TMainForm window;
    CZelBMainCtrl* controller = window.GetController();
    ASSERT_NE(controller, nullptr);
    CZelBDBBrowserCtrl* browser = controller->GetBrowserCtrl();
    ASSERT_NE(browser, nullptr);
    ASSERT_NE(browser->GetForm(), nullptr);
    // The browser's form is placed in the window's central widget.
    EXPECT_EQ(browser->GetForm()->parentWidget(), window.centralWidget());
    EXPECT_FALSE(browser->GetForm()->isHidden());

    CZelGroup group;
    group.SetName(QStringLiteral("Läufer"));
    // Adds a group and a person to it through the data manager; RebuildTree(-1) then shows both in
    // the tree.
    CZelGroup* stored = controller->GetDataManager()->AddGroup(group);
    ASSERT_NE(stored, nullptr);
    CZelPerson person(stored);
    person.SetLastName(QStringLiteral("Muster"));
    person.SetFirstName(QStringLiteral("Eva"));
    person.SetSex(QStringLiteral("F"));
    ASSERT_TRUE(controller->GetDataManager()->AddPerson(person));
    browser->RebuildTree(-1);
    auto* tree = browser->GetForm()->findChild<QTreeWidget*>("DBTree");
    ASSERT_NE(tree, nullptr);

    // Each case names a tree node, the selection level it gives, and the group and person names
    // the controller must report, null meaning none.
    const struct {
        const char* node;
        int level;
        const char* group;
        const char* person;
    } cases[] = {
        {"Läufer", 1, "Läufer", nullptr},
        {"Muster Eva", 2, "Läufer", "Muster Eva"},
        {"ZelDB30", 0, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        const auto nodes =
            tree->findItems(QString::fromUtf8(c.node), Qt::MatchExactly | Qt::MatchRecursive, 0);
        ASSERT_EQ(nodes.size(), 1);
        // Making the node current is enough to set the controller's level and the command states
        // checked below.
        tree->setCurrentItem(nodes[0]);
        EXPECT_EQ(controller->GetSelectionLevel(), c.level);
        EXPECT_EQ(window.EditGroupToolButton->isEnabled(), c.level > 0);
        EXPECT_EQ(window.EditPersonToolButton->isEnabled(), c.level > 1);
        QString text;
        // Each getter returns whether something is selected and writes the name into text; text is
        // cleared between calls so an earlier name cannot pass the next check.
        EXPECT_EQ(controller->GetSelectedGroupName(text), c.group != nullptr);
        EXPECT_EQ(text, QString::fromUtf8(c.group ? c.group : ""));
        text.clear();
        EXPECT_EQ(controller->GetSelectedPersonName(text), c.person != nullptr);
        EXPECT_EQ(text, QString::fromUtf8(c.person ? c.person : ""));
        // None of the nodes selects a test.
        EXPECT_FALSE(controller->GetSelectedTestTime(text));
        // The status bar paints whatever is selected.
        EXPECT_FALSE(window.MainStatusBar->findChild<QWidget*>("StatusPanel1")->grab().isNull());
    }

    // "Information" goes through the browser to the information window.
    modal.On("DBInfoForm", [](QWidget* w) { w->findChild<QPushButton*>("OKButton")->click(); });
    window.DatabaseInfoItem->trigger();
    EXPECT_EQ(modal.seen, QStringList({"DBInfoForm"}));
    EXPECT_EQ(modal.unexpected, 0);
}
