/*
 * Tests the browser's result export on a SQLite file in a temporary folder. SetUp writes a machine
 * with two movements, a group of two persons and three tests through one data manager, closes it,
 * then opens a second manager, settings control and browser on the same file and rebuilds the
 * tree. The tests see only what was read back. Each test scripts the save answer, exports a group
 * or a person directly or through the popup menu, and reads the file back with Lines.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTreeWidget>
#include "ExportFixture.h"

#include "browser/CZelBDBBrowserCtrl.h"
#include "browser/FBaseDBBrowserForm.h"
#include "data/CZelBDataManager.h"
#include "db/CSqlStatement.h"
#include "db/CZelDatabase_SQLite.h"
#include "settings/CZelBSettingsCtrl.h"
#include "settings/CZelSettings.h"
#include "support/CScriptedUserDialogs.h"
#include "support/CTempFolder.h"

namespace {

// "Alle Ergebnisse exportieren" of the browser on a database file: a group of two persons whose
// three tests (five performances) were stored and read back without their curves, as after a start.
class ExportBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.UseForProgramFolders();
        ZelSettings().Reset();
        ZelSettings().SetUnits(true);
        {
            CZelBDataManager writer(Open());
            CZelMachine machine;
            machine.MachineName = QStringLiteral("Beinpresse");
            machine.AppendMovement(CExportFixture::Movement(-1, QStringLiteral("Extension links")));
            machine.AppendMovement(CExportFixture::Movement(-1, QStringLiteral("Extension rechts")));
            // AddMachine returns the stored machine. Its movements and ID, not the local copy's,
            // are used for the performances below.
            CZelMachine* stored = writer.AddMachine(machine);
            ASSERT_NE(stored, nullptr);
            CZelGroup group;
            group.SetName(QStringLiteral("Reha Nord"));
            CZelGroup* team = writer.AddGroup(group);
            ASSERT_NE(team, nullptr);
            // Müller is added first and Weiß second. The tests reach them through front() and
            // back() of GetPersons.
            for (const char* last : {"Müller", "Weiß"}) {
                CZelPerson person(team);
                person.SetLastName(QString::fromUtf8(last));
                person.SetFirstName(QStringLiteral("A"));
                ASSERT_TRUE(writer.AddPerson(person));
            }
            CZelMovement* left = stored->FirstMovement();
            CZelMovement* right = stored->NextMovement();
            // Builds one test per call, with one performance per (movement, result) pair. Each
            // performance gets two samples, 0 and the result, and the name is "T" plus the number
            // of pairs.
            const auto add = [&](CZelPerson& person, std::vector<std::pair<CZelMovement*, double>> results) {
                CZelTest test(&person);
                test.SetName(QStringLiteral("T%1").arg(results.size()));
                test.SetMachine(stored, stored->ID);
                for (const auto& [movement, result] : results) {
                    CZelPerformance performance(&test);
                    performance.SetMovement(movement, movement->ID);
                    performance.SetResult(result);
                    performance.SetData({0.0, result});
                    test.AddPerformance(performance);
                }
                ASSERT_NE(writer.AddTest(test), nullptr);
            };
            // Müller gets two tests with three and one performances, Weiß one with one: five
            // performances, hence five data lines in a group export.
            add(team->GetPersons().front(), {{left, 40.0}, {left, 42.0}, {right, 30.0}});
            add(team->GetPersons().front(), {{right, 31.0}});
            add(team->GetPersons().back(), {{left, 50.0}});
        }
        manager = std::make_unique<CZelBDataManager>(Open());
        settings = std::make_unique<CZelBSettingsCtrl>(QStringLiteral("Settings.ini"));
        browser = std::make_unique<CZelBDBBrowserCtrl>(*manager, *settings);
        browser->RebuildTree(-1);
    }
    void TearDown() override {
        browser.reset();
        settings.reset();
        manager.reset();
        ZelSettings().Reset();
    }
    // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
    // void.
    std::unique_ptr<CZelDatabase_SQLite> Open() {
        auto connection = std::make_unique<CZelDatabase_SQLite>(QStringLiteral("Zel Database v.3.0"));
        EXPECT_TRUE(connection->Open(folder.File("zel.s3db")));
        return connection;
    }
    CZelGroup& Group() { return *manager->FirstGroup(); }
    QStringList Lines(const QString& path) {
        QStringList lines = CExportFixture::Exported(path).split(QLatin1Char('\n'));
        lines.removeAll(QString());
        return lines;
    }
    // Walks every test of every person of the group with the manager's First/Next iteration.
    // Returns true as soon as one test still holds performances in memory.
    bool AnyCurveInMemory() {
        for (CZelPerson& person : Group().GetPersons()) {
            for (CZelTest* t = manager->FirstTestOfPerson(&person); t; t = manager->NextTestOfPerson()) {
                if (!t->GetPerformances().empty()) {
                    return true;
                }
            }
        }
        return false;
    }

    CTempFolder folder;
    std::unique_ptr<CZelBDataManager> manager;
    std::unique_ptr<CZelBSettingsCtrl> settings;
    std::unique_ptr<CZelBDBBrowserCtrl> browser;
};

TEST_F(ExportBrowserTest, AGroupExportsEveryPerformanceOfEveryTestAndLeavesTheCurvesOnDisk) {
    CScriptedUserDialogs dialogs;
    dialogs.fileAnswers = {folder.File(QStringLiteral("gruppe"))};
    browser->ExportGroupResults(&Group());
    const QStringList lines = Lines(folder.File(QStringLiteral("gruppe.xls")));
    ASSERT_EQ(lines.size(), 1 + 5) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("1\tA Müller\tReha Nord\t")));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("2\tA Müller\t")));
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("3\tA Weiß\t")));
    EXPECT_TRUE(lines[5].contains(QStringLiteral("\tExtension links\t50,00\t")));
    EXPECT_FALSE(AnyCurveInMemory());
    EXPECT_EQ(dialogs.unexpected, 0);
}

// The performance table is dropped after the browser was filled, so reading the person's tests
// fails. The one message carries SQLite's own error text, and no file is written.
TEST_F(ExportBrowserTest, APersonWhoseTestsCannotBeReadGetsTheReasonAndNoFile) {
    // Another program has taken the curves out of the file since the browser was filled.
    ASSERT_TRUE(CSqlStatement::ExecuteScript(manager->GetDatabase().GetHandle(),
                                             QStringLiteral("DROP TABLE MyodexTestPerformances;")));
    CScriptedUserDialogs dialogs;
    dialogs.fileAnswers = {folder.File(QStringLiteral("person.xls"))};
    browser->ExportPersonResults(&Group().GetPersons().front());
    const QStringList messages = dialogs.Texts(QStringLiteral("message"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Fehler beim Exportieren!\n")))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("no such table: MyodexTestPerformances")))
        << messages[0].toStdString();
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("person.xls"))));
    EXPECT_EQ(dialogs.unexpected, 0);
}

TEST_F(ExportBrowserTest, WithTheBestResultsSettingAPersonExportsOneLinePerRun) {
    ZelSettings().SetExportBestResults(true);
    CScriptedUserDialogs dialogs;
    dialogs.fileAnswers = {folder.File(QStringLiteral("person.xls"))};
    browser->ExportPersonResults(&Group().GetPersons().front());
    const QStringList lines = Lines(folder.File(QStringLiteral("person.xls")));
    ASSERT_EQ(lines.size(), 1 + 3);
    EXPECT_TRUE(lines[1].contains(QStringLiteral("\tExtension links\t42,00\t")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("\tExtension rechts\t30,00\t")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("2\t")));
}

// The action is found by object name and must be enabled with the group row current. Triggering it
// writes the same five lines as a direct group export.
TEST_F(ExportBrowserTest, TheGroupsPopupMenuOffersTheExport) {
    TBaseDBBrowserForm& form = browser->BrowserForm();
    QTreeWidgetItem* row = form.ContentsTree->topLevelItem(0);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->text(0), QStringLiteral("Reha Nord"));
    form.ContentsTree->setCurrentItem(row);
    QAction* item = form.GroupPopupMenu->findChild<QAction*>(QStringLiteral("ExportResultsItem"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    CScriptedUserDialogs dialogs;
    dialogs.fileAnswers = {folder.File(QStringLiteral("aus-dem-menue.xls"))};
    item->trigger();
    EXPECT_EQ(Lines(folder.File(QStringLiteral("aus-dem-menue.xls"))).size(), 1 + 5);
}

}  // namespace
