// The start-up load reads the persons and the tests tables once each and hands the rows out in
// memory; it must give every group and every person exactly what a query of its own would give. And
// the look-up indexes that keep a large file fast are added to a file that lacks them.
#include <gtest/gtest.h>

#include <list>
#include <map>
#include <set>

#include "records/CZelMachine.h"
#include "records/PeopleDatabase.h"
#include "support/CScriptedUserDialogs.h"

namespace {

QList<int> IdsOf(const std::list<CZelPerson>& persons) {
    QList<int> ids;
    for (const CZelPerson& person : persons) {
        ids << person.GetID();
    }
    return ids;
}

QStringList TestsOf(const CZelTestList& tests) {
    QStringList texts;
    for (const CZelTest& test : tests) {
        texts << QStringLiteral("%1 %2 %3 %4")
                     .arg(test.GetID())
                     .arg(test.GetName())
                     .arg(test.GetMachineID())
                     .arg(test.GetMachine() ? test.GetMachine()->ID : -1);
    }
    return texts;
}

// How the engine answers a query: the details of its plan, one line per step.
QString Plan(sqlite3* db, const QString& sql) {
    CSqlStatement query(db, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    QStringList details;
    while (query.Step() == CSqlStatement::StepResult::Row) {
        details << query.ColumnText(3);
    }
    return details.join(QLatin1Char('\n'));
}

}  // namespace

TEST(WholeTableLoad, PersonsGoToTheirGroupsAsAQueryPerGroupGivesThem) {
    CScriptedUserDialogs dialogs;
    CPeopleDatabase data;
    CZelGroup zeta = data.NewGroup("zeta");
    CZelGroup zulu = data.NewGroup("Zulu");
    data.NewGroup("leer");
    // Interleaved, so that table order and name order differ in both groups.
    for (const char* name : {"meier", "Ähre", "Meier", "Adler"}) {
        data.AddPerson(zeta, name);
        data.AddPerson(zulu, QString::fromUtf8(name) + "2");
    }
    // A person whose group is gone is not loaded, as no group asks for it.
    ASSERT_TRUE(data.Exec("INSERT INTO Persons (ID, LastName, GroupID) VALUES (500, 'Waise', 99)"));

    std::list<CZelGroup> expected;
    ASSERT_TRUE(data.groups->LoadGroups(expected));
    for (CZelGroup& group : expected) {
        ASSERT_TRUE(data.persons->LoadPersons(group));
    }
    std::list<CZelGroup> loaded;
    ASSERT_TRUE(data.groups->LoadGroups(loaded));
    ASSERT_TRUE(data.persons->LoadAllPersons(loaded));

    ASSERT_EQ(loaded.size(), 3u);
    auto want = expected.begin();
    for (CZelGroup& group : loaded) {
        EXPECT_EQ(IdsOf(group.GetPersons()), IdsOf(want->GetPersons())) << group.GetName().toStdString();
        for (const CZelPerson& person : group.GetPersons()) {
            EXPECT_EQ(person.GetGroup(), &group);
            EXPECT_NE(person.GetID(), 500);
        }
        ++want;
    }
    QStringList zetaNames;
    for (const CZelPerson& person : loaded.back().GetPersons()) {
        zetaNames << person.GetLastName();
    }
    EXPECT_EQ(zetaNames, QStringList({"Adler", "Meier", "meier", "Ähre"}));
    EXPECT_TRUE(dialogs.log.empty());

    // A table that cannot be read is reported with the engine's text, as by the query per group.
    ASSERT_TRUE(data.Exec("DROP TABLE Persons"));
    std::list<CZelGroup> again;
    ASSERT_TRUE(data.groups->LoadGroups(again));
    EXPECT_FALSE(data.persons->LoadAllPersons(again));
    EXPECT_TRUE(dialogs.Saw("message", "no such table"));
}

TEST(WholeTableLoad, TestsGoToTheirPersonsAsAQueryPerPersonGivesThem) {
    CScriptedUserDialogs dialogs;
    CPeopleDatabase data;
    CZelGroup group = data.NewGroup("Gruppe");
    CZelPerson& anna = data.AddPerson(group, "Anna");
    CZelPerson& bert = data.AddPerson(group, "Bert");
    CZelPerson& cleo = data.AddPerson(group, "Cleo");
    // IDs out of insertion order, interleaved between the persons; machine 8 is not in the catalogue.
    const struct {
        int id;
        const CZelPerson* person;
        int machine;
    } rows[] = {{30, &anna, 3}, {10, &bert, 3}, {20, &anna, 8}, {40, &bert, 3}, {50, nullptr, 9}};
    for (const auto& row : rows) {
        ASSERT_TRUE(data.Exec(QStringLiteral("INSERT INTO MyodexTests (ID, PersonID, Name, MachineID) "
                                             "VALUES (%1, %2, 'T%1', %3)")
                                  .arg(row.id)
                                  .arg(row.person ? row.person->GetID() : 777)
                                  .arg(row.machine)));
    }

    std::map<int, CZelMachine> machines;
    machines[3].ID = 3;
    std::set<int> looked;
    const auto machineFor = [&](int id) {
        looked.insert(id);
        CZelMachine& machine = machines[id];
        machine.ID = id;
        return &machine;
    };
    CZelPersonTestMap expected;
    for (CZelPerson* person : {&anna, &bert, &cleo}) {
        ASSERT_TRUE(data.tests->LoadTests(*person, expected, machineFor));
    }
    looked.clear();

    CZelPersonTestMap loaded;
    // Cleo has no rows: an entry held for her stays as it is, as a query of her own leaves it.
    loaded[&cleo].emplace_back(&cleo).SetID(99);
    const auto personFor = [&](int id) -> CZelPerson* {
        for (CZelPerson* person : {&anna, &bert, &cleo}) {
            if (person->GetID() == id) {
                return person;
            }
        }
        return nullptr;
    };
    ASSERT_TRUE(data.tests->LoadAllTests(personFor, loaded, machineFor));
    EXPECT_EQ(TestsOf(loaded[&anna]), TestsOf(expected[&anna]));
    EXPECT_EQ(TestsOf(loaded[&anna]), QStringList({"20 T20 8 8", "30 T30 3 3"}));
    EXPECT_EQ(TestsOf(loaded[&bert]), QStringList({"10 T10 3 3", "40 T40 3 3"}));
    for (const CZelTest& test : loaded[&anna]) {
        EXPECT_EQ(test.GetPerson(), &anna);
        EXPECT_TRUE(test.GetPerformances().empty());
    }
    EXPECT_EQ(TestsOf(loaded[&cleo]), QStringList({"99  -1 -1"}));
    // The test of a person not loaded puts no empty machine into the catalogue.
    EXPECT_EQ(looked, std::set<int>({3, 8}));
    EXPECT_EQ(machines.count(9), 0u);

    // A failure is quiet and leaves the map as it was.
    ASSERT_TRUE(data.Exec("DROP TABLE MyodexTests"));
    EXPECT_FALSE(data.tests->LoadAllTests(personFor, loaded, machineFor));
    EXPECT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[&anna].size(), 2u);
    EXPECT_TRUE(dialogs.log.empty());
}

// A file written by an older program has the tables without indexes. Opening it once adds them; the
// look-ups by person, by test and the next free performance ID then use them.
TEST(WholeTableLoad, LookUpIndexesAreAddedToAnOlderFileOnce) {
    CScriptedUserDialogs dialogs;
    CTempFolder folder;
    const QString path = folder.File("alt.s3db");
    {
        CZelDatabase_SQLite old{QStringLiteral("Zel Database")};
        ASSERT_TRUE(old.Open(path));
        for (const char* sql :
             {"CREATE TABLE MyodexTests ( ID integer primary key not null, PersonID integer, ProtocolID "
              "integer, Name varchar(75), Created double, Supervisor varchar(75), AdditionalInfo text, Type "
              "integer, MachineID integer, LeverArmLength integer);",
              "CREATE TABLE MyodexTestPerformances ( ID integer, MovementID integer, ProtocolPerformanceID "
              "integer, TestID integer, ExecuteNumber integer, Result double, Data blob, AdditionalInfo "
              "text);",
              "INSERT INTO MyodexTests (ID, PersonID, Name) VALUES (1, 5, 'Alt')",
              "INSERT INTO MyodexTestPerformances (ID, TestID, Result) VALUES (7, 1, 41.5)"}) {
            ASSERT_TRUE(CSqlStatement(old.GetHandle(), sql).Execute()) << sql;
        }
    }

    for (int opening = 0; opening < 2; ++opening) {
        CZelDatabase_SQLite db{QStringLiteral("Zel Database")};
        ASSERT_TRUE(db.Open(path));
        CZelTestDataCtrl tests(db);
        CZelTestPerformanceDataCtrl performances(db);
        CSqlStatement indexes(db.GetHandle(),
                              "SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name");
        QStringList names;
        while (indexes.Step() == CSqlStatement::StepResult::Row) {
            names << indexes.ColumnText(0);
        }
        EXPECT_EQ(names, QStringList({"MyodexTestPerformances_ID", "MyodexTestPerformances_TestID",
                                      "MyodexTests_PersonID"}));
        sqlite3* handle = db.GetHandle();
        EXPECT_TRUE(Plan(handle, "SELECT * FROM MyodexTests WHERE PersonID = 5").contains("USING INDEX"));
        EXPECT_TRUE(
            Plan(handle, "SELECT * FROM MyodexTestPerformances WHERE TestID = 1").contains("USING INDEX"));
        EXPECT_TRUE(
            Plan(handle, "DELETE FROM MyodexTestPerformances WHERE (TestID = 1)").contains("USING INDEX"));
        EXPECT_TRUE(
            Plan(handle, "SELECT MAX(ID) AS NEXTID FROM \"MyodexTestPerformances\"").contains("INDEX"));
        // The rows are untouched, and the next free IDs follow them.
        EXPECT_EQ(db.GetNextId("MyodexTests"), 2);
        EXPECT_EQ(db.GetNextId("MyodexTestPerformances"), 8);
    }
    EXPECT_TRUE(dialogs.log.empty());
}
