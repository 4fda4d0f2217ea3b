/*
 * Tests that the group and person controllers store, update, load, order, upgrade and count their
 * records in an SQLite file. Most tests build a fresh CPeopleDatabase and check the results twice:
 * through the controllers and with raw SQL on the same handle. The helpers build records from
 * PeopleCase rows and compare a loaded record with the stored one field by field. A
 * CScriptedUserDialogs object is kept alive in each database test; its log is expected to stay
 * empty, except in the failing-write test, which expects exactly one message carrying the engine's
 * error text. The last test checks only the in-memory ownership of persons by a group and the
 * group's person cursor.
 */
#include <gtest/gtest.h>

#include <functional>
#include <list>

#include "platform/CDayNumber.h"
#include "records/PeopleDatabase.h"
#include "support/CScriptedUserDialogs.h"

namespace {

// OldID is not compared here; the round-trip test checks separately that it comes back empty.
void ExpectSameGroup(const CZelGroup& loaded, const CZelGroup& stored) {
    EXPECT_EQ(loaded.GetID(), stored.GetID());
    EXPECT_EQ(loaded.GetName(), stored.GetName());
    EXPECT_EQ(loaded.GetContactLastName(), stored.GetContactLastName());
    EXPECT_EQ(loaded.GetContactFirstName(), stored.GetContactFirstName());
    EXPECT_EQ(loaded.GetContactPhone(), stored.GetContactPhone());
    EXPECT_EQ(loaded.GetContactEmail(), stored.GetContactEmail());
    EXPECT_EQ(loaded.GetAdditionalInfo(), stored.GetAdditionalInfo());
    EXPECT_EQ(loaded.GetCreated(), stored.GetCreated());
}

// The group pointer is not compared, because loaded and stored persons belong to different group
// objects; callers check it against the loaded group instead.
void ExpectSamePerson(const CZelPerson& loaded, const CZelPerson& stored) {
    EXPECT_EQ(loaded.GetID(), stored.GetID());
    EXPECT_EQ(loaded.GetLastName(), stored.GetLastName());
    EXPECT_EQ(loaded.GetFirstName(), stored.GetFirstName());
    EXPECT_EQ(loaded.GetStreetAddress(), stored.GetStreetAddress());
    EXPECT_EQ(loaded.GetPostCode(), stored.GetPostCode());
    EXPECT_EQ(loaded.GetTown(), stored.GetTown());
    EXPECT_EQ(loaded.GetCountry(), stored.GetCountry());
    EXPECT_EQ(loaded.GetPhone(), stored.GetPhone());
    EXPECT_EQ(loaded.GetEmail(), stored.GetEmail());
    EXPECT_EQ(loaded.GetSex(), stored.GetSex());
    EXPECT_EQ(loaded.GetDateOfBirth(), stored.GetDateOfBirth());
    EXPECT_EQ(loaded.GetHeight(), stored.GetHeight());
    EXPECT_EQ(loaded.GetWeight(), stored.GetWeight());
    EXPECT_EQ(loaded.GetAdditionalInfo(), stored.GetAdditionalInfo());
    EXPECT_EQ(loaded.GetCreated(), stored.GetCreated());
    EXPECT_EQ(loaded.GetCustomID(), stored.GetCustomID());
}

// One table-driven round-trip case. MakeGroup and MakePerson index the text lists directly, so
// groupTexts needs at least 6 entries and personTexts at least 11.
struct PeopleCase {
    const char* what;
    QStringList groupTexts;   // Name, contact last and first name, phone, e-mail, additional info
    QStringList personTexts;  // last, first name, street, post code, town, country, phone, e-mail, sex,
                              // additional info, customer number
    double dateOfBirth;
    int height;
    int weight;
};

// The group is not stored yet, so its ID and Created stay unset until Insert fills them. OldID
// gets a value so the round trip can show that it does not come back.
CZelGroup MakeGroup(const PeopleCase& c) {
    CZelGroup g;
    const QStringList& t = c.groupTexts;
    g.SetName(t[0]);
    g.SetContactLastName(t[1]);
    g.SetContactFirstName(t[2]);
    g.SetContactPhone(t[3]);
    g.SetContactEmail(t[4]);
    g.SetAdditionalInfo(t[5]);
    g.SetOldID(QStringLiteral("never stored"));
    return g;
}

// The person carries a pointer to its group, so its GroupID depends on that group already having
// been inserted.
CZelPerson MakePerson(const PeopleCase& c, CZelGroup* group) {
    CZelPerson p(group);
    const QStringList& t = c.personTexts;
    p.SetLastName(t[0]);
    p.SetFirstName(t[1]);
    p.SetStreetAddress(t[2]);
    p.SetPostCode(t[3]);
    p.SetTown(t[4]);
    p.SetCountry(t[5]);
    p.SetPhone(t[6]);
    p.SetEmail(t[7]);
    p.SetSex(t[8]);
    p.SetAdditionalInfo(t[9]);
    p.SetCustomID(t[10]);
    p.SetDateOfBirth(c.dateOfBirth);
    p.SetHeight(c.height);
    p.SetWeight(c.weight);
    return p;
}

// Each case gets its own database, so both IDs must start at 1. Created must be stamped by Insert
// between the two clock readings, and every field must load back unchanged.
TEST(PeopleTables, GroupsAndPersonsComeBackAsStored) {
    CScriptedUserDialogs dialogs;
    // Shorthand for the empty-text case below.
    const QString e;
    // Covers ordinary text; characters from Windows-1252 including some outside Latin-1, plus CR
    // LF; all-empty texts with height -1 and weight INT_MAX; and texts longer than their declared
    // varchar widths, which SQLite does not enforce, so they are expected back whole.
    const PeopleCase cases[] = {
        {"plain",
         {"Leichtathletik", "Berger", "Anna", "030 1234", "anna@example.de", "Mittwochs"},
         {"Schmidt", "Jonas", "Hauptstr. 1", "10115", "Berlin", "Deutschland", "0171 55", "j@example.de", "M",
          "Knie links", "K-1001"},
         32874.0,
         182,
         70000},
        {"Windows-1252 letters and several lines",
         {"Rücken € Gruppe", "Müller-Lüdenscheidt", "Zoë", "+49 (0)30", "ü@example.de", "Zeile 1\r\nZeile 2"},
         {"Straße", "Françoise", "Am Weiß 5", "A-1010", "Wien", "Österreich", "—", "ß@example.at", "F",
          "„zitiert“\r\n‰", "Kd €1"},
         -1.25,
         0,
         0},
        {"empty texts and extreme numbers",
         {e, e, e, e, e, e},
         {e, e, e, e, e, e, e, e, e, e, e},
         0.0,
         -1,
         2147483647},
        {"texts longer than the declared columns",
         {QString(300, 'G'), e, e, e, e, QString(5000, 'x')},
         {QString(200, 'L'), e, e, e, e, e, e, e, "MF", e, QString(80, '9')},
         1e6,
         250,
         1}};

    for (const PeopleCase& c : cases) {
        SCOPED_TRACE(c.what);
        CPeopleDatabase data;
        // Reading the clock before and after both inserts means Created must be a fresh timestamp,
        // not a value the record already held.
        const double before = CDayNumber::Now();
        CZelGroup group = MakeGroup(c);
        ASSERT_TRUE(data.groups->Insert(group));
        CZelPerson person = MakePerson(c, &group);
        ASSERT_TRUE(data.persons->Insert(person));
        const double after = CDayNumber::Now();
        EXPECT_EQ(group.GetID(), 1);
        EXPECT_EQ(person.GetID(), 1);
        EXPECT_GE(group.GetCreated(), before);
        EXPECT_LE(group.GetCreated(), after);
        EXPECT_GE(person.GetCreated(), before);
        EXPECT_LE(person.GetCreated(), after);

        // LoadGroups builds new group objects, so the checks below compare these against the
        // inserted ones.
        std::list<CZelGroup> loaded;
        ASSERT_TRUE(data.groups->LoadGroups(loaded));
        ASSERT_EQ(loaded.size(), 1u);
        ExpectSameGroup(loaded.front(), group);
        // MakeGroup set OldID to a non-empty text, so an empty value here shows it was neither
        // stored nor loaded.
        EXPECT_TRUE(loaded.front().GetOldID().isEmpty());
        // LoadPersons fills the persons of the loaded list element, so the person's group pointer
        // must point into the list rather than at `group`.
        ASSERT_TRUE(data.persons->LoadPersons(loaded.front()));
        ASSERT_EQ(loaded.front().GetPersons().size(), 1u);
        const CZelPerson& back = loaded.front().GetPersons().front();
        ExpectSamePerson(back, person);
        EXPECT_EQ(back.GetGroup(), &loaded.front());
        // The raw column must hold the group's ID, 1, that Insert assigned.
        EXPECT_EQ(data.Value("SELECT GroupID FROM Persons"), "1");

        // Empty texts are stored as empty texts, never as NULL.
        EXPECT_EQ(data.Value("SELECT COUNT(*) FROM Groups WHERE Name IS NULL OR AdditionalInfo IS NULL"),
                  "0");
        EXPECT_EQ(data.Value("SELECT COUNT(*) FROM Persons WHERE LastName IS NULL OR Sex IS NULL OR "
                             "CustomID IS NULL OR Email IS NULL"),
                  "0");
    }
    // Created outside the loop, so one empty log covers all four cases.
    EXPECT_TRUE(dialogs.log.empty());
}

// A group update writes every column, Created included, while a person update writes every column
// except Created and can move the person to another group.
TEST(PeopleTables, UpdatesWriteTheirColumnsAndPersonsKeepCreated) {
    CScriptedUserDialogs dialogs;
    CPeopleDatabase data;
    // The groups are inserted in order, so "A" gets ID 1 and "B" gets ID 2.
    CZelGroup first = data.NewGroup("A");
    CZelGroup second = data.NewGroup("B");
    // The reference points into first's person list. The person's Created is saved before the
    // update tries to overwrite it.
    CZelPerson& person = data.AddPerson(first, "Alt");
    const double personCreated = person.GetCreated();

    const PeopleCase changed{"changed",
                             {"B neu", "Kontakt", "Karl", "089", "k@example.de", "neu"},
                             {"Neu", "Nina", "Weg 2", "80331", "München", "Deutschland", "089 2",
                              "n@example.de", "F", "Info", "K-2"},
                             30000.5,
                             170,
                             61500};
    // Built from scratch, so every text column differs from the stored row; only the ID is taken
    // from second.
    CZelGroup update = MakeGroup(changed);
    update.SetID(second.GetID());
    update.SetCreated(40000.75);  // the group's Created is written back from the record
    ASSERT_TRUE(data.groups->Update(update));

    // Points at second, so the update must rewrite GroupID from 1 to 2.
    CZelPerson moved = MakePerson(changed, &second);
    moved.SetID(person.GetID());
    moved.SetCreated(1.0);  // never written by an update
    ASSERT_TRUE(data.persons->Update(moved));

    std::list<CZelGroup> loaded;
    ASSERT_TRUE(data.groups->LoadGroups(loaded));
    // Groups load ordered by name, and "A" sorts before "B neu", so front is first and back is the
    // updated group.
    ASSERT_EQ(loaded.size(), 2u);
    ExpectSameGroup(loaded.front(), first);
    ExpectSameGroup(loaded.back(), update);
    ASSERT_TRUE(data.persons->LoadPersons(loaded.front()));
    ASSERT_TRUE(data.persons->LoadPersons(loaded.back()));
    // Group A lost its only person through the update.
    EXPECT_TRUE(loaded.front().GetPersons().empty());
    ASSERT_EQ(loaded.back().GetPersons().size(), 1u);
    // Put back the original Created, because the update must have left the stored value in place
    // and not written 1.0.
    moved.SetCreated(personCreated);
    ExpectSamePerson(loaded.back().GetPersons().front(), moved);
    EXPECT_TRUE(dialogs.log.empty());
}

// Ordering is by raw byte value and case-sensitive, not alphabetical.
TEST(PeopleTables, GroupsLoadByNameAndPersonsByLastNameInByteOrder) {
    CScriptedUserDialogs dialogs;
    CPeopleDatabase data;
    std::list<CZelGroup> loaded;
    // An empty table loads successfully as an empty list.
    ASSERT_TRUE(data.groups->LoadGroups(loaded));
    EXPECT_TRUE(loaded.empty());

    CZelGroup zeta = data.NewGroup("zeta");
    data.NewGroup("Zulu");
    data.NewGroup("alpha");
    data.NewGroup("Beta");
    // All four persons go into zeta; the other groups stay empty.
    for (const char* name : {"meier", "Ähre", "Meier", "Adler"}) {
        data.AddPerson(zeta, name);
    }

    ASSERT_TRUE(data.groups->LoadGroups(loaded));
    QStringList names;
    for (CZelGroup& group : loaded) {
        names << group.GetName();
        ASSERT_TRUE(data.persons->LoadPersons(group));
    }
    // Uppercase ASCII letters (B 0x42, Z 0x5A) come before lowercase ones (a 0x61, z 0x7A), so
    // zeta sorts last and is loaded.back().
    EXPECT_EQ(names, QStringList({"Beta", "Zulu", "alpha", "zeta"}));
    // Ä is 0xC4 in the file and so comes after every ASCII letter.
    QStringList lastNames;
    for (const CZelPerson& person : loaded.back().GetPersons()) {
        lastNames << person.GetLastName();
        EXPECT_EQ(person.GetGroup(), &loaded.back());
    }
    // "Meier" (M 0x4D) sorts before "meier" (m 0x6D), and both come before Ä.
    EXPECT_EQ(lastNames, QStringList({"Adler", "Meier", "meier", "Ähre"}));
    // front is "Beta", which has no persons.
    EXPECT_TRUE(loaded.front().GetPersons().empty());
}

// Simulates an older file with a Persons table of 16 columns and no CustomID. EnsureCustomIDColumn
// must append the column and keep the existing rows readable.
TEST(PeopleTables, OldPersonsTableGetsTheCustomerNumberColumnLast) {
    CScriptedUserDialogs dialogs;
    CTempFolder folder;
    CZelDatabase_SQLite db{QStringLiteral("Zel Database")};
    ASSERT_TRUE(db.Open(folder.File("old.s3db")));
    auto exec = [&](const QString& sql) { return CSqlStatement(db.GetHandle(), sql).Execute(); };
    ASSERT_TRUE(
        exec("CREATE TABLE Persons ( ID integer primary key not null, LastName varchar(75), FirstName "
             "varchar(50), "
             "StreetAddress varchar(50), PostCode varchar(50), Town varchar(50), Country varchar(50), Phone "
             "varchar(50), EMail varchar(50), GroupID integer, Sex varchar(1), DateOfBirth double, Height "
             "integer, "
             "Weight integer, Created double, AdditionalInfo text);"));
    // The old row has ID 7 and belongs to group 3.
    ASSERT_TRUE(exec(
        "INSERT INTO Persons VALUES (7, 'Alt', 'Anton', 'S', 'P', 'T', 'C', 'Ph', 'E', 3, 'M', 1.5, 180, "
        "80000, 2.5, 'Info')"));

    CPersonZelDataCtrl persons(db);
    ASSERT_TRUE(persons.EnsureCustomIDColumn("Persons", "CustomID", "varchar(50)"));
    CSqlStatement columns(db.GetHandle(), "PRAGMA table_info(Persons)");
    QString lastColumn;
    int lastPosition = -1;
    while (columns.Step() == CSqlStatement::StepResult::Row) {
        lastPosition = columns.ColumnInt(0);
        lastColumn = columns.ColumnText(1);
    }
    // The 16 old columns have indexes 0 to 15, so an appended column gets index 16.
    EXPECT_EQ(lastPosition, 16);
    EXPECT_EQ(lastColumn, "CustomID");
    // Once there, asking again changes nothing.
    ASSERT_TRUE(persons.EnsureCustomIDColumn("Persons", "CustomID", "varchar(50)"));

    CZelGroup group;
    // LoadPersons needs only the group's ID, matching the GroupID 3 of the old row.
    group.SetID(3);
    ASSERT_TRUE(persons.LoadPersons(group));
    ASSERT_EQ(group.GetPersons().size(), 1u);
    const CZelPerson& old = group.GetPersons().front();
    EXPECT_EQ(old.GetID(), 7);
    EXPECT_EQ(old.GetAdditionalInfo(), "Info");
    EXPECT_EQ(old.GetCreated(), 2.5);
    // The row predating the column is expected to load with an empty customer number.
    EXPECT_EQ(old.GetCustomID(), "");

    // The upgraded table takes new persons with their number.
    CZelPerson added(&group);
    added.SetCustomID("K-9");
    ASSERT_TRUE(persons.Insert(added));
    // The new rowid follows the largest one present: 7 + 1 = 8.
    EXPECT_EQ(added.GetID(), 8);
    EXPECT_EQ(persons.CountCustomID("K-9"), 1);
    EXPECT_TRUE(dialogs.log.empty());
}

TEST(PeopleTables, CountCustomIdCountsEqualNumbersOnly) {
    CScriptedUserDialogs dialogs;
    CPeopleDatabase data;
    CZelGroup group = data.NewGroup("G");
    // The list gives one empty number, two equal numbers, one that differs from them only in case,
    // and a placeholder that is turned into a real NULL below.
    for (const char* number : {"", "K-1", "K-1", "k-1", "NULL"}) {
        data.AddPerson(group, "P").SetCustomID(number);
        // AddPerson inserts the person without a number, so the Update writes the number just set
        // on the person in the group's list.
        CZelPerson& person = group.GetPersons().back();
        ASSERT_TRUE(data.persons->Update(person));
    }
    // Turns the literal text into SQL NULL, which never compares equal to anything.
    ASSERT_TRUE(data.Exec("UPDATE Persons SET CustomID = NULL WHERE CustomID = 'NULL'"));

    EXPECT_EQ(data.persons->CountCustomID(""), 1);  // the NULL row is not counted
    // The comparison is case-sensitive: "k-1" is not counted with the two "K-1" rows.
    EXPECT_EQ(data.persons->CountCustomID("K-1"), 2);
    EXPECT_EQ(data.persons->CountCustomID("K-2"), 0);

    // A question that cannot be asked counts as free, quietly.
    ASSERT_TRUE(data.Exec("DROP TABLE Persons"));
    // With the table gone, the query fails, and the count is expected to be 0 without any dialog.
    EXPECT_EQ(data.persons->CountCustomID("K-1"), 0);
    EXPECT_TRUE(dialogs.log.empty());
}

// A write that fails in the engine is reported with the engine's text, returns false and leaves the
// record and the table as they were.
TEST(PeopleTables, FailingWritesAreReportedAndChangeNothing) {
    // setup is SQL that makes the next write fail. write runs one controller call and returns its
    // result. message is the single text expected in the dialog log.
    struct Case {
        const char* what;
        QString setup;
        std::function<bool(CPeopleDatabase&, CZelGroup&, CZelPerson&)> write;
        QString message;
    };
    const Case cases[] = {
        {"group insert refused by a trigger",
         "CREATE TRIGGER refuse BEFORE INSERT ON Groups BEGIN SELECT RAISE(ABORT, 'Gruppen gesperrt'); END;",
         [](CPeopleDatabase& d, CZelGroup& g, CZelPerson&) {
             // A copy marked unstored with ID -1. The failed insert must leave its ID and Created
             // as they were.
             CZelGroup fresh = g;
             fresh.SetID(-1);
             const bool ok = d.groups->Insert(fresh);
             EXPECT_EQ(fresh.GetID(), -1);
             EXPECT_EQ(fresh.GetCreated(), g.GetCreated());
             return ok;
         },
         "Gruppen gesperrt"},
        {"person insert on a read-only connection", "PRAGMA query_only = 1",
         [](CPeopleDatabase& d, CZelGroup& g, CZelPerson&) {
             // A new person has ID -1 and Created 0.0, and the failure must not change either.
             CZelPerson fresh(&g);
             const bool ok = d.persons->Insert(fresh);
             EXPECT_EQ(fresh.GetID(), -1);
             EXPECT_EQ(fresh.GetCreated(), 0.0);
             return ok;
         },
         "attempt to write a readonly database"},
        {"person update refused by a trigger",
         "CREATE TRIGGER refuse BEFORE UPDATE ON Persons BEGIN SELECT RAISE(ABORT, 'Person gesperrt'); END;",
         [](CPeopleDatabase& d, CZelGroup&, CZelPerson& p) {
             // A copy is changed, so the stored row and `p` can both be compared afterwards.
             CZelPerson changed = p;
             changed.SetLastName("Neu");
             return d.persons->Update(changed);
         },
         "Person gesperrt"},
        {"group update on a read-only connection", "PRAGMA query_only = 1",
         [](CPeopleDatabase& d, CZelGroup& g, CZelPerson&) {
             CZelGroup changed = g;
             changed.SetName("Neu");
             return d.groups->Update(changed);
         },
         "attempt to write a readonly database"},
        {"person delete refused by a trigger",
         "CREATE TRIGGER refuse BEFORE DELETE ON Persons BEGIN SELECT RAISE(ABORT, 'bleibt'); END;",
         [](CPeopleDatabase& d, CZelGroup&, CZelPerson& p) { return d.persons->Delete(p); }, "bleibt"},
        {"group delete on a read-only connection", "PRAGMA query_only = 1",
         [](CPeopleDatabase& d, CZelGroup& g, CZelPerson&) { return d.groups->Delete(g); },
         "attempt to write a readonly database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from its own file with one group and one person, both with ID 1.
        CPeopleDatabase data;
        CZelGroup group = data.NewGroup("Alt");
        CZelPerson& person = data.AddPerson(group, "Alt");
        ASSERT_TRUE(data.Exec(c.setup));

        // Created after the setup, so only the failing write's dialogs are logged.
        CScriptedUserDialogs dialogs;
        EXPECT_FALSE(c.write(data, group, person));
        EXPECT_EQ(dialogs.Texts("message"), QStringList{c.message});

        // Turns writes back on; this has no effect in the trigger cases.
        ASSERT_TRUE(data.Exec("PRAGMA query_only = 0"));
        // ID || Name concatenates the values, so "1Alt" means exactly the one original row,
        // unchanged.
        EXPECT_EQ(data.Value("SELECT group_concat(ID || Name) FROM Groups"), "1Alt");
        EXPECT_EQ(data.Value("SELECT group_concat(ID || LastName) FROM Persons"), "1Alt");
    }
}

// Groups, persons and tests are counted on every connection, also right after the controller made
// the table (else other instances would miss this one's first changes); the performances are never
// counted (a test's change shows in its own table).
TEST(PeopleTables, ChangesAreCountedFromTheFirstOpening) {
    // The counter triggers are TEMP triggers, which SQLite keeps per connection, so each new
    // connection must create them itself.
    CScriptedUserDialogs dialogs;
    CPeopleDatabase first;
    const QString triggers =
        "SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_temp_master WHERE "
        "type = 'trigger' ORDER BY name)";
    // Three triggers each for groups, persons and tests, sorted by name, and none for
    // performances.
    const QString all =
        "Groups_counter_trigger_delete Groups_counter_trigger_insert Groups_counter_trigger_update "
        "MyodexTests_counter_trigger_delete MyodexTests_counter_trigger_insert "
        "MyodexTests_counter_trigger_update Persons_counter_trigger_delete "
        "Persons_counter_trigger_insert Persons_counter_trigger_update";
    // Constructing CPeopleDatabase created the tables, and that same connection already has all
    // nine triggers.
    EXPECT_EQ(first.Value(triggers), all);

    CZelDatabase_SQLite again{QStringLiteral("Zel Database")};
    ASSERT_TRUE(again.Open(first.folder.File("zel.s3db")));
    CGroupZelDataCtrl groups(again);
    CPersonZelDataCtrl persons(again);
    CZelTestDataCtrl tests(again);
    CZelTestPerformanceDataCtrl performances(again);
    // The query runs on the second connection, so it sees only the temp triggers that connection's
    // own controllers made.
    CSqlStatement query(again.GetHandle(), triggers);
    ASSERT_EQ(query.Step(), CSqlStatement::StepResult::Row);
    EXPECT_EQ(query.ColumnText(0), all);
    EXPECT_TRUE(dialogs.log.empty());
}

// Runs without any database.
TEST(PeopleRecords, GroupOwnsItsPersonsAndIteratesWithItsCursor) {
    CZelGroup group;
    // A new group is unstored (ID -1), and its cursor returns nullptr both at the start and when
    // advanced.
    EXPECT_EQ(group.GetID(), -1);
    EXPECT_EQ(group.FirstPerson(), nullptr);
    EXPECT_EQ(group.NextPerson(), nullptr);

    CZelGroup elsewhere;
    // The duplicate ID is deliberate. The persons are built for another group, and AppendPerson
    // must re-point each stored copy to `group`.
    for (int id : {1, 2, 2, 3}) {
        CZelPerson person(&elsewhere);
        person.SetID(id);
        CZelPerson& stored = group.AppendPerson(person);
        EXPECT_EQ(stored.GetGroup(), &group);
    }

    // A copy's persons belong to the copy, so they do not dangle once the original is gone.
    auto copy = std::make_unique<CZelGroup>(group);
    for (const CZelPerson& person : copy->GetPersons()) {
        EXPECT_EQ(person.GetGroup(), copy.get());
    }
    CZelGroup assigned;
    assigned = *copy;
    copy.reset();
    for (const CZelPerson& person : assigned.GetPersons()) {
        EXPECT_EQ(person.GetGroup(), &assigned);
    }

    // Removing, by one of its own entries, the persons the cursor is about to hand out: the
    // iteration goes on with the next one.
    CZelPerson* first = group.FirstPerson();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetID(), 1);
    // Removes via the second list entry (ID 2). The size drops from 4 to 2 below, so both entries
    // with ID 2 are removed.
    EXPECT_TRUE(group.RemovePerson(*std::next(group.GetPersons().begin())));
    // The cursor skips the removed entries and continues with ID 3.
    CZelPerson* next = group.NextPerson();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetID(), 3);
    EXPECT_EQ(group.NextPerson(), nullptr);
    // A default person matches no entry, so nothing is removed and the call returns false.
    EXPECT_FALSE(group.RemovePerson(CZelPerson()));
    EXPECT_EQ(group.GetPersons().size(), 2u);
    // Removing from the list does not move the remaining persons, so earlier pointers stay valid.
    EXPECT_EQ(first, &group.GetPersons().front());  // the others stayed where they were
}

}  // namespace
