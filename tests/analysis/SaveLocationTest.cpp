/*
 * Checks how save proposals are built and where save dialogs open. CSaveLocation::FileName turns
 * any text, or a list of parts, into a file name. CZelSaveNames builds proposals from a person, a
 * test, a group and a day. The dialog tests check that a CSaveLocation::CProposal makes the dialog
 * open in the documents folder with the proposed name, and that later proposals open where the
 * user last saved. The fixture clears the remembered folder and the settings before and after each
 * test, so no test inherits another's last save folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <vector>

#include "analysis/CAnalysisTest.h"
#include "analysis/report/CZelExportCommands.h"
#include "analysis/report/CZelReports.h"
#include "analysis/report/CZelSaveNames.h"
#include "app/CQtUserDialogs.h"
#include "platform/CDayNumber.h"
#include "platform/CSaveLocation.h"
#include "records/CZelGroup.h"
#include "records/CZelPerson.h"
#include "records/CZelTest.h"
#include "settings/CZelSettings.h"
#include "support/CModalScript.h"
#include "support/CTempFolder.h"

namespace {

// The day number carries a fixed time of 11:24:33, but the expected names show only the date as
// yyyy-MM-dd, so the time never reaches a proposal.
double Day(int year, int month, int day) {
    return CDayNumber::FromDateTime(QDateTime(QDate(year, month, day), QTime(11, 24, 33)));
}

TEST(SaveLocation, AnyTextBecomesAFileNameThatEveryDiskHolds) {
    struct Case {
        const char* text;
        const char* name;
    };
    const Case cases[] = {
        {"Müller Anna", "Müller Anna"},
        {"Reha/Nord", "Reha-Nord"},
        {"Test 11:24", "Test 11-24"},
        {"a\\b*c?d\"e<f>g|h", "a-b-c-d-e-f-g-h"},
        {"Zeile\neins\tzwei", "Zeile eins zwei"},
        {"Dr. Weiß", "Dr Weiß"},
        {"Test 1.5", "Test 1_5"},
        {"Ende.", "Ende"},
        {"  viel   Raum  ", "viel Raum"},
        {"/:/", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CSaveLocation::FileName(QString::fromUtf8(c.text)), QString::fromUtf8(c.name)) << c.text;
    }
    // The list form cleans each part like the single text ("a/b" becomes "a-b") and joins the
    // non-empty parts with " - ". The empty second part is skipped together with its separator.
    EXPECT_EQ(CSaveLocation::FileName(QStringList{"Müller Anna", "", "a/b", "2026-12-13"}),
              QStringLiteral("Müller Anna - a-b - 2026-12-13"));
}

// Proposals take the form "Last First - test name - day". An empty first name and an empty test
// name are left out with their separators, as the third case shows. The test name is cleaned as in
// FileName: "07.03.2026 11:24" becomes "07_03_2026 11-24".
TEST(SaveLocation, ATestIsProposedByPersonTestAndDay) {
    struct Case {
        const char* last;
        const char* first;
        const char* test;
        const char* name;
    };
    const Case cases[] = {
        {"Müller", "Anna", "Eingangstest", "Müller Anna - Eingangstest - 2026-03-07"},
        {"Müller/Lüdenscheidt", "Anna-Maria", "Test 07.03.2026 11:24",
         "Müller-Lüdenscheidt Anna-Maria - Test 07_03_2026 11-24 - 2026-03-07"},
        {"Weiß", "", "", "Weiß - 2026-03-07"},
    };
    for (const Case& c : cases) {
        // A fresh test for each case, so no field carries over from the previous one.
        CAnalysisTest test;
        test.LastName = QString::fromUtf8(c.last);
        test.FirstName = QString::fromUtf8(c.first);
        test.Name = QString::fromUtf8(c.test);
        test.Created = Day(2026, 3, 7);
        EXPECT_EQ(CZelSaveNames::ForTest(test), QString::fromUtf8(c.name)) << c.test;
    }
}

// A person's tests are named by the person, a group's by the group; tests of several groups only by
// what and when.
TEST(SaveLocation, SeveralTestsAreProposedByTheirPersonElseTheirGroup) {
    CZelGroup reha;
    reha.SetName(QStringLiteral("Reha: Nord"));
    CZelGroup sport;
    sport.SetName(QStringLiteral("Sport"));
    CZelPerson anna;
    anna.SetLastName(QStringLiteral("Müller"));
    anna.SetFirstName(QStringLiteral("Anna"));
    anna.SetGroup(&reha);
    CZelPerson jan;
    jan.SetLastName(QStringLiteral("Weiß"));
    jan.SetFirstName(QStringLiteral("Jan"));
    jan.SetGroup(&reha);
    CZelPerson eva;
    eva.SetLastName(QStringLiteral("Roth"));
    eva.SetGroup(&sport);
    CZelTest a1(&anna);
    CZelTest a2(&anna);
    CZelTest j1(&jan);
    CZelTest e1(&eva);
    const double day = Day(2026, 12, 13);
    // Traced: a1 and a2 belong to one person, so the name is hers. a1 and j1 are two persons of
    // one group, so the group name "Reha: Nord" is used, with the colon turned into '-' and the
    // space after it kept. a1 and e1 lie in different groups, so only "Ergebnisse" and the day
    // remain.
    EXPECT_EQ(CZelSaveNames::ForResults({&a1, &a2}, day),
              QStringLiteral("Müller Anna - Ergebnisse - 2026-12-13"));
    EXPECT_EQ(CZelSaveNames::ForResults({&a1, &j1}, day),
              QStringLiteral("Reha- Nord - Ergebnisse - 2026-12-13"));
    EXPECT_EQ(CZelSaveNames::ForResults({&a1, &e1}, day), QStringLiteral("Ergebnisse - 2026-12-13"));

    // ForComparison reads the names from the CAnalysisTest fields rather than from records. With
    // the same person the person is named. Once the first names differ, the shared GroupName is
    // named instead.
    std::vector<CAnalysisTest> tests(2);
    tests[0].LastName = tests[1].LastName = QStringLiteral("Müller");
    tests[0].FirstName = tests[1].FirstName = QStringLiteral("Anna");
    tests[0].GroupName = tests[1].GroupName = QStringLiteral("Reha Nord");
    EXPECT_EQ(CZelSaveNames::ForComparison(tests, day),
              QStringLiteral("Müller Anna - Vergleich - 2026-12-13"));
    tests[1].FirstName = QStringLiteral("Jan");
    EXPECT_EQ(CZelSaveNames::ForComparison(tests, day), QStringLiteral("Reha Nord - Vergleich - 2026-12-13"));
}

// Records what the application's save dialog would open with, and answers with prepared names.
class CSaveDialogs final : public CaUserDialogs {
public:
    // The replacement dialogs are in effect only while this object lives. The destructor removes
    // them again.
    CSaveDialogs() { SetUserDialogs(this); }
    ~CSaveDialogs() override { SetUserDialogs(nullptr); }
    void Message(const QString& text) override { messages << text; }
    void Error(const QString& text) override { messages << text; }
    // Every question takes its default answer, so confirmations follow the default path without a
    // user.
    bool Question(const QString&, bool defaultYes) override { return defaultYes; }
    QString GetOpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    // Records the full path the dialog would start at, built by StartPath from the folder and any
    // proposal. It then returns the prepared answer; an empty answer acts as a cancelled dialog.
    QString GetSaveFileName(const QString&, const QString& folder, const QString&) override {
        starts << CSaveLocation::StartPath(folder);
        return answer;
    }
    QString GetExistingDirectory(const QString&, const QString&) override { return {}; }
    // Routes dialogs that also choose a filter through the same recording; the filter index is
    // left untouched.
    QString GetSaveFileNameAndFilter(const QString& caption, const QString& folder, const QString& filter,
                                     int&) override {
        return GetSaveFileName(caption, folder, filter);
    }
    bool EnterPassword(QString&) override { return false; }
    bool EnterNewPassword(QString&, QString&) override { return false; }

    QStringList starts;
    QStringList messages;
    QString answer;
};

class SaveLocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Program folders resolve inside the temporary folder, so the expected documents path lies
        // under it.
        folder.UseForProgramFolders();
        documents = folder.Path() + QStringLiteral("/home/Documents");
        // The settings live in the user's own documents folder: that is the program's documents folder.
        QDir().mkpath(documents + QStringLiteral("/ZEL Labs/Myodex"));
        // Forgets the last save folder and resets the settings, so an earlier test's choice cannot
        // decide where this test's dialog opens.
        CSaveLocation::ForgetFolder();
        ZelSettings().Reset();
    }
    void TearDown() override {
        // Clears the remembered folder again and unsets the three folder variables, so later tests
        // in the process start without them.
        CSaveLocation::ForgetFolder();
        qunsetenv("MYODEX_DOCUMENTS");
        qunsetenv("MYODEX_COMMON_DOCUMENTS");
        qunsetenv("MYODEX_DATA_DIR");
    }

    CTempFolder folder;
    QString documents;
};

// The application's dialog opens in the documents folder with the proposed name; once the user saved
// elsewhere, the next proposal opens there. Dialogs outside a proposal keep their own folder.
TEST_F(SaveLocationTest, TheSaveDialogOpensWithTheProposalAndThenWhereTheUserSaved) {
    CQtUserDialogs dialogs;
    // Each modal QFileDialog is answered by the next handler registered with On. A window with no
    // handler left is counted in unexpected.
    CModalScript modal;
    QStringList opened;
    QStringList proposed;
    QString elsewhere = folder.Path() + QStringLiteral("/Berichte");
    QDir().mkpath(elsewhere);
    // Builds a handler that records the folder the dialog opened in and the name pre-filled in its
    // name field, then selects the target and accepts. The target is captured by value because the
    // argument does not outlive this call.
    const auto answer = [&](const QString& target) {
        return [&, target](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            opened << dialog->directory().absolutePath();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            proposed << name->text();
            dialog->selectFile(target);
            // Accepting closes the dialog as confirmed, so GetSaveFileName returns the selected
            // file.
            static_cast<QDialog*>(dialog)->accept();
        };
    };
    modal.On(QStringLiteral("QFileDialog"), answer(elsewhere + QStringLiteral("/a.pdf")));
    modal.On(QStringLiteral("QFileDialog"), answer(elsewhere + QStringLiteral("/b.pdf")));
    modal.On(QStringLiteral("QFileDialog"), answer(folder.File(QStringLiteral("c.s3db"))));
    {
        // The proposal applies only inside these braces: a dialog called with an empty folder
        // opens in documents with this name. Saving to a.pdf in another folder makes the next
        // proposal open there.
        const CSaveLocation::CProposal proposal(documents, QStringLiteral("Müller Anna - Eingangstest.pdf"));
        EXPECT_EQ(dialogs.GetSaveFileName(QStringLiteral("Als PDF speichern"), QString(),
                                          QStringLiteral("PDF-Dateien (*.pdf)")),
                  elsewhere + QStringLiteral("/a.pdf"));
    }
    {
        const CSaveLocation::CProposal proposal(documents, QStringLiteral("Weiß Jan - Test.pdf"));
        dialogs.GetSaveFileName(QStringLiteral("Als PDF speichern"), QString(),
                                QStringLiteral("PDF-Dateien (*.pdf)"));
    }
    // No proposal is active and a folder is given, so the dialog opens in that folder with an
    // empty name, even though the last save went elsewhere.
    dialogs.GetSaveFileName(QStringLiteral("Datenbank"), folder.Path(), QStringLiteral("(*.s3db)"));
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[0], documents);
    EXPECT_EQ(proposed[0], QStringLiteral("Müller Anna - Eingangstest.pdf"));
    EXPECT_EQ(opened[1], elsewhere);
    EXPECT_EQ(proposed[1], QStringLiteral("Weiß Jan - Test.pdf"));
    EXPECT_EQ(opened[2], folder.Path());
    EXPECT_EQ(proposed[2], QString());
    // A count other than zero means a dialog appeared that no handler expected; seen names them in
    // the failure message.
    EXPECT_EQ(modal.unexpected, 0) << modal.seen.join(QLatin1Char(',')).toStdString();
}

// "Als PDF speichern" and the exports propose their names in the documents folder, and the PDF says
// where it was written.
TEST_F(SaveLocationTest, ReportsAndExportsProposeTheirNamesAndThePdfSaysWhereItIs) {
    CSaveDialogs dialogs;
    CAnalysisTest test;
    test.LastName = QStringLiteral("Müller");
    test.FirstName = QStringLiteral("Anna");
    test.Name = QStringLiteral("Eingangstest");
    test.MachineName = QStringLiteral("Beinpresse");
    test.Created = Day(2026, 3, 7);
    CAnalysisPerformance& p = test.Performances.emplace_back();
    p.MovementID = 1;
    p.MovementName = QStringLiteral("Extension links");
    p.Result = 20.0;
    // A report built from one test with a single performance, enough for a PDF to be written.
    const CZelReportData report = CZelReports::AnalysisReport(test, true, {}, {});

    // The answer has no extension. Saving appends ".pdf", as the existence check below shows.
    dialogs.answer = folder.File(QStringLiteral("bericht"));
    EXPECT_TRUE(CZelReports::AskAndSavePdf(report));
    EXPECT_TRUE(QFile::exists(folder.File(QStringLiteral("bericht.pdf"))));
    dialogs.answer.clear();  // the export is cancelled in its dialog
    CZelExportCommands::ExportAnalysis(nullptr, test);
    // Both dialogs start in the documents folder with the test's proposal. The PDF's start carries
    // ".pdf", while the export's start has no extension.
    ASSERT_EQ(dialogs.starts.size(), 2);
    EXPECT_EQ(dialogs.starts[0], documents + QStringLiteral("/Müller Anna - Eingangstest - 2026-03-07.pdf"));
    EXPECT_EQ(dialogs.starts[1], documents + QStringLiteral("/Müller Anna - Eingangstest - 2026-03-07"));
    // Only the PDF reports where it was written, with native separators; the cancelled export adds
    // no message.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(
        dialogs.messages[0].contains(QDir::toNativeSeparators(folder.File(QStringLiteral("bericht.pdf")))))
        << dialogs.messages[0].toStdString();
}

}  // namespace
