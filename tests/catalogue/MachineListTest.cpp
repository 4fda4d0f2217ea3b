/*
 * Checks the machine catalogue screens and the float text used for machine parameters. The fixture
 * redirects the program folders and the program data variable into a temporary folder, and
 * extracts the template database there. It opens a fresh SQLite file and fills it with the
 * delivered catalogue. Then it stores one group with one person. The tests drive
 * `CMachineListCtrl` directly or through the `TMachinesForm` window. They check the result both in
 * the manager's memory and with raw SQL on the same handle. `CScriptedUserDialogs` records every
 * box and answers the questions the tests script.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <cstring>

#include "catalogue/CCataloguePictures.h"
#include "catalogue/CMachineListCtrl.h"
#include "catalogue/CParameterText.h"
#include "catalogue/ui/CPicturePanel.h"
#include "catalogue/ui/FZelMachines.h"
#include "data/CZelBDataManager.h"
#include "data/CZelStandardData.h"
#include "db/CSqlStatement.h"
#include "db/CZelDatabase_SQLite.h"
#include "records/CTemplateDatabase.h"
#include "records/CZelGroup.h"
#include "records/CZelPerson.h"
#include "support/CScriptedUserDialogs.h"
#include "support/CTempFolder.h"

namespace {

// A database with the delivered catalogue (every machine switched off), one person, and the pictures
// folder of a program data folder of its own.
class MachineListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The variable is set before the template is extracted and before any picture lookup, so
        // both use the program data folder inside the temporary folder.
        folder.UseForProgramFolders();
        qputenv("MYODEX_PROGRAM_DATA", (folder.Path() + "/program").toUtf8());
        ASSERT_TRUE(CTemplateDatabase::ExtractTemplateDatabase());
        auto connection = std::make_unique<CZelDatabase_SQLite>(QStringLiteral("Zel Database v.3.0"));
        ASSERT_TRUE(connection->Open(folder.File("zel.s3db")));
        manager = std::make_unique<CZelBDataManager>(std::move(connection));
        // The file starts empty, so this fills the catalogue from the template; other tests expect
        // 17 machines from it, all switched off. A null progress object is passed because no
        // progress is watched here.
        ASSERT_TRUE(CZelStandardData::Update(*manager, CTemplateDatabase::FilePath(), nullptr));
        CZelGroup group;
        group.SetName(QStringLiteral("Adler"));
        // `AddGroup` returns the manager's stored group, or null on failure. The person must be
        // built on that stored group, not on the local `group`.
        CZelGroup* stored = manager->AddGroup(group);
        ASSERT_NE(stored, nullptr);
        CZelPerson person(stored);
        person.SetLastName(QStringLiteral("Berg"));
        person.SetSex(QStringLiteral("W"));
        ASSERT_TRUE(manager->AddPerson(person));
        // Points at the manager's stored copy of the person, the last one in the group's list,
        // rather than at the local object that goes out of scope.
        person_ = &stored->GetPersons().back();
    }
    void TearDown() override {
        // The manager, and with it the database connection, is released before the environment is
        // restored.
        manager.reset();
        qunsetenv("MYODEX_PROGRAM_DATA");
    }

    // Stores a test of the person on the machine ID (which the catalogue may lack).
    void AddTestOn(int machineId) {
        CZelTest test(person_);
        test.SetName(QStringLiteral("Maximalkraft"));
        test.SetCreated(45000.5);
        // For an unknown ID, `FindMachine` yields whatever the manager has for it while the raw ID
        // is still stored. This lets a test reference a machine that is not in the catalogue.
        test.SetMachine(manager->FindMachine(machineId), machineId);
        // An `ASSERT` inside a void helper only leaves this helper; the calling test goes on
        // running.
        ASSERT_NE(manager->AddTest(test), nullptr);
    }
    QString Value(const QString& sql) {
        CSqlStatement query(manager->GetDatabase().GetHandle(), sql);
        return query.Step() == CSqlStatement::StepResult::Row ? query.ColumnText(0)
                                                              : QStringLiteral("<none>");
    }
    // The name must be in the catalogue, since the result is dereferenced unchecked.
    int IdOf(const QString& name) { return manager->FindMachineByName(name)->ID; }
    static QStringList Models(const QTreeWidget& tree) {
        QStringList models;
        for (int i = 0; i < tree.topLevelItemCount(); ++i) {
            models << tree.topLevelItem(i)->text(CMachineListCtrl::ColumnModel);
        }
        return models;
    }
    static QTreeWidgetItem* Node(QTreeWidget& tree, const QString& name) {
        for (int i = 0; i < tree.topLevelItemCount(); ++i) {
            if (tree.topLevelItem(i)->text(0) == name) {
                return tree.topLevelItem(i);
            }
        }
        // Records a non-fatal failure so a missing node names itself, then returns null.
        ADD_FAILURE() << "no machine " << name.toStdString();
        return nullptr;
    }

    CTempFolder folder;
    CScriptedUserDialogs dialogs;
    std::unique_ptr<CZelBDataManager> manager;
    CZelPerson* person_ = nullptr;
};

TEST(ParameterText, ReadsBackAsTheSameFloat) {
    struct Case {
        float value;
        const char* shown;
    };
    // Each case pairs a float with its expected text. Whole values show two decimals ("2.00",
    // "0.10"), and more digits appear only when the value needs them ("1.115", "123.456").
    for (const Case& c : {Case{1.96f, "1.96"}, Case{1.115f, "1.115"}, Case{2.0f, "2.00"}, Case{0.0f, "0.00"},
                          Case{5.39f, "5.39"}, Case{0.1f, "0.10"}, Case{123.456f, "123.456"}}) {
        SCOPED_TRACE(c.shown);
        const QString text = CParameterText::Format(c.value);
        EXPECT_EQ(text, QString::fromLatin1(c.shown));
        float read = -1.0f;
        ASSERT_TRUE(CParameterText::Parse(text, read));
        // `memcmp` compares the bit patterns, so the text must parse back to exactly the same
        // float and not merely to a nearby one.
        EXPECT_EQ(std::memcmp(&read, &c.value, sizeof read), 0);
    }
}

TEST(ParameterText, ReadsPointAndCommaAndRefusesTheRest) {
    float comma = 0.0f;
    float point = 0.0f;
    ASSERT_TRUE(CParameterText::Parse(QStringLiteral("1,96"), comma));
    ASSERT_TRUE(CParameterText::Parse(QStringLiteral("1.96"), point));
    EXPECT_EQ(comma, point);
    // 1.96 has no exact float. Its nearest float, widened to double, is 1.9600000381469727, and
    // both separators must reach that value.
    EXPECT_EQ(double(comma), 1.9600000381469727);
    for (const char* refused :
         {"abc", "", " ", ".", "1.2.3", "1,2,3", "-1", "1e5", "1x", "nan", "inf", "1e99"}) {
        SCOPED_TRACE(refused);
        float value = 7.0f;
        EXPECT_FALSE(CParameterText::Parse(QString::fromLatin1(refused), value));
        EXPECT_EQ(value, 7.0f);
    }
}

TEST_F(MachineListTest, OpensSortedByModelSaysNoMachineIsActiveAndLeavesPlaceholdersOut) {
    // Machine 999 is kept only in memory, so the tree must still show just the 17 catalogue
    // machines.
    AddTestOn(999);  // a machine the catalogue lacks stands in for it in memory only
    ASSERT_TRUE(manager->OpenCatalogueAndTests());
    ASSERT_NE(manager->FindMachine(999), nullptr);
    TMachinesForm form(nullptr, *manager, dialogs, false);
    form.ShowStartMessage();
    // Every delivered machine is switched off, so the start message is the no-active one and
    // nothing else.
    EXPECT_EQ(dialogs.Texts("message"), QStringList{CMachineListCtrl::NoActiveMessage()});
    EXPECT_EQ(form.MachineTree->topLevelItemCount(), 17);

    QStringList sorted = Models(*form.MachineTree);
    EXPECT_EQ(sorted.first(), QStringLiteral("7020"));
    EXPECT_EQ(sorted.last(), QStringLiteral("8410"));
    QStringList ascending = sorted;
    std::sort(ascending.begin(), ascending.end());
    EXPECT_EQ(sorted, ascending);
    // The same column again reverses the order.
    form.MachineTree->header()->sectionClicked(CMachineListCtrl::ColumnModel);
    QStringList reversed = Models(*form.MachineTree);
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(reversed, sorted);
    // The first node is selected and fills the fields on the right.
    form.FocusNode(IdOf(QStringLiteral("Leg Press")));
    EXPECT_EQ(form.NameEdit->text(), QStringLiteral("Leg Press"));
    // The current row's parameter column shows the parameter through the same formatting, here
    // "5.39".
    EXPECT_EQ(form.MachineTree->currentItem()->text(CMachineListCtrl::ColumnParameter),
              QStringLiteral("5.39"));
    EXPECT_EQ(form.MachineTree->currentItem()->childCount(), 2);
}

TEST_F(MachineListTest, TestsColumnAndSortingByIt) {
    AddTestOn(IdOf(QStringLiteral("Twist")));
    AddTestOn(IdOf(QStringLiteral("Abdomen")));
    CMachineListCtrl list(*manager, dialogs);
    // One click on the tests column puts machines that have tests first and orders each part by
    // name. A second click reverses the whole list, which moves those two to the end.
    list.HeaderClick(CMachineListCtrl::ColumnTests);
    ASSERT_GE(list.Rows().size(), 3);
    // Machines with tests first, then by name.
    EXPECT_EQ(list.Rows()[0].Name, QStringLiteral("Abdomen"));
    EXPECT_EQ(list.Rows()[1].Name, QStringLiteral("Twist"));
    EXPECT_FALSE(list.Rows()[2].HasTests);
    list.HeaderClick(CMachineListCtrl::ColumnTests);
    EXPECT_EQ(list.Rows().last().Name, QStringLiteral("Abdomen"));
    EXPECT_EQ(list.Rows()[list.Rows().size() - 2].Name, QStringLiteral("Twist"));
}

TEST_F(MachineListTest, TickStoresActiveAndKeepsTheLeverArms) {
    const int id = IdOf(QStringLiteral("Leg Extension/Curl"));
    // The lever arms of the machine are captured as one "ID:Name:Length" string, so any change to
    // them shows up as a different string after the tick.
    const QString armsBefore =
        Value(QStringLiteral(
                  "SELECT group_concat(ID || ':' || Name || ':' || Length, ',') FROM MyodexLeverArms WHERE "
                  "MachineID = %1 ORDER BY ID")
                  .arg(id));
    TMachinesForm form(nullptr, *manager, dialogs, false);
    // Changing the check state writes at once, in both the file and the manager's machine.
    Node(*form.MachineTree, QStringLiteral("Leg Extension/Curl"))->setCheckState(0, Qt::Checked);
    EXPECT_EQ(Value(QStringLiteral("SELECT Active FROM MyodexMachines WHERE ID = %1").arg(id)), "1");
    EXPECT_TRUE(manager->FindMachine(id)->Active);
    EXPECT_EQ(Value(QStringLiteral("SELECT group_concat(ID || ':' || Name || ':' || Length, ',') FROM "
                                   "MyodexLeverArms WHERE MachineID = %1 ORDER BY ID")
                        .arg(id)),
              armsBefore);
    EXPECT_EQ(manager->FindMachine(id)->LeverArmCount(), 4);

    // A write the database refuses puts the tick back and says why.
    ASSERT_TRUE(CSqlStatement(manager->GetDatabase().GetHandle(), "DROP TABLE MyodexLeverArms").Execute());
    QTreeWidgetItem* twist = Node(*form.MachineTree, QStringLiteral("Twist"));
    twist->setCheckState(0, Qt::Checked);
    // After a failed write the check state is set back, so the tree keeps matching the database.
    EXPECT_EQ(twist->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(manager->FindMachineByName(QStringLiteral("Twist"))->Active);
    EXPECT_FALSE(dialogs.log.empty());
    // The text may come through either the message or the error channel; only the table name is
    // required.
    EXPECT_TRUE(dialogs.Saw("message", QStringLiteral("MyodexLeverArms")) ||
                dialogs.Saw("error", QStringLiteral("MyodexLeverArms")));
}

TEST_F(MachineListTest, DeletingWhatHasTestsIsRefusedAndChangesNoRow) {
    const int id = IdOf(QStringLiteral("Leg Press"));
    AddTestOn(id);
    // Counts of machines, movements and lever arms are joined as "m/v/l", so one string comparison
    // covers all three tables.
    const QString before =
        Value(QStringLiteral("SELECT (SELECT COUNT(*) FROM MyodexMachines) || '/' || (SELECT "
                             "COUNT(*) FROM MyodexMovements) || '/' || (SELECT COUNT(*) FROM "
                             "MyodexLeverArms)"));
    CMachineListCtrl list(*manager, dialogs);
    const int movementId = list.Row(id)->Movements.first().ID;
    // The refusal comes before any confirmation: no question is asked, and a refusal message is
    // recorded for each call.
    EXPECT_FALSE(list.DeleteMachine(id));
    EXPECT_FALSE(list.DeleteMovement(id, movementId));
    EXPECT_EQ(
        dialogs.Texts("message"),
        (QStringList{
            QStringLiteral("Ein Gerät, das Tests in der Datenbank aufweist, kann nicht entfernt werden!"),
            QStringLiteral("Ein Bewegungsablauf, der Tests in der Datenbank aufweist, kann nicht "
                           "entfernt werden!")}));
    EXPECT_TRUE(dialogs.Texts("question").isEmpty());
    EXPECT_EQ(
        Value(QStringLiteral("SELECT (SELECT COUNT(*) FROM MyodexMachines) || '/' || (SELECT COUNT(*) FROM "
                             "MyodexMovements) || '/' || (SELECT COUNT(*) FROM MyodexLeverArms)")),
        before);
    // The machine row still lists both movements after the refused deletions.
    EXPECT_EQ(list.Row(id)->Movements.size(), 2);
}

TEST_F(MachineListTest, AddEditAndDeleteWithoutTests) {
    CMachineListCtrl list(*manager, dialogs);
    CZelMachine edited;
    edited.MachineName = QStringLiteral("Rudergerät");
    edited.Model = QStringLiteral("9000");
    edited.Parameter = 1.115f;
    CZelLeverArm arm;
    arm.Name = QStringLiteral("Kurz");
    arm.Length = 300;
    edited.AppendLeverArm(arm);
    // Active is set on purpose. The stored row must still read 0.
    edited.Active = true;  // a new machine starts switched off
    const int id = list.AddMachine(edited);
    ASSERT_GE(id, 0);
    EXPECT_EQ(
        Value(QStringLiteral("SELECT Active || '/' || Parameter FROM MyodexMachines WHERE ID = %1").arg(id)),
        QStringLiteral("0/") + QString::number(double(1.115f), 'g', 17));
    // The row's lever arm column holds the arm names, here the single name "Kurz".
    EXPECT_EQ(list.Row(id)->LeverArms, QStringLiteral("Kurz"));

    // A movement is in the catalogue's machine at once, so the next test sees it.
    CZelMovement movement;
    movement.MovementName = QStringLiteral("Zug");
    const int movementId = list.AddMovement(id, movement);
    ASSERT_GE(movementId, 0);
    ASSERT_EQ(manager->FindMachine(id)->MovementCount(), 1);
    EXPECT_EQ(manager->FindMachine(id)->Movements().front().ID, movementId);
    EXPECT_EQ(Value(QStringLiteral("SELECT MachineID FROM MyodexMovements WHERE ID = %1").arg(movementId)),
              QString::number(id));

    CZelMachine copy;
    ASSERT_TRUE(list.CopyMachine(id, copy));
    // The address of the movement is taken before the update and compared after it. This shows
    // that the update keeps the existing movement object rather than rebuilding it.
    const CZelMovement* kept = &manager->FindMachine(id)->Movements().front();
    copy.MachineName = QStringLiteral("Rudergerät Pro");
    copy.ClearLeverArms();
    arm.Name = QStringLiteral("Lang");
    arm.Length = 420;
    copy.AppendLeverArm(arm);
    // The update replaces the lever arms in the file: the only arm left for the machine is "Lang".
    ASSERT_TRUE(list.UpdateMachine(id, copy));
    EXPECT_EQ(
        Value(QStringLiteral("SELECT group_concat(Name) FROM MyodexLeverArms WHERE MachineID = %1").arg(id)),
        QStringLiteral("Lang"));
    // The movements stay where they are: performances of loaded tests point at them.
    EXPECT_EQ(&manager->FindMachine(id)->Movements().front(), kept);
    EXPECT_EQ(manager->FindMachine(id)->MachineName, QStringLiteral("Rudergerät Pro"));

    // Deleting asks first, "No" preselected; "No" keeps everything.
    dialogs.questionAnswers = {false, true, true};
    EXPECT_FALSE(list.DeleteMovement(id, movementId));
    EXPECT_TRUE(list.DeleteMovement(id, movementId));
    EXPECT_EQ(dialogs.Texts("question").first(),
              QStringLiteral("Sind Sie sicher, dass Sie das Objekt entfernen möchten Zug?"));
    EXPECT_EQ(manager->FindMachine(id)->MovementCount(), 0);
    // Deleting the machine also removes its lever arm rows, its entry in memory and its row in the
    // list.
    EXPECT_TRUE(list.DeleteMachine(id));
    EXPECT_EQ(manager->FindMachine(id), nullptr);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM MyodexLeverArms WHERE MachineID = %1").arg(id)),
              "0");
    EXPECT_EQ(list.Row(id), nullptr);
    // No box appeared beyond the scripted ones.
    EXPECT_EQ(dialogs.unexpected, 0);
}

TEST_F(MachineListTest, PicturesOnlyByBareFileNameInTheirFolder) {
    // Machine pictures live in `Images/Machines`. `x.png` sits one level up and `outside.png` sits
    // outside `Images`, so both serve as targets for escape attempts.
    const QString images = folder.Path() + "/program/Images";
    ASSERT_TRUE(QDir().mkpath(images + "/Machines"));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(images + "/x.png"));
    ASSERT_TRUE(image.save(images + "/Machines/ok.png"));
    ASSERT_TRUE(image.save(folder.Path() + "/program/outside.png"));

    using Pictures = CCataloguePictures;
    EXPECT_EQ(Pictures::PathOf(Pictures::EKind::Machine, QStringLiteral("ok.png")),
              images + "/Machines/ok.png");
    // A name counts only when it is a bare file name that exists in the kind's folder. Parent
    // steps with either slash, subfolders, absolute or drive-relative paths, an empty name and
    // missing files all yield an empty path.
    for (const char* refused : {"../x.png", "..\\x.png", "..", "", "sub/ok.png", "/tmp/ok.png", "C:ok.png",
                                "../../outside.png", "missing.png"}) {
        SCOPED_TRACE(refused);
        EXPECT_TRUE(Pictures::PathOf(Pictures::EKind::Machine, QString::fromLatin1(refused)).isEmpty());
    }
    // The listing shows only the files of the kind's own folder; the movement folder does not
    // exist, so its list is empty.
    EXPECT_EQ(Pictures::Files(Pictures::EKind::Machine), QStringList{QStringLiteral("ok.png")});
    EXPECT_TRUE(Pictures::Files(Pictures::EKind::Movement).isEmpty());

    // Names written by another station reach the window as they stand in the database.
    CMachineListCtrl list(*manager, dialogs);
    CZelMachine copy;
    const int twist = IdOf(QStringLiteral("Twist"));
    const int abdomen = IdOf(QStringLiteral("Abdomen"));
    ASSERT_TRUE(list.CopyMachine(twist, copy));
    // The update stores "../x.png" as given. The check happens when the window resolves the name.
    copy.Picture = QStringLiteral("../x.png");
    ASSERT_TRUE(list.UpdateMachine(twist, copy));
    ASSERT_TRUE(list.CopyMachine(abdomen, copy));
    copy.Picture = QStringLiteral("ok.png");
    ASSERT_TRUE(list.UpdateMachine(abdomen, copy));
    TMachinesForm form(nullptr, *manager, dialogs, false);
    form.FocusNode(twist);
    // The refused name leaves the panel without a picture, and the caption falls back to the
    // machine name.
    EXPECT_FALSE(form.PicturePanel->HasPicture());
    EXPECT_EQ(form.PicturePanel->Caption(), QStringLiteral("Twist"));
    form.FocusNode(abdomen);
    EXPECT_TRUE(form.PicturePanel->HasPicture());
}

}  // namespace
