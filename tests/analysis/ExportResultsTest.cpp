/*
 * Checks the results export end to end. CResultsExport::Write turns a list of tests into a
 * tab-separated Windows-1252 file, in a results or a raw-data kind, metric or imperial, optionally
 * limited to best results, and the output is compared with worked-out golden files. The in-memory
 * fixture stands in for the database through a Loader callback, which lets the tests count loads
 * and watch which tests hold performances. Further tests check that one unreadable test fails the
 * whole export without touching the target. Others check that Run asks for file and kind through
 * scripted dialogs, that raw samples are formatted as the locale formats them, and that reading
 * straight from an SQLite handle gives the same bytes as loading test by test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <tuple>

#include "ExportFixture.h"
#include "analysis/CAnalysisNumbers.h"
#include "analysis/CAnalysisTest.h"
#include "analysis/export/CResultsExport.h"
#include "settings/CZelSettings.h"
#include "support/CScriptedUserDialogs.h"
#include "support/CTempFolder.h"

namespace {

// Sets only the three options the cases vary; every other COptions field keeps its default.
CResultsExport::COptions Options(CResultsExport::EKind kind, bool metric, bool best) {
    CResultsExport::COptions options;
    options.Kind = kind;
    options.Metric = metric;
    options.BestResults = best;
    return options;
}

// The engine's text of a test the fixture's database cannot give back.
const QString kEngineText = QStringLiteral("database disk image is malformed");

CResultsExport::Loader LoaderOf(CExportFixture& fixture) {
    // Wraps the fixture's Load as a Loader. On success the test holds its performances; on failure
    // why gets kEngineText, so tests can look for it in the error. The lambda captures the fixture
    // by reference and must not outlive it.
    return [&fixture](CZelTest& t, QString& why) {
        if (fixture.Load(t)) {
            return true;
        }
        why = kEngineText;
        return false;
    };
}

TEST(ExportResults, MatchesTheWorkedOutFiles) {
    struct Case {
        CResultsExport::EKind kind;
        bool metric;
        bool best;
        const char* golden;
    };
    const Case cases[] = {
        {CResultsExport::Results, true, false, "results_metric.txt"},
        {CResultsExport::Results, false, false, "results_imperial.txt"},
        {CResultsExport::Results, true, true, "results_best_metric.txt"},
        {CResultsExport::RawData, true, false, "rawdata_metric.txt"},
        {CResultsExport::RawData, false, true, "rawdata_best_imperial.txt"},
    };
    for (const Case& c : cases) {
        // Each case builds a fresh fixture and folder, so loads and files of one case cannot leak
        // into the next.
        CExportFixture fixture;
        CTempFolder folder;
        const QString path = folder.File(QStringLiteral("out.xls"));
        QString error;
        ASSERT_TRUE(CResultsExport::Write(path, fixture.All(), LoaderOf(fixture),
                                          Options(c.kind, c.metric, c.best), error))
            << error.toStdString();
        EXPECT_EQ(CExportFixture::Exported(path), CExportFixture::Golden(QString::fromLatin1(c.golden)))
            << c.golden;
    }
}

TEST(ExportResults, ARawDataLineHoldsEverySampleUnderThe250Captions) {
    CExportFixture fixture;
    CTempFolder folder;
    const QString path = folder.File(QStringLiteral("raw.xls"));
    QString error;
    ASSERT_TRUE(CResultsExport::Write(path, {&fixture.Test(103)}, LoaderOf(fixture),
                                      Options(CResultsExport::RawData, true, false), error));
    const QStringList lines = CExportFixture::Exported(path).split(QLatin1Char('\n'));
    // Test 103 has one performance, so split gives a caption line, a data line and the empty
    // string after the final line break.
    ASSERT_EQ(lines.size(), 3);  // captions, one performance, the end
    // Ten fields before the samples; every field is followed by a tab.
    EXPECT_EQ(lines[0].count(QLatin1Char('\t')), 10 + 250);
    // The caption row always holds 250 sample columns whatever the data, and this checks the
    // wording and unit of one of them.
    EXPECT_TRUE(lines[0].contains(QStringLiteral("\t4980 ms [kg]\t")));
    // The data line holds only the 150 real samples. The last one, 50 in the fixture's rising
    // curve, is written with two decimals and a comma.
    EXPECT_EQ(lines[1].count(QLatin1Char('\t')), 10 + 150);
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("\t50,00\t")));
}

TEST(ExportResults, LoadsTestByTestAndUnloadsWhatItLoaded) {
    CExportFixture fixture;
    // Anna's first test is open somewhere with its curves: it stays loaded.
    CZelTest& open = fixture.Test(101);
    fixture.Load(open);
    // Resets the counter so only loads made by Write are counted. The open test already holds its
    // performances and must not be loaded again.
    fixture.loads = 0;
    // A test without performances is left out; numbering goes on.
    CZelTest& empty =
        fixture.AddTest(105, fixture.joerg, &fixture.press, 500, CExportFixture::Day(2024, 4, 2));
    // Creating the map entry makes Load succeed with an empty list. Test 104 below has no entry,
    // so its load fails instead.
    fixture.stored[105];
    // The null entry must be skipped without a load.
    std::vector<CZelTest*> tests = {&open, &empty, &fixture.Test(102), nullptr, &fixture.Test(103)};
    int loadedAtOnce = 0;
    const CResultsExport::Loader loadOne = LoaderOf(fixture);
    // After every load, counts how many fixture tests hold performances. A maximum of 2 shows that
    // Write unloads each test before it loads the next.
    const auto load = [&](CZelTest& t, QString& why) {
        const bool ok = loadOne(t, why);
        int inMemory = 0;
        for (const CZelTest& test : fixture.tests) {
            inMemory += test.GetPerformances().empty() ? 0 : 1;
        }
        loadedAtOnce = std::max(loadedAtOnce, inMemory);
        return ok;
    };
    CTempFolder folder;
    const QString path = folder.File(QStringLiteral("out.xls"));
    QString error;
    ASSERT_TRUE(
        CResultsExport::Write(path, tests, load, Options(CResultsExport::Results, true, false), error));
    EXPECT_EQ(fixture.loads, 3);  // empty, 102, 103
    // The open test and one other at most.
    EXPECT_EQ(loadedAtOnce, 2);
    // The test that was loaded beforehand keeps all three performances; tests that Write loaded
    // itself are emptied again.
    EXPECT_EQ(open.GetPerformances().size(), 3u);
    EXPECT_TRUE(fixture.Test(102).GetPerformances().empty());
    EXPECT_TRUE(fixture.Test(103).GetPerformances().empty());
    // The output equals the plain metric golden file, so the empty test and the null entry add no
    // lines.
    EXPECT_EQ(CExportFixture::Exported(path), CExportFixture::Golden(QStringLiteral("results_metric.txt")));
}

// A test whose performances cannot be read would be missing from a file that looks complete: the
// export fails, says which test and why, and leaves the target as it was.
TEST(ExportResults, ATestThatCannotBeReadFailsTheExportAndWritesNothing) {
    // Runs once without and once with an earlier target file, covering both "no file" and "old
    // file kept" as outcomes.
    for (const bool earlierFile : {false, true}) {
        CExportFixture fixture;
        CZelTest& lost =
            fixture.AddTest(104, fixture.joerg, &fixture.press, 500, CExportFixture::Day(2024, 4, 1));
        lost.SetName(QStringLiteral("Nachtest"));
        CTempFolder folder;
        const QString path = folder.File(QStringLiteral("out.xls"));
        if (earlierFile) {
            folder.Write(QStringLiteral("out.xls"), "earlier export\r\n");
        }
        QString error;
        // Test 101 loads and test 104 fails, so test 103 is never read, which gives the expected
        // two loads.
        EXPECT_FALSE(CResultsExport::Write(path, {&fixture.Test(101), &lost, &fixture.Test(103)},
                                           LoaderOf(fixture), Options(CResultsExport::Results, true, false),
                                           error));
        // The message names the failing test in German quotes together with the person's first and
        // last name.
        EXPECT_TRUE(error.contains(QStringLiteral("„Nachtest“ von Jörg Weiß"))) << error.toStdString();
        EXPECT_TRUE(error.contains(kEngineText)) << error.toStdString();
        // Nothing is read after the failure, and what was read for the file is unloaded again.
        EXPECT_EQ(fixture.loads, 2);
        EXPECT_TRUE(fixture.Test(101).GetPerformances().empty());
        // Hidden files are listed too, so a leftover temporary file next to the target would fail
        // the check.
        const QStringList left = QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden);
        if (earlierFile) {
            EXPECT_EQ(left, QStringList{QStringLiteral("out.xls")});
            EXPECT_EQ(CTempFolder::Read(path), QByteArray("earlier export\r\n"));
        } else {
            EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
        }
    }

    // The command shows the failure with the reason and writes no file.
    CExportFixture fixture;
    CZelTest& lost =
        fixture.AddTest(104, fixture.joerg, &fixture.press, 500, CExportFixture::Day(2024, 4, 1));
    CScriptedUserDialogs dialogs;
    CTempFolder folder;
    dialogs.fileAnswers = {folder.File(QStringLiteral("gruppe.xls"))};
    // Run takes its file name from the scripted dialogs. The export fails at test 104, so Run must
    // return false.
    EXPECT_FALSE(CResultsExport::Run({&fixture.Test(101), &lost}, LoaderOf(fixture), true, false));
    const QStringList messages = dialogs.Texts(QStringLiteral("message"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Fehler beim Exportieren!\n")));
    EXPECT_TRUE(messages[0].contains(kEngineText));
    // The warning icon is looked up through the engine text, so that text must be part of the
    // message shown.
    EXPECT_EQ(dialogs.IconOf(kEngineText), CaUserDialogs::EIcon::Warning);
    EXPECT_TRUE(QDir(folder.Path()).isEmpty(QDir::Files | QDir::Hidden));
}

TEST(ExportResults, TheCommandAsksForFileAndKindAndReportsAFailure) {
    CExportFixture fixture;
    CScriptedUserDialogs dialogs;
    CTempFolder folder;
    // The three runs use up these answers in order: a name without extension, a name in a folder
    // that does not exist, and an empty name, which acts as a cancel.
    dialogs.fileAnswers = {folder.File(QStringLiteral("gruppe")),
                           folder.File(QStringLiteral("fehlt/gruppe.xls")), QString()};
    // Only the first run reaches a filter answer. Index 1 is the second of the two offered
    // filters, the raw data one.
    dialogs.filterAnswers = {1};
    const CResultsExport::Loader load = LoaderOf(fixture);

    EXPECT_TRUE(CResultsExport::Run(fixture.All(), load, true, false));
    // The one log entry is the save dialog. Its text and caption carry the prompt and the filter
    // string that Run passes.
    ASSERT_EQ(dialogs.log.size(), 1u);
    EXPECT_EQ(dialogs.log[0].text, QStringLiteral("Daten zu Datei exportieren"));
    EXPECT_EQ(dialogs.log[0].caption, QStringLiteral("Excel Dateien, Results, SPSS Stil (*.xls);;"
                                                     "Excel Dateien, Raw Data, SPSS Stil (*.xls)"));
    // The raw data filter was chosen and the name got ".xls".
    EXPECT_EQ(CExportFixture::Exported(folder.File(QStringLiteral("gruppe.xls"))),
              CExportFixture::Golden(QStringLiteral("rawdata_metric.txt")));

    // Opening the target fails because fehlt does not exist, so Run shows a warning and creates no
    // file.
    EXPECT_FALSE(CResultsExport::Run(fixture.All(), load, true, false));
    EXPECT_TRUE(dialogs.Saw(QStringLiteral("message"), QStringLiteral("Fehler beim Exportieren!")));
    EXPECT_EQ(dialogs.IconOf(QStringLiteral("Fehler beim Exportieren!")), CaUserDialogs::EIcon::Warning);
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("fehlt/gruppe.xls"))));

    // Cancelled: nothing written, nothing said.
    const size_t before = dialogs.log.size();
    EXPECT_FALSE(CResultsExport::Run(fixture.All(), load, true, false));
    // A cancel adds only the dialog's own log entry and no message after it.
    EXPECT_EQ(dialogs.log.size(), before + 1);
}

}  // namespace

namespace {

// Samples are written through a fast path of their own; every kind of value must read exactly as
// the locale's fixed notation writes it.
TEST(ExportResults, RawSamplesReadAsTheLocaleWritesThem) {
    // The samples include negative zero, decimal halfway values a double cannot hold exactly
    // (0.005, 1.005, 2.675, 99.995), very large and very small magnitudes, and thirds. The fast
    // path must agree with CAnalysisNumbers::Fixed on each one.
    const QVector<double> samples = {0.0,       -0.0,   0.1,       12.3,    52.25,      -52.3,    0.005,
                                     1.005,     2.675,  0.1 + 0.2, 99.995,  123456.78,  -0.004,   1e17,
                                     1234.5,    1e-9,   -7.0,      3.14159, -2.71828,   1.0 / 3,  0.125,
                                     -0.375,    0.0051, -0.0049,   9.9951,  1234567.891, 1e7 / 3, 0.015};
    CAnalysisTest test;
    CAnalysisPerformance& performance = test.Performances.emplace_back();
    performance.Result = 1.0;
    performance.Data = samples;
    CResultsExport::COptions options;
    options.Kind = CResultsExport::RawData;
    // Splitting the line on tabs gives ten leading fields, one field per sample, and one more
    // field after the last tab.
    const QStringList fields = CResultsExport::TestLines(test, 1, options).split(QLatin1Char('\t'));
    ASSERT_EQ(fields.size(), 10 + samples.size() + 1);
    for (qsizetype i = 0; i < samples.size(); ++i) {
        EXPECT_EQ(fields[10 + i], CAnalysisNumbers::Fixed(samples[i], 2)) << samples[i];
    }
}

}  // namespace

#include <sqlite3.h>

#include "data/CZelBDataManager.h"
#include "db/CSqlStatement.h"
#include "db/CSqlTransaction.h"
#include "db/CZelDatabase_SQLite.h"

namespace {

// The export straight from a database file must write what loading test by test writes. The file
// holds tests whose rows lie in another order than the export lists them, with rows of tests that
// are not exported between them, a test without performances, and (for the reading of the whole
// look-up index) more than two thousand tests.
class ExportFromDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        // Program folders are redirected into the temporary folder before the SQLite file is
        // opened. Every row below then comes from the manager's own inserts.
        folder.UseForProgramFolders();
        auto connection = std::make_unique<CZelDatabase_SQLite>(QStringLiteral("Zel Database v.3.0"));
        ASSERT_TRUE(connection->Open(folder.File(QStringLiteral("zel.s3db"))));
        manager = std::make_unique<CZelBDataManager>(std::move(connection));
        CZelMachine machine;
        machine.MachineName = QStringLiteral("Beinpresse");
        machine.Parameter = 2.0f;
        machine.AppendMovement(CExportFixture::Movement(-1, QStringLiteral("Extension links")));
        machine.AppendMovement(CExportFixture::Movement(-1, QStringLiteral("Extension rechts")));
        CZelLeverArm arm;
        arm.Name = QStringLiteral("Mitte");
        arm.Length = 500;
        machine.AppendLeverArm(arm);
        // press points at the machine the manager returns, and Add uses its movements, not those
        // of the local copy.
        press = manager->AddMachine(machine);
        ASSERT_NE(press, nullptr);
        CZelGroup group;
        group.SetName(QStringLiteral("Reha Nord"));
        CZelGroup* team = manager->AddGroup(group);
        ASSERT_NE(team, nullptr);
        for (const char* last : {"Müller", "Weiß", "Groß"}) {
            CZelPerson person(team);
            person.SetLastName(QString::fromUtf8(last));
            person.SetFirstName(QStringLiteral("A"));
            person.SetSex(QStringLiteral("M"));
            ASSERT_TRUE(manager->AddPerson(person));
            // Keeps a pointer to the person as the team holds it after AddPerson, not to the local
            // copy.
            persons.push_back(&team->GetPersons().back());
        }
    }
    // A test of the person whose performances alternate between the two movements; results and
    // curves follow from seed (with values the fast number path and the locale's both write).
    CZelTest* Add(CZelPerson* person, int seed, int performances) {
        CZelTest test(person);
        test.SetName(QStringLiteral("T%1").arg(seed));
        test.SetCreated(CExportFixture::Day(2024, 3, 1 + seed % 28, 10, seed % 60));
        test.SetSupervisor(QStringLiteral("Dr. Kraus"));
        test.SetMachine(press, press->ID);
        test.SetLeverArmLength(seed % 2 ? 500 : 0);
        const CZelMovement* movements[] = {&press->Movements().front(), &press->Movements().back()};
        for (int p = 0; p < performances; ++p) {
            CZelPerformance performance(&test);
            // (p / 2) % 2 puts performances on the movements in pairs: p 0 and 1 on the first, p 2
            // and 3 on the second.
            const CZelMovement* movement = movements[(p / 2) % 2];
            performance.SetMovement(const_cast<CZelMovement*>(movement), movement->ID);
            // For seed 1 and p 0 the result is 30 + 7 % 20 + 0 = 37, and the curve below gets (1 +
            // 0) % 40 = 1 sample.
            performance.SetResult(30.0 + (seed * 7 + p * 3) % 20 + 0.25 * (p % 3));
            QVector<double> curve;
            for (int i = 0; i < (seed + p) % 40; ++i) {
                // Every ninth index starting at 4 holds a multiple of 1.005, a value binary
                // doubles cannot hold exactly.
                curve << (i % 9 == 4 ? 1.005 * i : 0.1 * ((seed + i) % 500));
            }
            if (!curve.isEmpty()) {
                // The first sample is -0.0 when seed is a multiple of 3, so both export paths must
                // agree on negative zero.
                curve[0] = (seed % 3) ? 0.0 : -0.0;
            }
            performance.SetData(curve);
            test.AddPerformance(performance);
        }
        CZelTest* stored = manager->AddTest(test);
        EXPECT_NE(stored, nullptr);
        if (stored) {
            // Empties the stored test's performances, so both exports start from unloaded tests as
            // the data manager holds them.
            stored->SetPerformances({});
        }
        return stored;
    }
    // Both ways of exporting, compared for every kind and unit.
    void ExpectSameAsLoading(const std::vector<CZelTest*>& tests) {
        // The loader passes the database's own error text on as the reason.
        const CResultsExport::Loader load = [this](CZelTest& test, QString& why) {
            if (manager->LoadPerformances(test)) {
                return true;
            }
            why = manager->GetDatabase().GetErrorMessage();
            return false;
        };
        // Each of the four combinations writes two files, one through loading and one straight
        // from the handle, and the two must match byte for byte.
        for (const auto& [kind, metric, best] :
             {std::tuple{CResultsExport::Results, true, false}, std::tuple{CResultsExport::Results, false, true},
              std::tuple{CResultsExport::RawData, true, false}, std::tuple{CResultsExport::RawData, false, true}}) {
            QString error;
            const QString loaded = folder.File(QStringLiteral("loaded.xls"));
            const QString read = folder.File(QStringLiteral("read.xls"));
            ASSERT_TRUE(CResultsExport::Write(loaded, tests, load, Options(kind, metric, best), error))
                << error.toStdString();
            int calls = 0;
            // The progress callback always returns true, and the direct read must call it at least
            // once.
            const auto progress = [&calls](int, int) {
                ++calls;
                return true;
            };
            ASSERT_TRUE(CResultsExport::Write(read, tests, manager->GetDatabase().GetHandle(),
                                              Options(kind, metric, best), error, progress))
                << error.toStdString();
            EXPECT_EQ(CTempFolder::Read(read), CTempFolder::Read(loaded)) << int(kind) << metric << best;
            EXPECT_GT(calls, 0);
        }
        // Neither way of exporting may leave performances loaded on any test.
        for (const CZelTest* test : tests) {
            if (test) {
                EXPECT_TRUE(test->GetPerformances().empty());
            }
        }
    }

    CTempFolder folder;
    std::unique_ptr<CZelBDataManager> manager;
    CZelMachine* press = nullptr;
    std::vector<CZelPerson*> persons;
};

TEST_F(ExportFromDatabase, WritesWhatLoadingTestByTestWrites) {
    // Stored one after the other: 1 2 3 4 5 6 7; exported in another order, 4 and 6 left out, 5 has
    // no performances, and a gap in the list.
    std::vector<CZelTest*> stored;
    for (int seed = 1; seed <= 7; ++seed) {
        // Seed 5 gets no performances; the others get 2 + seed % 4, so seed 3 gets 5 and goes to
        // persons[0].
        stored.push_back(Add(persons[size_t(seed % 3)], seed, seed == 5 ? 0 : 2 + seed % 4));
    }
    // Test 7 is listed twice and both ways must write the repeat alike; the null entry is skipped.
    ExpectSameAsLoading({stored[6], stored[2], stored[0], nullptr, stored[1], stored[4], stored[6]});
    ExpectSameAsLoading({stored[0], stored[2], stored[6]});

    // Many tests: the look-up index is read whole, and the runs are split now and then.
    {
        // All 2292 added tests go in under one transaction, which must commit.
        CSqlTransaction many(manager->GetDatabase().GetHandle());
        ASSERT_TRUE(many.IsActive());
        for (int seed = 8; seed < 2300; ++seed) {
            stored.push_back(Add(persons[size_t(seed % 3)], seed, 1 + seed % 3));
        }
        ASSERT_TRUE(many.Commit());
    }
    std::vector<CZelTest*> most;
    for (size_t i = 0; i < stored.size(); ++i) {
        // Leaves out every index where i % 97 == 5, which spreads gaps through the list.
        if (i % 97 != 5) {
            most.push_back(stored[i]);
        }
    }
    // Swapping two far-apart entries puts the export order out of the stored order.
    std::swap(most[10], most[1500]);
    ExpectSameAsLoading(most);
}

TEST_F(ExportFromDatabase, ATableThatCannotBeReadFailsTheExportWithTheReason) {
    CZelTest* test = Add(persons[0], 1, 3);
    // Dropping the performances table after the test is stored makes the direct read fail. The
    // error must name the test and carry the SQLite message, and no file may appear.
    ASSERT_TRUE(CSqlStatement::ExecuteScript(manager->GetDatabase().GetHandle(),
                                             QStringLiteral("DROP TABLE MyodexTestPerformances;")));
    QString error;
    const QString path = folder.File(QStringLiteral("out.xls"));
    EXPECT_FALSE(CResultsExport::Write(path, {test}, manager->GetDatabase().GetHandle(),
                                       Options(CResultsExport::RawData, true, false), error));
    EXPECT_TRUE(error.contains(QStringLiteral("„T1“ von A Müller"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("no such table: MyodexTestPerformances"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
