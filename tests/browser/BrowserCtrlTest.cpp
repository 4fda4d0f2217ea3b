#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <functional>

#include "browser/CBrowserRecords.h"
#include "browser/CZelBDBBrowserCtrl.h"
#include "browser/FBaseDBBrowserForm.h"
#include "data/CZelBDataManager.h"
#include "db/CSqlStatement.h"
#include "db/CZelDatabase_SQLite.h"
#include "settings/CZelBSettingsCtrl.h"
#include "settings/CZelSettings.h"
#include "support/CDatabaseFiles.h"
#include "support/CScriptedUserDialogs.h"
#include "support/CTempFolder.h"

namespace {

using Form = TBaseDBBrowserForm;

// A browser without main window on a database file of two groups:
//   "Adler": Berg Anna (two tests "Sprint" and "Kraft"), Busch Bernd (one test "Sprung")
//   "Falken": Fuchs Franz (no tests)
class BrowserCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.UseForProgramFolders();
        ZelSettings().Reset();
        auto connection = std::make_unique<CZelDatabase_SQLite>(QStringLiteral("Zel Database v.3.0"));
        ASSERT_TRUE(connection->Open(folder.File("zel.s3db")));
        manager = std::make_unique<CZelBDataManager>(std::move(connection));
        settings = std::make_unique<CZelBSettingsCtrl>(QStringLiteral("Settings.ini"));

        CZelMachine machine;
        machine.MachineName = QStringLiteral("Beinpresse");
        CZelMovement movement;
        movement.MovementName = QStringLiteral("Links Strecken");
        machine.AppendMovement(movement);
        this->machine = manager->AddMachine(machine);
        ASSERT_NE(this->machine, nullptr);
        machineId = this->machine->ID;

        adler = AddGroup(QStringLiteral("Adler"));
        falken = AddGroup(QStringLiteral("Falken"));
        anna = AddPerson(adler, QStringLiteral("Berg"), QStringLiteral("Anna"));
        bernd = AddPerson(adler, QStringLiteral("Busch"), QStringLiteral("Bernd"));
        franz = AddPerson(falken, QStringLiteral("Fuchs"), QStringLiteral("Franz"));
        sprint = AddTest(anna, QStringLiteral("Sprint"), 45000.25);
        kraft = AddTest(anna, QStringLiteral("Kraft"), 45001.5);
        sprung = AddTest(bernd, QStringLiteral("Sprung"), 45002.75);

        browser = std::make_unique<CZelBDBBrowserCtrl>(*manager, *settings);
        browser->EditGroup = [](CZelGroup&) { return false; };
        browser->EditPerson = [](CZelPerson&, bool) { return false; };
        browser->RebuildTree(-1);
    }
    void TearDown() override {
        browser.reset();
        settings.reset();
        manager.reset();
        ZelSettings().Reset();
    }

    CZelGroup* AddGroup(const QString& name) {
        CZelGroup group;
        group.SetName(name);
        return manager->AddGroup(group);
    }
    CZelPerson* AddPerson(CZelGroup* group, const QString& last, const QString& first) {
        CZelPerson person(group);
        person.SetLastName(last);
        person.SetFirstName(first);
        person.SetSex(QStringLiteral("M"));
        EXPECT_TRUE(manager->AddPerson(person));
        return &group->GetPersons().back();
    }
    CZelTest* AddTest(CZelPerson* person, const QString& name, double created) {
        CZelTest test(person);
        test.SetName(name);
        test.SetCreated(created);
        test.SetMachine(machine, machine->ID);
        return manager->AddTest(test);
    }
    QString Value(const QString& sql) {
        CSqlStatement query(manager->GetDatabase().GetHandle(), sql);
        return query.Step() == CSqlStatement::StepResult::Row ? query.ColumnText(0)
                                                              : QStringLiteral("<none>");
    }

    // Another program on the same file adds a person to the group; the next tick of the change
    // watch reloads every record.
    void AddPersonFromAnotherProgram(int groupId, const QString& lastName) {
        QProcess other;
        other.start(QStringLiteral(MYODEX_BROWSER_PERSON_HELPER),
                    {manager->GetDatabase().GetPath(), QString::number(groupId), lastName});
        ASSERT_TRUE(other.waitForFinished(60000));
        ASSERT_EQ(other.exitCode(), 0);
    }
    // Another program on the same file runs the statements; its triggers count its row changes.
    void RunInAnotherProgram(const QString& sql) {
        QProcess other;
        other.start(QStringLiteral(MYODEX_BROWSER_PERSON_HELPER),
                    {manager->GetDatabase().GetPath(), QStringLiteral("--sql"), sql});
        ASSERT_TRUE(other.waitForFinished(60000));
        ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    }
    // The statement by which another program stores a test of the person on the set-up's machine.
    QString InsertTestSql(int personId, const QString& name, double created) const {
        return QStringLiteral(
                   "INSERT INTO MyodexTests (ID, PersonID, ProtocolID, Name, Created, Supervisor, "
                   "AdditionalInfo, Type, MachineID, LeverArmLength) VALUES ((SELECT max(ID) + 1 "
                   "FROM MyodexTests), %1, 0, '%2', %3, '', '', 0, %4, 350);")
            .arg(personId)
            .arg(name)
            .arg(created, 0, 'f', 6)
            .arg(machineId);
    }
    // The tree node with the caption; after a reload the records of the set-up are gone.
    QTreeWidgetItem* NodeByCaption(const QString& caption) const {
        QTreeWidgetItem* root = form().DBTree->topLevelItem(0);
        for (int g = 0; root && g < root->childCount(); ++g) {
            if (Form::NodeCaption(root->child(g)) == caption) {
                return root->child(g);
            }
            for (int p = 0; p < root->child(g)->childCount(); ++p) {
                if (Form::NodeCaption(root->child(g)->child(p)) == caption) {
                    return root->child(g)->child(p);
                }
            }
        }
        ADD_FAILURE() << "no node " << caption.toStdString();
        return nullptr;
    }
    // The captions of the node's children in name order.
    static QStringList ChildCaptions(const QTreeWidgetItem* node) {
        QStringList captions;
        for (int i = 0; node && i < node->childCount(); ++i) {
            captions << Form::NodeCaption(node->child(i));
        }
        captions.sort();
        return captions;
    }

    Form& form() const { return browser->BrowserForm(); }
    QTreeWidgetItem* Node(const void* record) const { return form().FindDBNode(record); }
    void FocusTree(const void* record) const {
        form().DBTree->setCurrentItem(record ? Node(record) : form().DBTree->topLevelItem(0));
    }
    QStringList ContentsCaptions() const {
        QStringList captions;
        for (int i = 0; i < form().ContentsTree->topLevelItemCount(); ++i) {
            captions << Form::NodeCaption(form().ContentsTree->topLevelItem(i));
        }
        return captions;
    }
    // Focuses the contents row that shows the record.
    void FocusRow(const void* record) const {
        for (int i = 0; i < form().ContentsTree->topLevelItemCount(); ++i) {
            if (Form::NodeObject(form().ContentsTree->topLevelItem(i)) == record) {
                form().ContentsTree->setCurrentItem(form().ContentsTree->topLevelItem(i));
                return;
            }
        }
        ADD_FAILURE() << "no row for the record";
    }

    CTempFolder folder;
    CScriptedUserDialogs dialogs;
    std::unique_ptr<CZelBDataManager> manager;
    std::unique_ptr<CZelBSettingsCtrl> settings;
    std::unique_ptr<CZelBDBBrowserCtrl> browser;
    CZelMachine* machine = nullptr;
    int machineId = -1;  // still right after a reload
    CZelGroup* adler = nullptr;
    CZelGroup* falken = nullptr;
    CZelPerson* anna = nullptr;
    CZelPerson* bernd = nullptr;
    CZelPerson* franz = nullptr;
    CZelTest* sprint = nullptr;
    CZelTest* kraft = nullptr;
    CZelTest* sprung = nullptr;
};

TEST_F(BrowserCtrlTest, TreeShowsGroupsAndPersonsAndSelectionFollowsFocus) {
    QTreeWidgetItem* root = form().DBTree->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Form::NodeCaption(root), QStringLiteral("ZelDB30"));
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(Form::NodeCaption(root->child(0)->child(1)), QStringLiteral("Busch Bernd"));

    FocusTree(anna);
    EXPECT_EQ(browser->GetLevel(), ENodeKind::Person);
    EXPECT_EQ(browser->GetCurrentPerson(), anna);
    EXPECT_EQ(browser->GetCurrentGroup(), adler);
    EXPECT_EQ(browser->ContentsTests(), (QList<CZelTest*>{sprint, kraft}));

    FocusRow(kraft);
    EXPECT_EQ(browser->GetLevel(), ENodeKind::Test);
    EXPECT_EQ(browser->GetCurrentTest(), kraft);
    EXPECT_EQ(browser->FocusedTest(), kraft);
    EXPECT_EQ(browser->GetCurrentGroup(), adler);
}

TEST_F(BrowserCtrlTest, BackupFromTheDatabaseMenuWritesAnArchiveIntoTheBackupFolder) {
    const QString backups = folder.Path() + "/Sicherung";
    settings->GetRecord().SetBackupPath(backups);
    ASSERT_TRUE(QDir().mkpath(backups));
    ASSERT_TRUE(bool(form().OnBackup));
    form().OnBackup();
    const QStringList archives = QDir(backups).entryList({"ZelDB_Backup_at_*.zip"}, QDir::Files);
    EXPECT_EQ(archives.size(), 1) << archives.join(' ').toStdString();
    EXPECT_TRUE(dialogs.Texts("error").isEmpty()) << dialogs.Texts("error").join('|').toStdString();
}

TEST_F(BrowserCtrlTest, SearchFindsByScopeAndType) {
    struct Case {
        const char* name;
        QString text;
        int type;
        bool startsWith;
        bool whole;
        QStringList expected;
    };
    const QString sprintDate = Form::TestCaption(sprint);
    const QString kraftDate = Form::TestCaption(kraft);
    const Case cases[] = {
        // The whole database matches tests on their names and lists them under their person.
        {"test name", QStringLiteral("spr"), 0, true, true, {sprintDate, Form::TestCaption(sprung)}},
        {"group, person, test in order",
         QStringLiteral("a"),
         0,
         false,
         true,
         {QStringLiteral("Adler"), QStringLiteral("Berg Anna"), kraftDate, QStringLiteral("Falken"),
          QStringLiteral("Fuchs Franz")}},
        {"persons only",
         QStringLiteral("b"),
         2,
         true,
         true,
         {QStringLiteral("Berg Anna"), QStringLiteral("Busch Bernd")}},
        {"empty text", QString(), 0, false, true, {}},
        // A restricted search narrows what is shown; tests match their date captions, not names.
        {"restricted by name finds no test", QStringLiteral("Sprint"), 0, false, false, {}},
        {"restricted by date", kraftDate.left(kraftDate.size() - 3), 3, true, false, {kraftDate}},
        {"restricted empty text", QString(), 0, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.whole) {
            FocusTree(nullptr);
            FocusTree(anna);  // the list shows Anna's two tests
            ASSERT_EQ(ContentsCaptions().size(), 2);
        }
        browser->Search(c.text, c.type, c.startsWith, false, c.whole);
        EXPECT_EQ(ContentsCaptions(), c.expected);
    }
}

// A node's and a shortcut's record is handed out only as the type its kind names: a person's node
// never yields a group, and the database node yields no record at all.
TEST_F(BrowserCtrlTest, RecordsAreReadOnlyThroughTheirOwnKind) {
    FocusTree(anna);
    FocusRow(kraft);
    struct Case {
        const char* what;
        QTreeWidgetItem* node;
        const void* group;
        const void* person;
        const void* test;
    };
    const Case cases[] = {
        {"group node", Node(adler), adler, nullptr, nullptr},
        {"person node", Node(anna), nullptr, anna, nullptr},
        {"test row", form().ContentsTree->currentItem(), nullptr, nullptr, kraft},
        {"database node", form().DBTree->topLevelItem(0), nullptr, nullptr, nullptr},
        {"no node", nullptr, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Form::NodeRecord<CZelGroup>(c.node), c.group) << c.what;
        EXPECT_EQ(Form::NodeRecord<const CZelPerson>(c.node), c.person) << c.what;
        EXPECT_EQ(Form::NodeRecord<CZelTest>(c.node), c.test) << c.what;
    }

    browser->AddToContainer(Node(anna));
    browser->AddToContainer(form().ContentsTree->currentItem());
    ASSERT_EQ(browser->ContainerCount(), 2);
    const CDataReference& person = browser->Container()[0];
    const CDataReference& test = browser->Container()[1];
    EXPECT_EQ(person.kind, 2);
    EXPECT_EQ(person.Record<CZelPerson>(), anna);
    EXPECT_EQ(person.Record<CZelTest>(), nullptr);
    EXPECT_EQ(test.kind, 3);
    EXPECT_EQ(test.Record<CZelTest>(), kraft);
    EXPECT_EQ(test.Record<CZelGroup>(), nullptr);
}

TEST_F(BrowserCtrlTest, ContainerKeepsDuplicatesCountsAllAndLosesDeletedRecords) {
    browser->ContainerButtonClick(true);
    QTreeWidgetItem* annaNode = Node(anna);
    browser->AddToContainer(annaNode);
    browser->AddToContainer(annaNode);
    browser->AddTestsToContainer(Node(adler));  // all three tests of the group
    browser->AddToContainer(Node(falken));
    EXPECT_EQ(browser->ContainerCount(), 6);

    browser->SetContainerFilter(3);
    EXPECT_EQ(form().ContentsTree->topLevelItemCount(), 3);
    EXPECT_EQ(form().ContainerCountLabel->text(), QStringLiteral("Objekte im Zwischenspeicher: 6"));

    browser->SetContainerFilter(0);
    EXPECT_EQ(ContentsCaptions().count(QStringLiteral("Anna Berg")), 2);
    browser->RemoveDuplicates();
    EXPECT_EQ(browser->ContainerCount(), 5);
    EXPECT_EQ(ContentsCaptions().count(QStringLiteral("Anna Berg")), 1);

    // Deleting Anna in the database view takes her tests out of the container too.
    browser->DatabaseButtonClick(true);
    FocusTree(anna);
    dialogs.questionAnswers = {true};
    browser->DeleteSelected();
    ASSERT_EQ(browser->ContainerCount(), 2);
    for (const CDataReference& entry : browser->Container()) {
        EXPECT_TRUE(entry.object == sprung || entry.object == falken);
    }
    EXPECT_EQ(dialogs.unexpected, 0);
}

TEST_F(BrowserCtrlTest, CustomerNumberColumnComesWithAGroupThatHasOne) {
    FocusTree(adler);
    EXPECT_EQ(form().ContentsTree->columnCount(), 4);

    CZelPerson numbered(*bernd);
    numbered.SetCustomID(QStringLiteral("K-17"));
    ASSERT_TRUE(manager->UpdatePerson(numbered));
    *bernd = numbered;
    FocusTree(nullptr);
    FocusTree(adler);
    ASSERT_EQ(form().ContentsTree->columnCount(), 5);
    EXPECT_EQ(form().ContentsTree->headerItem()->text(4), QStringLiteral("Kundennummer"));
    EXPECT_EQ(form().ContentsTree->topLevelItem(1)->text(4), QStringLiteral("K-17"));

    FocusTree(falken);  // nobody there has one
    EXPECT_EQ(form().ContentsTree->columnCount(), 4);
    FocusTree(adler);
    FocusTree(bernd);
    EXPECT_EQ(form().ContentsTree->columnCount(), 4);
    EXPECT_EQ(form().ContentsTree->columnWidth(0), 190);
}

// The contents columns show their texts whole: the other columns as wide as their texts need,
// the names in whatever width is left; in a narrow window the names give way first.
TEST_F(BrowserCtrlTest, ContentsColumnsShowTheirTextsWholeAndTheNamesTakeTheFreeWidth) {
    CZelGroup* club = AddGroup(QStringLiteral("Leichtathletik Nachwuchs Südbaden"));
    CZelPerson* max =
        AddPerson(club, QStringLiteral("Mustermann-Lüdenscheidt"), QStringLiteral("Maximiliane"));
    CZelPerson numbered(*max);
    numbered.SetCustomID(QStringLiteral("KD-2024-000123-A"));
    ASSERT_TRUE(manager->UpdatePerson(numbered));
    *max = numbered;
    browser->RebuildTree(-1);
    form().show();
    for (const int width : {1100, 1600}) {
        SCOPED_TRACE(width);
        form().resize(width, 600);
        FocusTree(nullptr);
        FocusTree(club);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        const QTreeWidget* tree = form().ContentsTree;
        const QHeaderView* header = tree->header();
        ASSERT_EQ(tree->columnCount(), 5);
        int total = 0;
        for (int column = 0; column < tree->columnCount(); ++column) {
            total += header->sectionSize(column);
            const bool checked = column > 0 || width > 1100;
            for (int row = -1; checked && row < tree->topLevelItemCount(); ++row) {
                const QTreeWidgetItem* item = row < 0 ? tree->headerItem() : tree->topLevelItem(row);
                const int icon = column == 0 && row >= 0 ? 16 : 0;
                EXPECT_LT(tree->fontMetrics().horizontalAdvance(item->text(column)) + icon,
                          header->sectionSize(column))
                    << item->text(column).toStdString();
            }
        }
        if (width > 1100) {
            EXPECT_EQ(total, tree->viewport()->width());
        }
    }
}

TEST_F(BrowserCtrlTest, ChangeWatchShowsAnotherProgramsPersonAndKeepsTheSelection) {
    FocusTree(bernd);
    browser->CheckForChanges();  // our own writes of the set-up
    const int adlerId = adler->GetID();

    QProcess other;
    other.start(QStringLiteral(MYODEX_BROWSER_PERSON_HELPER),
                {manager->GetDatabase().GetPath(), QString::number(adlerId), QStringLiteral("Zander")});
    ASSERT_TRUE(other.waitForFinished(60000));
    ASSERT_EQ(other.exitCode(), 0);

    browser->CheckForChanges();
    QTreeWidgetItem* adlerNode = form().DBTree->topLevelItem(0)->child(0);
    ASSERT_EQ(adlerNode->childCount(), 3);
    EXPECT_EQ(Form::NodeCaption(adlerNode->child(2)), QStringLiteral("Zander Zweite"));
    EXPECT_EQ(Form::NodeCaption(form().DBTree->currentItem()), QStringLiteral("Busch Bernd"));
    ASSERT_NE(browser->GetCurrentPerson(), nullptr);
    EXPECT_EQ(browser->GetCurrentPerson()->GetLastName(), QStringLiteral("Busch"));
    EXPECT_EQ(browser->ContentsTests().size(), 1);
}

// Another program stores a test, a group and a person: they join the views where they belong, and
// nothing else changes (the same tree items, the same records, the selection, the expanded group).
TEST_F(BrowserCtrlTest, ChangeWatchAddsAnotherProgramsRecordsInPlace) {
    const int annaId = anna->GetID();
    const int falkenId = falken->GetID();
    ASSERT_TRUE(browser->CheckForChanges());  // our own writes of the set-up
    QTreeWidgetItem* annaNode = NodeByCaption(QStringLiteral("Berg Anna"));
    QTreeWidgetItem* falkenNode = NodeByCaption(QStringLiteral("Falken"));
    ASSERT_TRUE(annaNode && falkenNode);
    form().DBTree->expandItem(falkenNode);
    form().DBTree->setCurrentItem(annaNode);
    ASSERT_EQ(ContentsCaptions().size(), 2);
    CZelPerson* person = browser->GetCurrentPerson();
    ASSERT_NE(person, nullptr);

    RunInAnotherProgram(InsertTestSql(annaId, QStringLiteral("Neu"), 45003.5));
    ASSERT_TRUE(browser->CheckForChanges());
    EXPECT_EQ(form().DBTree->currentItem(), annaNode) << "the tree was built anew";
    EXPECT_EQ(browser->GetCurrentPerson(), person) << "the person's record was replaced";
    EXPECT_TRUE(falkenNode->isExpanded());
    EXPECT_EQ(ContentsCaptions().size(), 3);
    EXPECT_EQ(manager->CountTests(nullptr, person), 3);
    bool listed = false;
    for (CZelTest* test : browser->ContentsTests()) {
        listed = listed || test->GetName() == QStringLiteral("Neu");
    }
    EXPECT_TRUE(listed);

    // A group, a person of another group and a test of that person in one go.
    RunInAnotherProgram(
        QStringLiteral("INSERT INTO Groups (ID, Name) VALUES ((SELECT max(ID) + 1 FROM Groups), 'Zebras');"
                       "INSERT INTO Persons (ID, LastName, FirstName, GroupID, Sex) VALUES "
                       "((SELECT max(ID) + 1 FROM Persons), 'Fink', 'Frieda', %1, 'F');")
            .arg(falkenId) +
        InsertTestSql(-1, QStringLiteral("Frieda"), 45004.5)
            .replace(QStringLiteral("-1, 0,"), QStringLiteral("(SELECT max(ID) FROM Persons), 0,")));
    ASSERT_TRUE(browser->CheckForChanges());
    EXPECT_EQ(form().DBTree->currentItem(), annaNode);
    EXPECT_EQ(ChildCaptions(falkenNode),
              (QStringList{QStringLiteral("Fink Frieda"), QStringLiteral("Fuchs Franz")}));
    EXPECT_EQ(Form::NodeCaption(form().DBTree->topLevelItem(0)->child(2)), QStringLiteral("Zebras"));
    EXPECT_EQ(manager->CountGroups(), 3);
    EXPECT_EQ(manager->CountTests(nullptr, nullptr), 5);
    EXPECT_EQ(ContentsCaptions().size(), 3);

    // A test of this program's own and one of the other program's between two looks: each is there
    // once.
    CZelTest own(person);
    own.SetName(QStringLiteral("Eigen"));
    own.SetCreated(45006.0);
    own.SetMachine(manager->FindMachine(machineId), machineId);
    ASSERT_NE(manager->AddTest(own), nullptr);
    RunInAnotherProgram(InsertTestSql(annaId, QStringLiteral("Fremd"), 45007.0));
    ASSERT_TRUE(browser->CheckForChanges());
    EXPECT_EQ(form().DBTree->currentItem(), annaNode);
    EXPECT_EQ(manager->CountTests(nullptr, person), 5);
    EXPECT_EQ(manager->CountTests(nullptr, nullptr), 7);
    EXPECT_EQ(dialogs.unexpected, 0);
}

// Changes that are not only additions (a deletion, an edit, a move, or a deletion and an addition at
// once) make the browser read everything again: it shows the file as it is and keeps the selection.
TEST_F(BrowserCtrlTest, ChangeWatchReadsEverythingWhenAnotherProgramDidMoreThanAdd) {
    struct Case {
        const char* label;
        std::function<QString()> sql;  // run when the case's records are set up
        QStringList annaTestNames;
        QStringList adlerPersons;
    };
    const Case cases[] = {
        {"a test deleted",
         [this] { return QStringLiteral("DELETE FROM MyodexTests WHERE ID = %1;").arg(kraft->GetID()); },
         {QStringLiteral("Sprint")},
         {QStringLiteral("Berg Anna"), QStringLiteral("Busch Bernd")}},
        {"a person renamed",
         [this] {
             return QStringLiteral("UPDATE Persons SET LastName = 'Bauer' WHERE ID = %1;")
                 .arg(bernd->GetID());
         },
         {QStringLiteral("Kraft"), QStringLiteral("Sprint")},
         {QStringLiteral("Bauer Bernd"), QStringLiteral("Berg Anna")}},
        {"a test moved",
         [this] {
             return QStringLiteral("UPDATE MyodexTests SET PersonID = %1 WHERE ID = %2;")
                 .arg(anna->GetID())
                 .arg(sprung->GetID());
         },
         {QStringLiteral("Kraft"), QStringLiteral("Sprint"), QStringLiteral("Sprung")},
         {QStringLiteral("Berg Anna"), QStringLiteral("Busch Bernd")}},
        {"the newest test deleted and another stored under its ID",
         [this] {
             return QStringLiteral("DELETE FROM MyodexTests WHERE ID = %1;").arg(sprung->GetID()) +
                    InsertTestSql(anna->GetID(), QStringLiteral("Ersatz"), 45005.0);
         },
         {QStringLiteral("Ersatz"), QStringLiteral("Kraft"), QStringLiteral("Sprint")},
         {QStringLiteral("Berg Anna"), QStringLiteral("Busch Bernd")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        ASSERT_TRUE(QFile::remove(folder.File("zel.s3db")));
        SetUp();
        const int annaId = anna->GetID(), berndId = bernd->GetID(), kraftId = kraft->GetID(),
                  sprungId = sprung->GetID();
        ASSERT_TRUE(browser->CheckForChanges());  // our own writes of the set-up
        // The set-up's records are gone with that reload: find them again by ID.
        anna = CBrowserRecords::FindPerson(*manager, annaId);
        bernd = CBrowserRecords::FindPerson(*manager, berndId);
        kraft = CBrowserRecords::FindTest(*manager, kraftId);
        sprung = CBrowserRecords::FindTest(*manager, sprungId);
        ASSERT_TRUE(anna && bernd && kraft && sprung);
        form().DBTree->setCurrentItem(NodeByCaption(QStringLiteral("Berg Anna")));

        RunInAnotherProgram(c.sql());
        ASSERT_TRUE(browser->CheckForChanges());
        ASSERT_NE(browser->GetCurrentPerson(), nullptr);
        EXPECT_EQ(browser->GetCurrentPerson()->GetID(), annaId);
        EXPECT_EQ(Form::NodeCaption(form().DBTree->currentItem()), QStringLiteral("Berg Anna"));
        QStringList names;
        for (CZelTest* test : browser->ContentsTests()) {
            names << test->GetName();
        }
        names.sort();
        EXPECT_EQ(names, c.annaTestNames);
        EXPECT_EQ(ChildCaptions(NodeByCaption(QStringLiteral("Adler"))), c.adlerPersons);
        EXPECT_EQ(dialogs.unexpected, 0);
    }
}

TEST_F(BrowserCtrlTest, DeletingAPersonWithTestsRemovesItsRowsEverywhere) {
    const int annaId = anna->GetID();
    FocusTree(adler);
    FocusRow(anna);
    dialogs.questionAnswers = {false, true};
    browser->DeleteSelected();  // No: nothing happens
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Persons WHERE ID = %1").arg(annaId)),
              QStringLiteral("1"));

    browser->DeleteSelected();
    ASSERT_EQ(dialogs.Texts(QStringLiteral("question")).size(), 2);
    EXPECT_TRUE(dialogs.Texts(QStringLiteral("question"))[1].startsWith(
        QStringLiteral("Möchten Sie die Person: Berg Anna\n")));
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Persons WHERE ID = %1").arg(annaId)),
              QStringLiteral("0"));
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM MyodexTests WHERE PersonID = %1").arg(annaId)),
              QStringLiteral("0"));
    EXPECT_EQ(Node(adler)->childCount(), 1);
    EXPECT_EQ(ContentsCaptions(), QStringList{QStringLiteral("Busch Bernd")});
}

TEST_F(BrowserCtrlTest, DeletingRowsMovesTheFocusUpThenToTheTree) {
    FocusTree(adler);
    FocusRow(bernd);  // the last row
    dialogs.questionAnswers = {true, true};
    browser->DeleteSelected();
    ASSERT_NE(form().ContentsTree->currentItem(), nullptr);
    EXPECT_EQ(Form::NodeObject(form().ContentsTree->currentItem()), anna);
    EXPECT_EQ(browser->GetCurrentPerson(), anna);

    browser->DeleteSelected();  // the only row: the group node is the selection again
    EXPECT_EQ(form().ContentsTree->currentItem(), nullptr);
    EXPECT_EQ(browser->GetLevel(), ENodeKind::Group);
    EXPECT_EQ(browser->GetCurrentGroup(), adler);
}

TEST_F(BrowserCtrlTest, DroppingAPersonOnAnotherGroupMovesItWithItsTests) {
    const int annaId = anna->GetID();
    FocusTree(anna);
    browser->DropOnGroup(Node(adler));  // its own group: nothing, not even a question
    EXPECT_TRUE(dialogs.Texts(QStringLiteral("question")).isEmpty());

    dialogs.questionAnswers = {false};
    browser->DropOnGroup(Node(falken));
    EXPECT_EQ(
        dialogs.Texts(QStringLiteral("question")).value(0),
        QStringLiteral("Die Person wirklich verschieben 'Berg Anna' von Gruppe 'Adler' zu Gruppe 'Falken'"));
    EXPECT_EQ(Value(QStringLiteral("SELECT GroupID FROM Persons WHERE ID = %1").arg(annaId)),
              QString::number(adler->GetID()));

    dialogs.questionAnswers = {true};
    const int falkenId = falken->GetID();
    browser->DropOnGroup(Node(falken));
    EXPECT_EQ(Value(QStringLiteral("SELECT GroupID FROM Persons WHERE ID = %1").arg(annaId)),
              QString::number(falkenId));
    CZelPerson* moved = browser->GetCurrentPerson();
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetID(), annaId);
    EXPECT_EQ(moved->GetGroup()->GetName(), QStringLiteral("Falken"));
    EXPECT_EQ(Form::NodeCaption(form().DBTree->currentItem()->parent()), QStringLiteral("Falken"));
    EXPECT_EQ(manager->CountTests(nullptr, moved), 2);
}

TEST_F(BrowserCtrlTest, FailedWritesLeaveRecordsAndTreeAsTheyWere) {
    ASSERT_TRUE(CSqlStatement(manager->GetDatabase().GetHandle(),
                              QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Persons "
                                             "BEGIN SELECT RAISE(ABORT, 'read only'); END"))
                    .Execute());
    FocusTree(anna);
    browser->EditPerson = [](CZelPerson& person, bool) { return person.SetLastName(QStringLiteral("Neu")); };
    browser->EditSelected(2);
    EXPECT_EQ(anna->GetLastName(), QStringLiteral("Berg"));
    EXPECT_EQ(Form::NodeCaption(Node(anna)), QStringLiteral("Berg Anna"));

    dialogs.questionAnswers = {true};
    browser->DropOnGroup(Node(falken));
    EXPECT_TRUE(dialogs.Saw(QStringLiteral("message"), QStringLiteral("Fehler in der Datenbank!")));
    EXPECT_EQ(anna->GetGroup(), adler);
    EXPECT_EQ(Node(anna)->parent(), Node(adler));
}

TEST_F(BrowserCtrlTest, AddedGroupAndPersonAreAppendedToTheTree) {
    browser->EditGroup = [](CZelGroup& group) { return group.SetName(QStringLiteral("Möwen")); };
    browser->AddGroup();
    QTreeWidgetItem* root = form().DBTree->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_EQ(Form::NodeCaption(root->child(2)), QStringLiteral("Möwen"));

    FocusTree(falken);
    browser->EditPerson = [](CZelPerson& person, bool isNew) {
        EXPECT_TRUE(isNew);
        return person.SetLastName(QStringLiteral("Amsel")) && person.SetFirstName(QStringLiteral("Ida"));
    };
    browser->AddPerson();
    ASSERT_EQ(Node(falken)->childCount(), 2);
    EXPECT_EQ(Form::NodeCaption(Node(falken)->child(1)), QStringLiteral("Amsel Ida"));
    EXPECT_EQ(ContentsCaptions(), (QStringList{QStringLiteral("Fuchs Franz"), QStringLiteral("Amsel Ida")}));
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Persons WHERE LastName = 'Amsel'")),
              QStringLiteral("1"));
}

TEST_F(BrowserCtrlTest, TestRowsSortAndCopyByTheirDate) {
    FocusTree(anna);
    form().SortByColumn(0);  // column 0 is current: descending
    EXPECT_EQ(browser->ContentsTests(), (QList<CZelTest*>{kraft, sprint}));
    form().SortByColumn(2);
    form().SortByColumn(0);  // another column first: ascending
    EXPECT_EQ(browser->ContentsTests(), (QList<CZelTest*>{sprint, kraft}));
    const QStringList lines = form().ContentsListText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("Name\tEigentümer\tTyp\tErstellt\t"));
    EXPECT_TRUE(lines[1].startsWith(Form::TestCaption(sprint) + QStringLiteral("\tBerg Anna\tBeinpresse\t")));
}

}  // namespace

// Switching to a password-protected database asks once and shows its groups; a wrong password
// goes back to the database that was open.
TEST_F(BrowserCtrlTest, ChangingToAnEncryptedDatabase) {
    const QString other = folder.File("other.s3db");
    {
        CZelDatabase_SQLite db(QStringLiteral("other"));
        db.SetKey(QByteArray("Geheim"));
        ASSERT_TRUE(db.Open(other));
        ASSERT_TRUE(
            CSqlStatement(db.GetHandle(),
                          QStringLiteral("CREATE TABLE Groups ( ID integer primary key not null, Name "
                                         "varchar(50), ContactLastName varchar(50), ContactFirstName "
                                         "varchar(25), ContactPhone varchar(20), ContactEmail varchar(50), "
                                         "Created double, AdditionalInfo text );"))
                .Execute());
        ASSERT_TRUE(
            CSqlStatement(db.GetHandle(), QStringLiteral("INSERT INTO Groups (ID, Name) VALUES (1, 'Möwen')"))
                .Execute());
    }
    const QString first = manager->GetDatabase().GetPath();

    dialogs.fileAnswers = {other};
    dialogs.passwordAnswers = {{true, QStringLiteral("falsch"), {}}};
    browser->ChangeDatabase();
    EXPECT_EQ(dialogs.Texts("error"), QStringList({"Falsches Passwort!"}));
    EXPECT_EQ(manager->GetDatabase().GetPath(), first);
    EXPECT_EQ(manager->CountGroups(), 2);

    dialogs.log.clear();
    dialogs.fileAnswers = {other};
    dialogs.passwordAnswers = {{true, QStringLiteral("Geheim"), {}}};
    browser->ChangeDatabase();
    EXPECT_EQ(dialogs.Texts("password").size(), 1);
    EXPECT_TRUE(dialogs.Texts("error").isEmpty());
    EXPECT_EQ(manager->GetDatabase().GetPath(), other);
    ASSERT_EQ(manager->CountGroups(), 1);
    EXPECT_EQ(manager->FirstGroup()->GetName(), QStringLiteral("Möwen"));
    EXPECT_EQ(ZelSettings().GetEncryption(), 2);
    EXPECT_EQ(ZelSettings().GetDatabasePath(), other);
    // The other database got the built-in machine.
    EXPECT_NE(manager->FindMachineByName(QStringLiteral("Leg Extension/Curl NEU")), nullptr);
}

// A file chosen at a change of database that is damaged, or that holds no database and the user does
// not want one made in it, is refused with its own words (never as a wrong password) and the database
// that was open stays open; the refused file keeps its bytes.
TEST_F(BrowserCtrlTest, ChangingToADamagedOrEmptyFileKeepsTheOpenDatabase) {
    struct Case {
        const char* name;
        std::function<bool(const QString&)> make;
        const char* typed;  // the password answer, nullptr when none should be asked for
        bool damaged;       // else the empty-file question is asked and declined
    };
    const Case cases[] = {
        {"plain file without its last 4 KB",
         [](const QString& path) {
             return CDatabaseFiles::MakeSound(path) && CDatabaseFiles::CutShort(path, 4096);
         },
         nullptr, true},
        {"encrypted file without its last page",
         [](const QString& path) {
             return CDatabaseFiles::MakeSound(path, QByteArray("Geheim")) &&
                    CDatabaseFiles::CutShort(path, CDatabaseFiles::kPageSize);
         },
         "Geheim", true},
        {"1-byte file",
         [](const QString& path) {
             QFile file(path);
             return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
         },
         nullptr, false},
    };
    const QString first = manager->GetDatabase().GetPath();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString other = folder.File(QStringLiteral("other%1.s3db").arg(++n));
        ASSERT_TRUE(c.make(other));
        const QByteArray bytes = CTempFolder::Read(other);
        dialogs.log.clear();
        dialogs.fileAnswers = {other};
        if (c.typed) {
            dialogs.passwordAnswers = {{true, QString::fromLatin1(c.typed), {}}};
        }
        if (!c.damaged) {
            dialogs.questionAnswers = {false};
        }
        browser->ChangeDatabase();
        EXPECT_EQ(dialogs.Texts("password").size(), c.typed ? 1 : 0);
        EXPECT_EQ(dialogs.Texts("question").size(), c.damaged ? 0 : 1);
        EXPECT_EQ(dialogs.Texts("error"),
                  c.damaged
                      ? QStringList{QStringLiteral("Die Datenbank %1 ist beschädigt: database disk image "
                                                   "is malformed.\nStellen Sie sie aus einer "
                                                   "Sicherheitskopie wieder her.")
                                        .arg(QDir::toNativeSeparators(other))}
                      : QStringList());
        EXPECT_EQ(dialogs.unexpected, 0);
        EXPECT_EQ(CTempFolder::Read(other), bytes);
        EXPECT_EQ(manager->GetDatabase().GetPath(), first);
        EXPECT_EQ(manager->CountGroups(), 2);
        EXPECT_EQ(ZelSettings().GetDatabasePath(), first);
    }
}

namespace {

// Another program changes the encryption of the file in place. The next tick of the change watch
// notices that the file no longer reads, says so, opens it again with the key that now fits
// (asking for a password only when neither none nor the built-in key does) and shows the groups
// again; without a fitting password the views stay empty and the program ends.
TEST_F(BrowserCtrlTest, ChangeWatchReopensAFileWhoseKeyAnotherProgramChanged) {
    struct Case {
        const char* name;
        bool builtIn;       // the other program switches to the built-in key, else to "Neu 1"
        const char* typed;  // the password answer, nullptr when none should be asked for
        bool reopens;
        int encryption;
        bool cut = false;  // the other program also leaves the file without its last page
    };
    const Case cases[] = {
        {"built-in key", true, nullptr, true, 1},
        {"right password", false, "Neu 1", true, 2},
        {"wrong password", false, "falsch", false, 0},
        {"right password, file cut short", false, "Neu 1", false, 0, true},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first) {
            // A new file: the previous case left its own encrypted.
            TearDown();
            QFile::remove(folder.File("zel.s3db"));
            SetUp();
        }
        first = false;
        FocusTree(bernd);
        browser->CheckForChanges();  // our own writes of the set-up
        dialogs.log.clear();
        {
            CZelDatabase_SQLite other(QStringLiteral("other program"));
            ASSERT_TRUE(other.Open(manager->GetDatabase().GetPath()) && other.IsReadable());
            ASSERT_TRUE(other.ChangeKey(c.builtIn ? ZelSettings().GetDefaultKey() : QByteArray("Neu 1")));
        }
        if (c.cut) {
            ASSERT_TRUE(
                CDatabaseFiles::CutShort(manager->GetDatabase().GetPath(), CDatabaseFiles::kPageSize));
        }
        if (c.typed) {
            dialogs.passwordAnswers = {{true, QString::fromLatin1(c.typed), {}}};
        }
        // A tick of the window's timer; the owner learns of a database that no longer opens.
        int lost = 0;
        browser->OnDatabaseLost = [&lost] { ++lost; };
        form().OnTimer();
        EXPECT_EQ(lost, c.reopens ? 0 : 1);

        ASSERT_FALSE(dialogs.Texts("message").isEmpty());
        EXPECT_TRUE(dialogs.Texts("message").first().contains("von einem anderen Programm geändert"));
        EXPECT_EQ(dialogs.Texts("password").size(), c.typed ? 1 : 0);
        if (c.reopens) {
            EXPECT_TRUE(manager->GetDatabase().IsReadable());
            ASSERT_EQ(form().DBTree->topLevelItem(0)->childCount(), 2);
            EXPECT_EQ(manager->CountGroups(), 2);
            EXPECT_EQ(Form::NodeCaption(form().DBTree->currentItem()), QStringLiteral("Busch Bernd"));
            EXPECT_EQ(ZelSettings().GetEncryption(), c.encryption);
            EXPECT_TRUE(dialogs.Texts("error").isEmpty());
            // The watch goes on working with the new key: nothing more has changed.
            dialogs.log.clear();
            browser->CheckForChanges();
            EXPECT_TRUE(dialogs.log.empty());
        } else {
            EXPECT_EQ(dialogs.Texts("message").last(),
                      c.cut ? QStringLiteral("Die Datenbank %1 ist beschädigt: database disk image is "
                                             "malformed.\nStellen Sie sie aus einer Sicherheitskopie wieder "
                                             "her.")
                                  .arg(QDir::toNativeSeparators(folder.File("zel.s3db")))
                            : QStringLiteral("Falsches Passwort!"));
            EXPECT_EQ(form().DBTree->topLevelItemCount(), 0);
            EXPECT_EQ(form().ContentsTree->topLevelItemCount(), 0);
            EXPECT_EQ(browser->GetCurrentPerson(), nullptr);
            EXPECT_FALSE(browser->IsChangeWatchRunning());
        }
    }
}

// A reload that cannot read the tests shows the engine's words and empties the views instead of
// offering persons without their tests.
TEST_F(BrowserCtrlTest, FailedReloadEmptiesTheViewsInsteadOfShowingHalfAModel) {
    FocusTree(anna);
    browser->CheckForChanges();
    {
        // A column that cannot be computed makes every read of the tests fail.
        CZelDatabase_SQLite other(QStringLiteral("other program"));
        ASSERT_TRUE(other.Open(manager->GetDatabase().GetPath()));
        ASSERT_TRUE(
            CSqlStatement(other.GetHandle(),
                          QStringLiteral("ALTER TABLE MyodexTests ADD COLUMN Kaputt AS (json('kein json'))"))
                .Execute());
        ASSERT_TRUE(
            CSqlStatement(other.GetHandle(), QStringLiteral("UPDATE counter_table SET n = n + 1")).Execute());
    }
    dialogs.log.clear();
    browser->CheckForChanges();
    ASSERT_FALSE(dialogs.Texts("error").isEmpty());
    EXPECT_TRUE(dialogs.Texts("error").last().contains("nicht vollständig geladen"))
        << dialogs.Texts("error").last().toStdString();
    EXPECT_EQ(form().DBTree->topLevelItemCount(), 0);
    EXPECT_EQ(form().ContentsTree->topLevelItemCount(), 0);
    EXPECT_EQ(browser->GetCurrentPerson(), nullptr);
    EXPECT_TRUE(browser->ContentsTests().isEmpty());
}

// The same on a change of database; and a file read only in part gets no delivered catalogue, since
// its machines may only look missing.
TEST_F(BrowserCtrlTest, ChangingToADatabaseReadOnlyInPartEmptiesTheViews) {
    const QString other = folder.File("other.s3db");
    {
        auto connection = std::make_unique<CZelDatabase_SQLite>(QStringLiteral("other"));
        ASSERT_TRUE(connection->Open(other));
        CZelBDataManager otherManager(std::move(connection));
        // A test row, whose read then fails at the column that cannot be computed.
        ASSERT_TRUE(CSqlStatement(otherManager.GetDatabase().GetHandle(),
                                  QStringLiteral("INSERT INTO MyodexTests (ID, PersonID) VALUES (1, 1)"))
                        .Execute());
        ASSERT_TRUE(
            CSqlStatement(otherManager.GetDatabase().GetHandle(),
                          QStringLiteral("ALTER TABLE MyodexTests ADD COLUMN Kaputt AS (json('kein json'))"))
                .Execute());
    }
    dialogs.log.clear();
    dialogs.fileAnswers = {other};
    browser->ChangeDatabase();
    ASSERT_FALSE(dialogs.Texts("error").isEmpty());
    EXPECT_TRUE(dialogs.Texts("error").last().contains("nicht vollständig geladen"));
    EXPECT_EQ(form().DBTree->topLevelItemCount(), 0);
    EXPECT_EQ(form().ContentsTree->topLevelItemCount(), 0);
    EXPECT_EQ(manager->GetDatabase().GetPath(), other);
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM MyodexMachines")), QStringLiteral("0"));
}

}  // namespace

namespace {

// The settings keep the path in Windows-1252: a file whose path they cannot hold is refused before
// anything is closed, so that the next start does not silently open the previous database.
TEST_F(BrowserCtrlTest, ChangingToAPathTheSettingsCannotHoldIsRefused) {
    const QString first = manager->GetDatabase().GetPath();
    dialogs.fileAnswers = {folder.File(QStringLiteral("Łódź.s3db"))};
    browser->ChangeDatabase();
    ASSERT_EQ(dialogs.Texts("error").size(), 1);
    EXPECT_TRUE(dialogs.Texts("error").first().contains(QStringLiteral("Ł")));
    EXPECT_EQ(manager->GetDatabase().GetPath(), first);
    EXPECT_EQ(manager->CountGroups(), 2);
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("Łódź.s3db"))));
}

}  // namespace

namespace {

// Answers like the scripted dialogs, and runs an action while a question is open.
class CQuestionWithAction final : public CaUserDialogs {
public:
    CQuestionWithAction(CScriptedUserDialogs& inner, std::function<void()> whileOpen)
        : m_inner(inner), m_whileOpen(std::move(whileOpen)) {
        SetUserDialogs(this);
    }
    ~CQuestionWithAction() override { SetUserDialogs(&m_inner); }

    void Message(const QString& text) override { m_inner.Message(text); }
    void Error(const QString& text) override { m_inner.Error(text); }
    bool Question(const QString& text, bool defaultYes) override {
        m_whileOpen();
        return m_inner.Question(text, defaultYes);
    }
    QString GetOpenFileName(const QString& caption, const QString& folder, const QString& filter) override {
        return m_inner.GetOpenFileName(caption, folder, filter);
    }
    QString GetSaveFileName(const QString& caption, const QString& folder, const QString& filter) override {
        return m_inner.GetSaveFileName(caption, folder, filter);
    }
    QString GetExistingDirectory(const QString& caption, const QString& folder) override {
        return m_inner.GetExistingDirectory(caption, folder);
    }
    bool EnterPassword(QString& password) override { return m_inner.EnterPassword(password); }
    bool EnterNewPassword(QString& password, QString& repeated) override {
        return m_inner.EnterNewPassword(password, repeated);
    }

private:
    CScriptedUserDialogs& m_inner;
    std::function<void()> m_whileOpen;
};

// Another program adds a person while an editor or a question of the browser is open, and a reload
// happens anyway (a path other than the watch). The watch itself is off meanwhile; afterwards the
// browser writes to the rows of the records it worked on, found again by ID, never through the
// records the reload freed (the sanitizer build sees any such access).
TEST_F(BrowserCtrlTest, AReloadWhileAnEditorOrQuestionIsOpenLeavesTheWriteOnTheRightRow) {
    const int adlerId = adler->GetID();
    const int falkenId = falken->GetID();
    const int annaId = anna->GetID();
    const int berndId = bernd->GetID();
    browser->SetChangeWatch(true);
    ASSERT_TRUE(browser->CheckForChanges());  // our own writes of the set-up
    ASSERT_TRUE(browser->IsChangeWatchRunning());

    FocusTree(anna);
    bool watchRanInDialog = true;
    browser->EditPerson = [&](CZelPerson& person, bool) {
        watchRanInDialog = browser->IsChangeWatchRunning();
        AddPersonFromAnotherProgram(adlerId, QStringLiteral("Zander"));
        EXPECT_TRUE(browser->CheckForChanges());
        return person.SetLastName(QStringLiteral("Bergmann")) && person.SetSex(QStringLiteral("F"));
    };
    browser->EditSelected(2);
    EXPECT_FALSE(watchRanInDialog);
    EXPECT_TRUE(browser->IsChangeWatchRunning());
    EXPECT_EQ(
        Value(QStringLiteral("SELECT LastName || ',' || Sex || ',' || GroupID FROM Persons WHERE ID = %1")
                  .arg(annaId)),
        QStringLiteral("Bergmann,F,%1").arg(adlerId));
    EXPECT_EQ(Value(QStringLiteral("SELECT LastName FROM Persons WHERE ID = %1").arg(berndId)),
              QStringLiteral("Busch"));
    EXPECT_EQ(ChildCaptions(NodeByCaption(QStringLiteral("Adler"))),
              (QStringList{QStringLiteral("Bergmann Anna"), QStringLiteral("Busch Bernd"),
                           QStringLiteral("Zander Zweite")}));
    ASSERT_NE(browser->GetCurrentPerson(), nullptr);
    EXPECT_EQ(browser->GetCurrentPerson()->GetID(), annaId);

    // The question of a move, answered after the next reload.
    form().DBTree->setCurrentItem(NodeByCaption(QStringLiteral("Busch Bernd")));
    {
        CQuestionWithAction ticking(dialogs, [&] {
            watchRanInDialog = browser->IsChangeWatchRunning();
            AddPersonFromAnotherProgram(falkenId, QStringLiteral("Ziege"));
            EXPECT_TRUE(browser->CheckForChanges());
        });
        dialogs.questionAnswers = {true};
        browser->DropOnGroup(NodeByCaption(QStringLiteral("Falken")));
    }
    EXPECT_FALSE(watchRanInDialog);
    EXPECT_TRUE(browser->IsChangeWatchRunning());
    EXPECT_EQ(Value(QStringLiteral("SELECT GroupID FROM Persons WHERE ID = %1").arg(berndId)),
              QString::number(falkenId));
    EXPECT_EQ(ChildCaptions(NodeByCaption(QStringLiteral("Falken"))),
              (QStringList{QStringLiteral("Busch Bernd"), QStringLiteral("Fuchs Franz"),
                           QStringLiteral("Ziege Zweite")}));
    EXPECT_EQ(dialogs.unexpected, 0);
}

// After an edit the person's node keeps a picture, which follows the sex, and the rows of the list
// show the new texts, also in search results that are not built again.
TEST_F(BrowserCtrlTest, AnEditedPersonShowsItsNewTextsAndPicture) {
    browser->SearchButtonClick(true);
    form().SearchNameEdit->setText(QStringLiteral("b"));
    form().SearchTypeComboBox->setCurrentIndex(2);
    form().SearchNowButtonClick();
    ASSERT_EQ(ContentsCaptions(), (QStringList{QStringLiteral("Berg Anna"), QStringLiteral("Busch Bernd")}));
    FocusRow(bernd);
    const qint64 man = Node(bernd)->icon(0).cacheKey();

    struct Case {
        const char* sex;
        const char* lastName;
        bool asBefore;
    };
    for (const Case& c : {Case{"F", "Brandt", false}, Case{"M", "Busch", true}}) {
        SCOPED_TRACE(c.sex);
        browser->EditPerson = [&c](CZelPerson& person, bool) {
            return person.SetSex(QString::fromLatin1(c.sex)) &&
                   person.SetLastName(QString::fromLatin1(c.lastName));
        };
        browser->EditSelected(2);
        const QString caption = QString::fromLatin1(c.lastName) + QStringLiteral(" Bernd");
        QTreeWidgetItem* node = Node(bernd);
        EXPECT_EQ(node->text(0), caption);
        EXPECT_FALSE(node->icon(0).isNull());
        EXPECT_EQ(node->icon(0).cacheKey() == man, c.asBefore);
        QTreeWidgetItem* row = form().ContentsTree->topLevelItem(1);
        EXPECT_EQ(row->text(0), caption);
        EXPECT_EQ(Form::NodeCaption(row), caption);
        EXPECT_EQ(row->icon(0).cacheKey() == man, c.asBefore);
    }
}

// The browser with the main window's three mode buttons.
class BrowserModeTest : public BrowserCtrlTest {
protected:
    void SetUp() override {
        BrowserCtrlTest::SetUp();
        for (QToolButton* button : {&databaseButton, &searchButton, &containerButton}) {
            button->setCheckable(true);
        }
        browser->SetDatabaseButton(&databaseButton);
        browser->SetSearchButton(&searchButton);
        browser->SetContainerButton(&containerButton);
    }
    QToolButton databaseButton;
    QToolButton searchButton;
    QToolButton containerButton;
};

// "Umgrenzter Bereich" narrows what the list shows when search mode is entered, here a person's
// tests by their date; a deletion and a reload run it again as the same narrowing.
TEST_F(BrowserModeTest, ARestrictedSearchNarrowsTheListShownAndStaysRestricted) {
    CZelTest* zug = AddTest(anna, QStringLiteral("Zug"), 45001.75);  // the same day as "Kraft"
    const int kraftId = kraft->GetID();
    const QString kraftCaption = Form::TestCaption(kraft);
    const QString zugCaption = Form::TestCaption(zug);
    int common = 0;
    while (common < kraftCaption.size() && kraftCaption[common] == zugCaption[common]) {
        ++common;
    }
    ASSERT_FALSE(Form::TestCaption(sprint).startsWith(kraftCaption.left(common)));

    databaseButton.click();
    FocusTree(anna);
    searchButton.click();
    EXPECT_EQ(ContentsCaptions().size(), 3);  // the list stays
    form().SearchNameEdit->setText(kraftCaption.left(common));
    form().SearchTypeComboBox->setCurrentIndex(3);
    form().RestrictedRadioButton->setChecked(true);
    form().SearchNowButton->click();
    EXPECT_EQ(ContentsCaptions(), (QStringList{kraftCaption, zugCaption}));

    FocusRow(zug);
    dialogs.questionAnswers = {true};
    browser->DeleteSelected();
    EXPECT_EQ(ContentsCaptions(), QStringList{kraftCaption});

    AddPersonFromAnotherProgram(adler->GetID(), QStringLiteral("Zander"));
    ASSERT_TRUE(browser->CheckForChanges());
    ASSERT_EQ(ContentsCaptions(), QStringList{kraftCaption});
    EXPECT_EQ(Form::NodeRecord<CZelTest>(form().ContentsTree->topLevelItem(0))->GetID(), kraftId);
    EXPECT_EQ(dialogs.unexpected, 0);
}

// The close button of the panel releases the mode button: one click opens the browser again.
TEST_F(BrowserModeTest, ClosingThePanelReleasesTheModeButton) {
    databaseButton.click();
    ASSERT_TRUE(databaseButton.isChecked());
    ASSERT_FALSE(form().BrowserPanel->isHidden());

    form().CloseButton->click();
    EXPECT_FALSE(databaseButton.isChecked());
    EXPECT_TRUE(form().BrowserPanel->isHidden());

    databaseButton.click();
    EXPECT_TRUE(databaseButton.isChecked());
    EXPECT_FALSE(form().BrowserPanel->isHidden());
}

}  // namespace
