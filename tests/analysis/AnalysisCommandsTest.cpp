/*
 * Drives the main window against a database in a temporary folder: the Settings.ini written in
 * SetUp points the database path there. The fixture adds one person with two tests on one machine,
 * one with a performance and one without, and then presses the compare command. The test checks
 * the messages from the scripted dialogs, which windows are open at top level, and which toolbar
 * buttons are enabled as the comparison is activated and closed. It also covers analysing from the
 * comparison after its test has been deleted.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QTreeWidget>

#include "analysis/ui/FAnalyzeForm.h"
#include "analysis/ui/FComparisonForm.h"
#include "app/CZelBMainCtrl.h"
#include "app/FMainForm.h"
#include "browser/CZelBDBBrowserCtrl.h"
#include "data/CZelBDataManager.h"
#include "records/CZelGroup.h"
#include "support/SettingsFixture.h"

namespace {

// Finds open windows by scanning the top-level widgets; qobject_cast needs Window's meta-object to
// match.
template <typename Window>
QList<Window*> OpenWindows() {
    QList<Window*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget)) {
            windows << window;
        }
    }
    return windows;
}

// Collects the texts of all messages the scripted dialogs have recorded, in the order they were
// shown.
QStringList Messages(const CScriptedUserDialogs& dialogs) {
    QStringList texts;
    for (const auto& entry : dialogs.log) {
        texts << entry.text;
    }
    return texts;
}

// The program's main window on a database of its own with one person, Eva Muster, who has one test
// with a performance and one whose performances are missing.
class AnalysisCommandsTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        MakeFolder(CommonSettings());
        MakeFolder(temp.Path() + "/db");
        // The database path points at a file inside the temporary folder, so the window never
        // opens a real database.
        temp.Write("public/ZEL Labs/Myodex/Settings.ini",
                   "[Database]\nOptional Path=" + (temp.Path() + "/db/zel.s3db").toUtf8() + "\n");
    }

    // Selects the person in the browser's tree.
    void SelectPerson(TMainForm& window) {
        CZelBDBBrowserCtrl* browser = window.GetController()->GetBrowserCtrl();
        // The tree is rebuilt so it shows the persons and tests added after the window was built.
        browser->RebuildTree(-1);
        auto* tree = browser->GetForm()->findChild<QTreeWidget*>("DBTree");
        const auto nodes =
            tree->findItems(QStringLiteral("Muster Eva"), Qt::MatchExactly | Qt::MatchRecursive, 0);
        ASSERT_EQ(nodes.size(), 1);
        tree->setCurrentItem(nodes[0]);
        ASSERT_EQ(window.GetController()->GetSelectionLevel(), 2);
    }

    CZelPerson* AddPerson(CZelBDataManager& data) {
        CZelGroup group;
        group.SetName(QStringLiteral("Läufer"));
        CZelGroup* stored = data.AddGroup(group);
        CZelPerson person(stored);
        person.SetLastName(QStringLiteral("Muster"));
        person.SetFirstName(QStringLiteral("Eva"));
        EXPECT_TRUE(data.AddPerson(person));
        // Returns the copy stored in the group's person list, not the local person, so later tests
        // attach to the stored record.
        return &stored->GetPersons().back();
    }

    CZelTest* AddTest(CZelBDataManager& data, CZelPerson* person, CZelMachine* machine,
                      bool withPerformance) {
        CZelTest test(person);
        test.SetName(withPerformance ? QStringLiteral("Kraft") : QStringLiteral("Leer"));
        // Each test gets its own name and creation value, so the two tests stay distinct.
        test.SetCreated(withPerformance ? 45000.5 : 45001.5);
        test.SetMachine(machine, machine->ID);
        if (withPerformance) {
            CZelPerformance performance(&test);
            CZelMovement* movement = machine->FirstMovement();
            performance.SetMovement(movement, movement->ID);
            performance.SetExecuteNumber(0);
            performance.SetResult(42.0);
            performance.SetData({0.0, 20.0, 42.0});
            test.AddPerformance(performance);
        }
        return data.AddTest(test);
    }
};

TEST_F(AnalysisCommandsTest, CompareAndAnalyseFromTheMainWindow) {
    TMainForm window;
    CZelBMainCtrl* controller = window.GetController();
    ASSERT_NE(controller, nullptr);
    CZelBDataManager& data = *controller->GetDataManager();
    CZelPerson* eva = AddPerson(data);
    SelectPerson(window);

    // Nothing stored for the person yet.
    window.CompareToolButton->click();
    EXPECT_EQ(Messages(dialogs), QStringList({"Nichts zu vergleichen!"}));
    EXPECT_TRUE(OpenWindows<TComparisonForm>().isEmpty());

    CZelMachine machine;
    machine.MachineName = QStringLiteral("Beinpresse");
    CZelMovement movement;
    movement.MovementName = QStringLiteral("Strecken");
    machine.AppendMovement(movement);
    CZelMachine* press = data.AddMachine(machine);
    ASSERT_NE(press, nullptr);
    CZelTest* kraft = AddTest(data, eva, press, true);
    CZelTest* empty = AddTest(data, eva, press, false);
    ASSERT_TRUE(kraft && empty);
    const int kraftId = kraft->GetID();
    // This is selected again so the rebuilt tree includes the two new tests.
    SelectPerson(window);

    // Only the test with a performance is compared.
    window.CompareToolButton->click();
    ASSERT_EQ(OpenWindows<TComparisonForm>().size(), 1);
    QPointer<TComparisonForm> comparison = OpenWindows<TComparisonForm>().front();
    EXPECT_EQ(comparison->OriginLabel->text(), "Eva Muster");
    EXPECT_EQ(comparison->CountLabel->text(), "1");
    // FormActivate is called directly because a test window is not activated by a window system;
    // the export and print checks depend on it.
    comparison->FormActivate();
    EXPECT_TRUE(window.ExportDataToolButton->isEnabled());
    EXPECT_TRUE(window.PrintToolButton->isEnabled());

    // The test without performances cannot be analysed.
    controller->AnalyseTest(empty);
    EXPECT_EQ(Messages(dialogs).back(), "Die Testdaten sind beschädigt!");
    EXPECT_TRUE(OpenWindows<TAnalyzeForm>().isEmpty());

    // The comparison's link finds the test by its ID; once the test is deleted, it says so.
    comparison->ComparisonChartClickSeries(0);
    comparison->AnalyzeLabelClick();
    ASSERT_EQ(OpenWindows<TAnalyzeForm>().size(), 1);
    EXPECT_EQ(OpenWindows<TAnalyzeForm>().front()->Test().ID, kraftId);
    ASSERT_TRUE(data.DeleteTest(*kraft));
    comparison->AnalyzeLabelClick();
    EXPECT_EQ(Messages(dialogs).back(), "Der Test ist nicht mehr in der Datenbank vorhanden!");
    // After the failed lookup, the count stays at one analysis window: no second window was
    // opened.
    EXPECT_EQ(OpenWindows<TAnalyzeForm>().size(), 1);

    // Closing the comparison withdraws the commands; the open analysis goes with the main window.
    comparison->close();
    // Deferred deletions are processed at once, so the QPointer shows whether closing destroyed
    // the comparison.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(comparison.isNull());
    EXPECT_FALSE(window.ExportDataToolButton->isEnabled());
    EXPECT_FALSE(window.PrintToolButton->isEnabled());
}

}  // namespace
