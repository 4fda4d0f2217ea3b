/*
 * Tests the import of the old program's Paradox tables into the SQLite database. Helpers write
 * GROUPS.DB and PERSONS.DB through pxlib and can patch the header's code page afterwards. The
 * fixture class opens a fresh database in a temporary folder, runs CZelParadoxImport::Run on a
 * folder, reloads the manager and checks groups, persons and raw row counts. Other tests cover
 * weight conversion, the start-up offer, CParadoxTable against randomly damaged and memo-bearing
 * files, and the convert window and browser command driven through scripted modal dialogs.
 */
#include <gtest/gtest.h>
// pxlib's header declares C functions without saying so.
extern "C" {
#include <paradox.h>
}
#include <sqlite3.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <variant>
#include <vector>

#include "browser/CZelBDBBrowserCtrl.h"
#include "browser/FBaseDBBrowserForm.h"
#include "data/CZelBDataManager.h"
#include "db/CZelDatabase_SQLite.h"
#include "maintenance/CParadoxTable.h"
#include "maintenance/CZelParadoxImport.h"
#include "maintenance/ui/FDBConvertForm.h"
#include "platform/CDayNumber.h"
#include "settings/CZelBSettingsCtrl.h"
#include "settings/CZelSettings.h"
#include "support/CModalScript.h"
#include "support/CScriptedUserDialogs.h"
#include "support/CTempFolder.h"

namespace {

// ---- writing old tables with pxlib ------------------------------------------------------------

struct CFieldSpec {
    // Field name as written to the table header; type is a pxlib field type constant and length
    // the field's width in bytes within each record.
    const char* name;
    int type;
    int length;
};

// A cell: empty, text as the bytes stored, or a number (day number for dates and time stamps).
using Cell = std::variant<std::monostate, QByteArray, double>;
using Row = std::vector<Cell>;

// Added to the program's day numbers before they are stored as pxlib dates and time stamps, so the
// reader must subtract it again to get the fixture's values back.
constexpr double kDaysToYearOne = 693594.0;

// Writes a table the way the old program's tables are made, with pxlib itself, then sets the code
// page in the header (pxlib always writes 1252).
void WriteTable(const QString& path, const std::vector<CFieldSpec>& specs, const std::vector<Row>& rows,
                int codePage = 1252) {
    // Builds the pxlib field list from the specs, creates the file, packs each row into one flat
    // record buffer and appends it, then closes the document before any header patch so the patch
    // is not overwritten.
    pxdoc_t* doc = PX_new();
    ASSERT_NE(doc, nullptr);
    const int count = int(specs.size());
    auto* fields = static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t) * size_t(count), "fields"));
    int recordSize = 0;
    // Record size is the sum of the field widths, e.g. kGroupFields gives 4+40+25+40+20+80+40+8 =
    // 257 bytes.
    for (int i = 0; i < count; ++i) {
        fields[i].px_fname = PX_strdup(doc, specs[size_t(i)].name);
        fields[i].px_ftype = char(specs[size_t(i)].type);
        fields[i].px_flen = specs[size_t(i)].length;
        fields[i].px_fdc = 0;
        recordSize += specs[size_t(i)].length;
    }
    // A plain table without a primary index; the test fails here if pxlib cannot create the file.
    ASSERT_EQ(PX_create_file(doc, fields, count, QFile::encodeName(path).constData(), pxfFileTypNonIndexDB),
              0);
    std::vector<char> record(static_cast<size_t>(recordSize));
    for (const Row& row : rows) {
        // Cleared for every row, so an empty cell stays all zero bytes and a short text is padded
        // with zeros up to its field width.
        std::fill(record.begin(), record.end(), 0);
        int offset = 0;
        for (int i = 0; i < count; ++i) {
            const CFieldSpec& spec = specs[size_t(i)];
            char* at = record.data() + offset;
            // The offset moves on by the field width whether or not the cell holds a value, so
            // each field keeps its fixed place in the record.
            offset += spec.length;
            const Cell& cell = row[size_t(i)];
            if (const auto* bytes = std::get_if<QByteArray>(&cell)) {
                // Text longer than the field is cut to the field width, e.g. a 45-byte name in a
                // 40-byte Alpha field keeps its first 40 bytes.
                std::memcpy(at, bytes->constData(), size_t(std::min<qsizetype>(bytes->size(), spec.length)));
            } else if (const auto* number = std::get_if<double>(&cell)) {
                switch (spec.type) {
                    case pxfLong:
                        PX_put_data_long(doc, at, 4, int(*number));
                        break;
                    case pxfShort:
                        PX_put_data_short(doc, at, 2, short(*number));
                        break;
                    case pxfDate:
                        // Dates are whole days: kAnnaBorn 30000 is stored as 30000 + 693594 =
                        // 723594, and any fraction is dropped by the int cast.
                        PX_put_data_long(doc, at, 4, int(*number + kDaysToYearOne));
                        break;
                    case pxfTimestamp:
                        // Time stamps are milliseconds, 86,400,000 per day, so kOldCreated 40000.5
                        // becomes (733594.5) * 86400000 and keeps its half day.
                        PX_put_data_double(doc, at, 8, (*number + kDaysToYearOne) * 86400000.0);
                        break;
                    default:
                        // Any other numeric type, pxfNumber here, is stored as an 8-byte double
                        // unchanged; 70.9 stays 70.9.
                        PX_put_data_double(doc, at, 8, *number);
                }
            }
        }
        // PX_put_record gives a negative result on failure, which stops this helper.
        ASSERT_GE(PX_put_record(doc, record.data()), 0);
    }
    PX_delete(doc);
    // The code page is written little-endian as two bytes at header offset 0x6A; 850 is 0x0352,
    // giving the bytes 0x52 then 0x03.
    if (codePage != 1252) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(0x6A));
        const char bytes[2] = {char(codePage & 0xFF), char(codePage >> 8)};
        ASSERT_EQ(file.write(bytes, 2), 2);
    }
}

// The bytes go into the cell exactly as written, so each test chooses the encoding that lands in
// the file.
QByteArray Latin(const char* text) {
    return QByteArray(text);
}

// Column layout of the old GROUPS table; the import looks fields up by these names.
const std::vector<CFieldSpec> kGroupFields = {{"ID", pxfLong, 4},
                                              {"Name", pxfAlpha, 40},
                                              {"ContactFirstName", pxfAlpha, 25},
                                              {"ContactLastName", pxfAlpha, 40},
                                              {"ContactPhone", pxfAlpha, 20},
                                              {"AdditionalInfo", pxfAlpha, 80},
                                              {"ContactEmail", pxfAlpha, 40},
                                              {"Created", pxfTimestamp, 8}};

// Column layout of the old PERSONS table; GroupID ties a person to a group ID, Weight is a double
// and Height a short.
const std::vector<CFieldSpec> kPersonFields = {{"ID", pxfLong, 4},
                                               {"GroupID", pxfLong, 4},
                                               {"FirstName", pxfAlpha, 30},
                                               {"LastName", pxfAlpha, 40},
                                               {"StreetAddress", pxfAlpha, 40},
                                               {"PostCode", pxfAlpha, 10},
                                               {"Town", pxfAlpha, 30},
                                               {"Country", pxfAlpha, 30},
                                               {"Phone", pxfAlpha, 20},
                                               {"Email", pxfAlpha, 40},
                                               {"Sex", pxfAlpha, 1},
                                               {"AdditionalInfo", pxfAlpha, 80},
                                               {"DateOfBirth", pxfDate, 4},
                                               {"Created", pxfTimestamp, 8},
                                               {"Weight", pxfNumber, 8},
                                               {"Height", pxfShort, 2}};

// The old day numbers of the fixture: 18 February 1982 and a creation in 2009.
constexpr double kAnnaBorn = 30000.0;
// Used for every Created column; the import ignores it and stamps the time of the import instead,
// as the first test checks.
constexpr double kOldCreated = 40000.5;

// Three groups (one without persons) and four persons, one of them in a group that does not exist.
// Texts are Windows-1252 bytes ("M\xF6wen" is "Möwen").
void WriteFixture(const QString& folder, const QString& groupsName = QStringLiteral("GROUPS.DB"),
                  const QString& personsName = QStringLiteral("PERSONS.DB")) {
    // Creates the folder and any missing parents, so callers may pass a path that does not exist
    // yet.
    QDir().mkpath(folder);
    WriteTable(
        QDir(folder).filePath(groupsName), kGroupFields,
        {{1.0, Latin("Adler"), Latin("Hans"), Latin("Huber"), Latin("0711 1234"), Latin("Mittwochs"),
          Latin("adler@example.de"), kOldCreated},
         {2.0, Latin("M\xF6wen"), Latin("Eva"), Latin("Stra\xDF"), Cell{}, Cell{}, Cell{}, kOldCreated},
         {3.0, Latin("Leer"), Cell{}, Cell{}, Cell{}, Cell{}, Cell{}, Cell{}}});
    // Anna has every field set with weight 70.9; Bernd's 82500 is already in grams; Clara has only
    // names; Otto points to group 99, which the groups table lacks.
    WriteTable(
        QDir(folder).filePath(personsName), kPersonFields,
        {{10.0, 1.0, Latin("Anna"), Latin("Berg"),
          Latin("Hauptstra\xDF"
                "e 1"),
          Latin("70173"), Latin("Stuttgart"), Latin("Deutschland"), Latin("0711 99"),
          Latin("anna@example.de"), Latin("F"), Latin("Knie links"), kAnnaBorn, kOldCreated, 70.9, 172.0},
         {11.0, 1.0, Latin("Bernd"), Latin("Busch"), Cell{}, Cell{}, Cell{}, Cell{}, Cell{}, Cell{},
          Latin("M"), Cell{}, Cell{}, Cell{}, 82500.0, 180.0},
         {12.0, 2.0, Latin("Clara"), Latin("\xD6zdemir"), Cell{}, Cell{}, Cell{}, Cell{}, Cell{}, Cell{},
          Latin("F"), Cell{}, Cell{}, Cell{}, Cell{}, Cell{}},
         {13.0, 99.0, Latin("Otto"), Latin("Ohnegruppe"), Cell{}, Cell{}, Cell{}, Cell{}, Cell{}, Cell{},
          Latin("M"), Cell{}, Cell{}, Cell{}, 75.0, 175.0}});
}

// ---- the database side ------------------------------------------------------------------------

class ParadoxImportTest : public ::testing::Test {
protected:
    // Each fixture test starts with reset settings, so the imported mark is clear, and with a new
    // database file in its own temporary folder.
    void SetUp() override {
        ZelSettings().Reset();
        auto connection = std::make_unique<CZelDatabase_SQLite>(QStringLiteral("Zel Database v.3.0"));
        ASSERT_TRUE(connection->Open(temp.File("zel.s3db")));
        manager = std::make_unique<CZelBDataManager>(std::move(connection));
        // Only the path of the old folder; tests create it through WriteFixture or mkpath when
        // they need it.
        old = temp.File("ZelDB20");
    }
    // The manager, which owns the database connection, is released before the settings are reset
    // again for the next test.
    void TearDown() override {
        manager.reset();
        ZelSettings().Reset();
    }

    // Imports from the given folder into the fixture's manager, with both remaining arguments left
    // empty.
    CZelParadoxImport::CResult Run(const QString& folder) {
        return CZelParadoxImport::Run(*manager, folder, {}, {});
    }
    // Reloads the manager, as the callers do after an import.
    void Reload() {
        manager->ReloadGroupsAndPersons();
        manager->OpenCatalogueAndTests();
    }
    // Linear search over the manager's group iteration by exact name; null when no group matches.
    CZelGroup* Group(const QString& name) {
        for (CZelGroup* g = manager->FirstGroup(); g; g = manager->NextGroup()) {
            if (g->GetName() == name) {
                return g;
            }
        }
        return nullptr;
    }
    // Returns a pointer into the group's own person list, so it must not be kept across a Reload.
    CZelPerson* Person(CZelGroup* group, const QString& lastName) {
        if (!group) {
            return nullptr;
        }
        for (CZelPerson& p : group->GetPersons()) {
            if (p.GetLastName() == lastName) {
                return &p;
            }
        }
        return nullptr;
    }
    // Counts rows straight in SQLite, bypassing the manager's loaded lists; gives -1 if the
    // statement cannot be prepared or stepped.
    int Rows(const char* table) {
        sqlite3_stmt* stmt = nullptr;
        // The table name is joined into the SQL text unquoted, so only the fixed names used in
        // these tests are passed.
        const QByteArray sql = QByteArray("SELECT COUNT(*) FROM ") + table;
        sqlite3_prepare_v2(manager->GetDatabase().GetHandle(), sql.constData(), -1, &stmt, nullptr);
        int count = -1;
        if (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            count = sqlite3_column_int(stmt, 0);
        }
        sqlite3_finalize(stmt);
        return count;
    }

    // The temporary folder holds the database and the old tables; dialogs records every message
    // the code shows and supplies scripted answers.
    CTempFolder temp;
    CScriptedUserDialogs dialogs;
    std::unique_ptr<CZelBDataManager> manager;
    QString old;
};

TEST_F(ParadoxImportTest, FixtureImportsTheMappedRows) {
    WriteFixture(old);
    const double before = CDayNumber::Now();
    const auto result = Run(old);
    ASSERT_EQ(result.outcome, CZelParadoxImport::EOutcome::Imported);
    EXPECT_EQ(result.counts.groupsAdded, 3);
    // Three groups are added, including the empty one, while Otto's group ID 99 matches no group
    // and his row is skipped.
    EXPECT_EQ(result.counts.personsAdded, 3);  // the person of the missing group stays out
    EXPECT_TRUE(ZelSettings().GetParadoxImported());
    EXPECT_TRUE(dialogs.log.empty());
    Reload();

    CZelGroup* adler = Group(QStringLiteral("Adler"));
    ASSERT_NE(adler, nullptr);
    EXPECT_EQ(adler->GetContactFirstName(), QStringLiteral("Hans"));
    EXPECT_EQ(adler->GetContactLastName(), QStringLiteral("Huber"));
    EXPECT_EQ(adler->GetContactPhone(), QStringLiteral("0711 1234"));
    EXPECT_EQ(adler->GetAdditionalInfo(), QStringLiteral("Mittwochs"));
    EXPECT_EQ(adler->GetContactEmail(), QStringLiteral("adler@example.de"));
    // Created is the time of the import, not the old date.
    EXPECT_GE(adler->GetCreated(), before - 1e-6);
    // Anna and Bernd both carry GroupID 1.
    ASSERT_EQ(adler->GetPersons().size(), 2u);

    CZelPerson* anna = Person(adler, QStringLiteral("Berg"));
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(anna->GetFirstName(), QStringLiteral("Anna"));
    EXPECT_EQ(anna->GetStreetAddress(), QStringLiteral("Hauptstraße 1"));
    EXPECT_EQ(anna->GetPostCode(), QStringLiteral("70173"));
    EXPECT_EQ(anna->GetTown(), QStringLiteral("Stuttgart"));
    EXPECT_EQ(anna->GetCountry(), QStringLiteral("Deutschland"));
    EXPECT_EQ(anna->GetPhone(), QStringLiteral("0711 99"));
    EXPECT_EQ(anna->GetEmail(), QStringLiteral("anna@example.de"));
    EXPECT_EQ(anna->GetSex(), QStringLiteral("F"));
    EXPECT_EQ(anna->GetAdditionalInfo(), QStringLiteral("Knie links"));
    EXPECT_DOUBLE_EQ(anna->GetDateOfBirth(), kAnnaBorn);
    EXPECT_EQ(CDayNumber::ToDateTime(anna->GetDateOfBirth()).date(), QDate(1982, 2, 18));
    EXPECT_EQ(anna->GetHeight(), 172);
    EXPECT_EQ(anna->GetWeight(), 70900);  // kilograms of the old program, grams here
    EXPECT_GE(anna->GetCreated(), before - 1e-6);
    // A value of 82500 is already grams and stays as it is, unlike Anna's 70.9 kilograms.
    EXPECT_EQ(Person(adler, QStringLiteral("Busch"))->GetWeight(), 82500);

    CZelGroup* moewen = Group(QStringLiteral("Möwen"));
    ASSERT_NE(moewen, nullptr);
    EXPECT_EQ(moewen->GetContactLastName(), QStringLiteral("Straß"));
    CZelPerson* clara = Person(moewen, QStringLiteral("Özdemir"));
    ASSERT_NE(clara, nullptr);
    // Cells left empty in the old table arrive as zero values, not as errors.
    EXPECT_EQ(clara->GetWeight(), 0);
    EXPECT_EQ(clara->GetHeight(), 0);
    EXPECT_EQ(clara->GetDateOfBirth(), 0.0);
    ASSERT_NE(Group(QStringLiteral("Leer")), nullptr);
    EXPECT_TRUE(Group(QStringLiteral("Leer"))->GetPersons().empty());
}

// Running again over the same tables must match every row to what the first run wrote, so the
// found counts rise and nothing is added.
TEST_F(ParadoxImportTest, SecondRunAddsNothing) {
    WriteFixture(old);
    ASSERT_EQ(Run(old).outcome, CZelParadoxImport::EOutcome::Imported);
    Reload();
    const auto second = Run(old);
    ASSERT_EQ(second.outcome, CZelParadoxImport::EOutcome::Imported);
    EXPECT_EQ(second.counts.groupsAdded, 0);
    EXPECT_EQ(second.counts.personsAdded, 0);
    EXPECT_EQ(second.counts.groupsFound, 3);
    EXPECT_EQ(second.counts.personsFound, 3);
    EXPECT_EQ(Rows("Groups"), 3);
    EXPECT_EQ(Rows("Persons"), 3);
}

// A group already present with the same name and contact fields is matched rather than duplicated,
// and the old persons are attached to it.
TEST_F(ParadoxImportTest, PersonsOfAnExistingEqualGroupLandInIt) {
    CZelGroup existing;
    existing.SetName(QStringLiteral("Adler"));
    existing.SetContactFirstName(QStringLiteral("Hans"));
    existing.SetContactLastName(QStringLiteral("Huber"));
    existing.SetContactPhone(QStringLiteral("0711 1234"));
    existing.SetAdditionalInfo(QStringLiteral("Mittwochs"));
    existing.SetContactEmail(QStringLiteral("adler@example.de"));
    // The ID is kept so the test can check that the persons joined this row and not a new copy.
    const int existingId = manager->AddGroup(existing)->GetID();
    WriteFixture(old);
    const auto result = Run(old);
    ASSERT_EQ(result.outcome, CZelParadoxImport::EOutcome::Imported);
    EXPECT_EQ(result.counts.groupsFound, 1);
    EXPECT_EQ(result.counts.groupsAdded, 2);
    Reload();
    CZelGroup* adler = Group(QStringLiteral("Adler"));
    ASSERT_NE(adler, nullptr);
    EXPECT_EQ(adler->GetID(), existingId);
    EXPECT_EQ(adler->GetPersons().size(), 2u);
    EXPECT_EQ(Rows("Groups"), 3);
}

// The folder names put quotes and semicolons into any SQL text built from the path, and the file
// names differ only in letter case.
TEST_F(ParadoxImportTest, FolderNamesAndTableNamesInAnyCase) {
    // The folder's name holds characters a quoted SQL text would trip over; the files are named as a
    // copy from another system may name them.
    const struct {
        const char* folder;
        const char* groups;
        const char* persons;
    } cases[] = {
        {"Alte 'Datenbank'", "GROUPS.DB", "PERSONS.DB"},
        {"klein", "groups.db", "persons.db"},
        {"gemischt; DROP TABLE Groups; --", "Groups.Db", "Persons.DB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // Every case reuses one database; the imported mark is cleared each time, and the counts
        // stay at 3 because later runs find the earlier rows.
        ZelSettings().Reset();
        const QString folder = temp.File(QString::fromUtf8(c.folder));
        WriteFixture(folder, QString::fromLatin1(c.groups), QString::fromLatin1(c.persons));
        EXPECT_TRUE(CZelParadoxImport::HoldsOldTables(folder));
        const auto result = Run(folder);
        ASSERT_EQ(result.outcome, CZelParadoxImport::EOutcome::Imported);
        Reload();
        EXPECT_EQ(Rows("Groups"), 3);
        EXPECT_EQ(Rows("Persons"), 3);
    }
}

// Three states are checked in turn on the same folder, each on top of whatever the previous step
// wrote to disk.
TEST_F(ParadoxImportTest, MissingOrDamagedTables) {
    // No GROUPS table: reported, nothing written, the import is not marked as done.
    QDir().mkpath(old);
    auto result = Run(old);
    EXPECT_EQ(result.outcome, CZelParadoxImport::EOutcome::NoGroupsTable);
    EXPECT_TRUE(CZelParadoxImport::ResultMessage(result, old).contains(QStringLiteral("GROUPS.DB fehlt")));
    EXPECT_FALSE(ZelSettings().GetParadoxImported());
    EXPECT_EQ(Rows("Groups"), 0);

    // A damaged GROUPS table: reported with the reason, nothing written.
    WriteFixture(old);
    QFile groups(QDir(old).filePath(QStringLiteral("GROUPS.DB")));
    // Cutting GROUPS.DB to 100 bytes leaves a header the reader refuses, so the import stops
    // before writing anything.
    ASSERT_TRUE(groups.resize(100));
    result = Run(old);
    EXPECT_EQ(result.outcome, CZelParadoxImport::EOutcome::GroupsUnreadable);
    EXPECT_FALSE(result.groupsProblem.isEmpty());
    EXPECT_EQ(Rows("Groups"), 0);

    // A missing PERSONS table: the groups come over, and the summary says the persons did not.
    WriteFixture(old);
    // Without PERSONS.DB the outcome is still Imported; the groups are written and the missing
    // persons are reported apart.
    ASSERT_TRUE(QFile::remove(QDir(old).filePath(QStringLiteral("PERSONS.DB"))));
    result = Run(old);
    EXPECT_EQ(result.outcome, CZelParadoxImport::EOutcome::Imported);
    EXPECT_FALSE(result.personsProblem.isEmpty());
    EXPECT_TRUE(CZelParadoxImport::ResultMessage(result, old).contains(QStringLiteral("nur die Gruppen")));
    EXPECT_EQ(Rows("Groups"), 3);
    EXPECT_EQ(Rows("Persons"), 0);
}

// A trigger aborts Bernd's insert after the groups and Anna are already written in the same run.
TEST_F(ParadoxImportTest, AFailedWriteLeavesNothingOfTheImport) {
    WriteFixture(old);
    // The second person's insert fails inside the engine.
    ASSERT_EQ(sqlite3_exec(manager->GetDatabase().GetHandle(),
                           "CREATE TRIGGER Refuse BEFORE INSERT ON Persons WHEN NEW.LastName = 'Busch' "
                           "BEGIN SELECT RAISE(ABORT, 'Schreiben verweigert'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const auto result = Run(old);
    EXPECT_EQ(result.outcome, CZelParadoxImport::EOutcome::WriteFailed);
    // No group rows remain either, so all the import's writes are undone together when one insert
    // fails.
    EXPECT_EQ(Rows("Groups"), 0);
    EXPECT_EQ(Rows("Persons"), 0);
    EXPECT_FALSE(ZelSettings().GetParadoxImported());
    // The engine's text reached the user once the transaction had ended.
    bool engineText = false;
    // Any dialog entry carrying the trigger's message satisfies the check; its position in the log
    // is not tested.
    for (const auto& entry : dialogs.log) {
        engineText = engineText || entry.text.contains(QStringLiteral("Schreiben verweigert"));
    }
    EXPECT_TRUE(engineText);
}

// Both tables are written with code page 850 patched into their headers, so the reader must
// convert the texts by that code page instead of the default.
TEST_F(ParadoxImportTest, TextsAreConvertedFromTheTablesCodePage) {
    QDir().mkpath(old);
    // Code page 850 of the old DOS tables: 0x99 is "Ö", 0x81 "ü", 0xB0 a shade block that this
    // database cannot store.
    WriteTable(QDir(old).filePath(QStringLiteral("GROUPS.DB")), kGroupFields,
               {{1.0, Latin("\x99rtlich"), Latin("J\x81rgen"), Cell{}, Cell{}, Cell{}, Cell{}, Cell{}},
                {2.0, Latin("Schatten \xB0"), Cell{}, Cell{}, Cell{}, Cell{}, Cell{}, Cell{}}},
               850);
    WriteTable(QDir(old).filePath(QStringLiteral("PERSONS.DB")), kPersonFields,
               {{10.0, 1.0, Latin("M\x81ller"), Latin("Gut"), Cell{}, Cell{}, Cell{}, Cell{}, Cell{}, Cell{},
                 Latin("M"), Cell{}, Cell{}, Cell{}, Cell{}, Cell{}},
                {11.0, 1.0, Latin("Block \xB0"), Latin("Schlecht"), Cell{}, Cell{}, Cell{}, Cell{}, Cell{},
                 Cell{}, Latin("M"), Cell{}, Cell{}, Cell{}, Cell{}, Cell{}}},
               850);
    // Reads the table directly to check that the header's code page is picked up before the import
    // runs.
    CParadoxTable table;
    ASSERT_TRUE(table.Open(QDir(old).filePath(QStringLiteral("GROUPS.DB"))));
    EXPECT_EQ(table.CodePage(), 850);
    // The field is named Name in the file, so the lookup by "name" shows that field names are
    // matched without regard to case.
    EXPECT_EQ(table.Value(0, QStringLiteral("name")).toString(), QStringLiteral("Örtlich"));

    const auto result = Run(old);
    ASSERT_EQ(result.outcome, CZelParadoxImport::EOutcome::Imported);
    // What cannot be stored is named, not dropped quietly.
    ASSERT_EQ(result.refused.size(), 2);
    EXPECT_TRUE(result.refused[0].contains(QStringLiteral("Schlecht")));
    EXPECT_TRUE(result.refused[1].contains(QStringLiteral("Schatten")));
    EXPECT_TRUE(CZelParadoxImport::ResultMessage(result, old).contains(QStringLiteral("nicht übernommen")));
    Reload();
    CZelGroup* group = Group(QStringLiteral("Örtlich"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetContactFirstName(), QStringLiteral("Jürgen"));
    ASSERT_EQ(group->GetPersons().size(), 1u);
    EXPECT_EQ(group->GetPersons().front().GetFirstName(), QStringLiteral("Müller"));
    // Only the group Örtlich remains, and of its two persons only the one with a storable name.
    EXPECT_EQ(Rows("Groups"), 1);
}

// These cases fix the conversion rule: values up to 999.4 count as kilograms and are multiplied by
// 1000, 1000 and above are taken as grams, text with a decimal comma is parsed, and negative,
// non-numeric, NaN or huge values give 0.
TEST(ParadoxWeight, OldWeightsBecomeGrams) {
    const struct {
        QVariant old;
        int grams;
    } cases[] = {
        {70.9, 70900},
        {70.0, 70000},
        {999.4, 999400},
        {1000.0, 1000},
        {82500.0, 82500},
        {0.0, 0},
        {-5.0, 0},
        {QVariant(), 0},
        {QStringLiteral("71,5"), 71500},
        {QStringLiteral("schwer"), 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {1.0e12, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.old.toString().toStdString());
        EXPECT_EQ(CZelParadoxImport::WeightInGrams(c.old), c.grams);
    }
}

// The offer needs a documents path, an existing ZelDB20 folder holding a groups table, and no
// earlier answer to the offer.
TEST(ParadoxStart, ImportIsOfferedOnlyForOldTablesNotAnsweredBefore) {
    CTempFolder temp;
    const QString documents = temp.Path();
    const QString folder = CZelParadoxImport::OldDatabaseFolder(documents);
    EXPECT_EQ(folder, documents + QStringLiteral("/ZelDB20"));
    EXPECT_FALSE(CZelParadoxImport::OfferImportAtStart(documents, false));  // no folder
    QDir().mkpath(folder);
    EXPECT_FALSE(CZelParadoxImport::OfferImportAtStart(documents, false));  // folder without tables
    // A one-byte file named groups.db is enough, so the check goes by file name and letter case
    // does not matter.
    temp.Write(QStringLiteral("ZelDB20/groups.db"), "x");
    EXPECT_TRUE(CZelParadoxImport::OfferImportAtStart(documents, false));
    EXPECT_FALSE(CZelParadoxImport::OfferImportAtStart(documents, true));  // answered before
    EXPECT_FALSE(CZelParadoxImport::OfferImportAtStart(QString(), false));
}

// ---- the reader against damaged files ---------------------------------------------------------

TEST(ParadoxTable, DamagedCopiesOfASmallTableEndWithoutACrash) {
    // Three rows, one of them all empty, give a small table whose every field type is read when
    // the damaged copies are opened.
    CTempFolder temp;
    const QString path = temp.File("GROUPS.DB");
    WriteTable(path,
               {{"ID", pxfLong, 4},
                {"Name", pxfAlpha, 12},
                {"Created", pxfTimestamp, 8},
                {"Weight", pxfNumber, 8},
                {"Height", pxfShort, 2},
                {"Born", pxfDate, 4}},
               {{1.0, Latin("Adler"), kOldCreated, 70.9, 170.0, kAnnaBorn},
                {2.0, Latin("Falken"), Cell{}, Cell{}, Cell{}, Cell{}},
                {3.0, Latin("Geier"), kOldCreated, 81.5, 181.0, kAnnaBorn}});
    // Kept unchanged; each damaged copy below starts from these bytes.
    const QByteArray original = CTempFolder::Read(path);
    CParadoxTable table;
    ASSERT_TRUE(table.OpenBytes(original)) << table.ErrorText().toStdString();
    ASSERT_EQ(table.RecordCount(), 3);
    EXPECT_EQ(table.Value(1, QStringLiteral("Name")).toString(), QStringLiteral("Falken"));
    // An all-zero Weight field reads as an invalid QVariant, the way an empty cell is told apart
    // from 0.
    EXPECT_FALSE(table.Value(1, QStringLiteral("Weight")).isValid());
    EXPECT_DOUBLE_EQ(table.Value(2, QStringLiteral("Weight")).toDouble(), 81.5);

    // A fixed seed makes the 10000 damaged copies the same on every run, so a failure can be
    // reproduced.
    std::mt19937 random(20261213);
    int refused = 0;
    int read = 0;
    const int headerEnd = 0x800;
    for (int i = 0; i < 10000; ++i) {
        QByteArray copy = original;
        const int kind = int(random() % 3);
        if (kind == 0) {
            // Kind 0 cuts the copy to a random length shorter than the original, from empty up to
            // one byte short.
            copy.truncate(int(random() % quint32(original.size())));
        } else {
            // Most flips land in the header, where every byte steers the reading.
            const int flips = 1 + int(random() % 8);
            for (int f = 0; f < flips; ++f) {
                // Kind 1 limits its flips to the first 0x800 bytes; kind 2 may flip any byte of
                // the copy.
                const int limit = (kind == 1) ? headerEnd : int(copy.size());
                const int at = int(random() % quint32(limit));
                // Flips one random bit of the byte, so the value changes by a single bit each
                // time.
                copy[at] = char(copy[at] ^ char(1 << (random() % 8)));
            }
        }
        CParadoxTable damaged;
        // Every value of a copy that opens is read and turned into text, so bad lengths or offsets
        // must fail quietly rather than read outside the data.
        if (damaged.OpenBytes(copy)) {
            ++read;
            for (int r = 0; r < damaged.RecordCount(); ++r) {
                for (int f = 0; f < int(damaged.Fields().size()); ++f) {
                    (void)damaged.Value(r, f).toString();
                }
            }
        } else {
            // A refused copy must explain itself and expose no records.
            ++refused;
            EXPECT_FALSE(damaged.ErrorText().isEmpty());
            EXPECT_EQ(damaged.RecordCount(), 0);
        }
    }
    // Both kinds occur, so the copies reach the reading of records as well as the checks.
    EXPECT_GT(refused, 0);
    EXPECT_GT(read, 0);
}

TEST(ParadoxTable, MemoTextsAreReadFromTheRecordAndLongOnesCounted) {
    // A memo field keeps the first (length - 10) bytes in the record, followed by the place and the
    // size of the whole text in the .MB file.
    const auto memo = [](const QByteArray& leader, quint32 size) {
        // Builds the 20 bytes of one memo field: the text padded or cut to 10 bytes, four zero
        // bytes, the full size as four little-endian bytes, then two zero bytes.
        QByteArray bytes = leader.leftJustified(10, '\0', true);
        bytes += QByteArray(4, '\0');
        // A size of 300 is 0x12C, giving the bytes 0x2C, 0x01, 0x00, 0x00.
        for (int i = 0; i < 4; ++i) {
            bytes += char((size >> (8 * i)) & 0xFF);
        }
        return bytes + QByteArray(2, '\0');
    };
    CTempFolder temp;
    const QString path = temp.File("GROUPS.DB");
    // A field length of 20 leaves 10 bytes of text in the record; "Ein langer" fills exactly those
    // 10 while its stated size is 300.
    WriteTable(path, {{"ID", pxfLong, 4}, {"AdditionalInfo", pxfMemoBLOb, 20}},
               {{1.0, memo("Kurz", 4)}, {2.0, memo("Ein langer", 300)}, {3.0, Cell{}}});
    CParadoxTable table;
    ASSERT_TRUE(table.Open(path)) << table.ErrorText().toStdString();
    EXPECT_EQ(table.Value(0, 1).toString(), QStringLiteral("Kurz"));
    EXPECT_EQ(table.Value(1, 1).toString(), QStringLiteral("Ein langer"));
    EXPECT_FALSE(table.Value(2, 1).isValid());
    // Only the second text is longer than what the record holds; "Kurz" with size 4 is complete
    // and the empty third row is not counted.
    EXPECT_EQ(table.TruncatedTexts(), 1);
}

// ---- the window -------------------------------------------------------------------------------

TEST_F(ParadoxImportTest, WindowImportsFromTheFolderGivenAndReportsAFolderWithoutTables) {
    // The scripted callback runs while the convert window is open and drives it like a user, then
    // lets it close through the convert button.
    WriteFixture(old);
    CModalScript modal;
    // First a folder without the old tables: the window says so and stays; then the right folder.
    modal.On(QStringLiteral("DBConvertForm"), [&](QWidget* w) {
        auto* form = static_cast<TDBConvertForm*>(w);
        EXPECT_TRUE(form->GroupsCheckBox->isChecked());
        // Clicking the groups check box leaves it checked, so groups are always part of the
        // conversion.
        form->GroupsCheckBox->click();
        EXPECT_TRUE(form->GroupsCheckBox->isChecked());
        // The temporary root holds the database but no old tables, so converting from it must give
        // a message and leave the window open.
        form->DirEdit->setText(QDir::toNativeSeparators(temp.Path()));
        form->ConvertButton->click();
        EXPECT_TRUE(form->isVisible());
        // The scripted file dialog answers with the path of GROUPS.DB; the folder button takes the
        // folder of the chosen file.
        dialogs.fileAnswers = {QDir(old).filePath(QStringLiteral("GROUPS.DB"))};
        form->DirButton->click();
        EXPECT_EQ(form->Folder(), old);
        form->ConvertButton->click();
    });
    // Returns true only after a conversion ran; the log must then begin with the missing-table
    // message and end with the success text.
    EXPECT_TRUE(TDBConvertForm::Import(nullptr, dialogs, *manager, temp.Path()));
    EXPECT_EQ(modal.unexpected, 0);
    ASSERT_GE(dialogs.log.size(), 2u);
    EXPECT_TRUE(dialogs.log.front().text.contains(QStringLiteral("GROUPS.DB fehlt")));
    EXPECT_TRUE(dialogs.log.back().text.contains(QStringLiteral("Die alte Datenbank wurde importiert")));
    EXPECT_TRUE(ZelSettings().GetParadoxImported());
    Reload();
    EXPECT_EQ(manager->CountGroups(), 3);

    // Closing the window imports nothing.
    modal.On(QStringLiteral("DBConvertForm"), [](QWidget* w) { static_cast<TDBConvertForm*>(w)->reject(); });
    // Rejecting the window makes Import return false without running the conversion.
    EXPECT_FALSE(TDBConvertForm::Import(nullptr, dialogs, *manager, old));
}

TEST_F(ParadoxImportTest, TheBrowsersCommandImportsFromTheOldFolderAndShowsTheNewGroups) {
    // Points the documents and common documents folders into the temporary folder, so the browser
    // looks for the old tables there.
    qputenv("MYODEX_DOCUMENTS", temp.File("home").toUtf8());
    qputenv("MYODEX_COMMON_DOCUMENTS", temp.File("public").toUtf8());
    WriteFixture(temp.File("public/ZelDB20"));
    CZelBSettingsCtrl settings(QStringLiteral("Settings.ini"));
    CZelBDBBrowserCtrl browser(*manager, settings);
    // The tree is built from the still-empty database before the import, so the later check shows
    // that the browser rebuilt it afterwards.
    browser.RebuildTree(-1);
    CModalScript modal;
    modal.On(QStringLiteral("DBConvertForm"), [](QWidget* w) {
        auto* form = static_cast<TDBConvertForm*>(w);
        // The window opens with the common documents' ZelDB20 folder already filled in, where the
        // fixture was written.
        EXPECT_TRUE(form->Folder().endsWith(QStringLiteral("public/ZelDB20")))
            << form->Folder().toStdString();
        form->ConvertButton->click();
    });
    EXPECT_TRUE(browser.ImportOldDatabase());
    EXPECT_EQ(modal.unexpected, 0);
    // The model was read again: the tree shows the imported groups with their persons.
    QStringList groups;
    // Group names are the text of the first top-level item's children; they are sorted before
    // comparing because tree order is not checked.
    const QTreeWidgetItem* root = browser.BrowserForm().DBTree->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i) {
        groups << root->child(i)->text(0);
    }
    groups.sort();
    EXPECT_EQ(groups,
              (QStringList{QStringLiteral("Adler"), QStringLiteral("Leer"), QStringLiteral("Möwen")}));
    EXPECT_EQ(manager->CountGroups(), 3);
    // The variables are removed so later tests do not look for documents inside this test's
    // temporary folder.
    qunsetenv("MYODEX_DOCUMENTS");
    qunsetenv("MYODEX_COMMON_DOCUMENTS");
}

}  // namespace
