/*
 * Checks the export of one analysis and of a comparison to tab-separated text. Each test loads
 * fixture tests through Loaded and builds export data with CAnalysisExport::FromTest or a
 * CZelComparison. It then either calls Content to inspect the text directly, or calls Run with
 * CScriptedUserDialogs answering the save dialog, and compares the written file with a golden
 * file. Run cases also check that exactly one dialog was logged, with its text and filter list.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "ExportFixture.h"
#include "analysis/CAnalysisTest.h"
#include "analysis/CZelComparison.h"
#include "analysis/export/CAnalysisExport.h"
#include "analysis/export/CComparisonExport.h"
#include "support/CScriptedUserDialogs.h"
#include "support/CTempFolder.h"

namespace {

// The fixture is shared by every case of a test, so each call loads the test again before
// converting it with FromTest.
CAnalysisTest Loaded(CExportFixture& fixture, int id) {
    CZelTest& test = fixture.Test(id);
    fixture.Load(test);
    return CAnalysisTest::FromTest(test);
}

TEST(ExportAnalysis, EveryStyleMatchesTheWorkedOutFile) {
    CExportFixture fixture;
    struct Case {
        int test;
        int filter;
        const char* chosen;
        const char* file;
        const char* golden;
    };
    // Without a dot in the chosen name, the filter's extension is appended: .xls for Excel and
    // Spss, .txt for Text. Excel and Text share one golden file, so the filter changes only the
    // extension there, not the content.
    const Case cases[] = {
        {101, CAnalysisExport::Excel, "analyse", "analyse.xls", "analysis_excel.txt"},
        {101, CAnalysisExport::Spss, "analyse", "analyse.xls", "analysis_spss.txt"},
        {101, CAnalysisExport::Text, "analyse", "analyse.txt", "analysis_excel.txt"},
        // A name with a dot keeps it, whatever the filter.
        {101, CAnalysisExport::Text, "analyse.dat", "analyse.dat", "analysis_excel.txt"},
        // The manual test: no conversion columns and no sample block.
        {102, CAnalysisExport::Text, "manuell", "manuell.txt", "analysis_manual.txt"},
    };
    // Fresh dialogs and a fresh folder per case keep one case's answers and log out of the next.
    // Each Run uses one file answer and one filter answer.
    for (const Case& c : cases) {
        CScriptedUserDialogs dialogs;
        CTempFolder folder;
        dialogs.fileAnswers = {folder.File(QString::fromLatin1(c.chosen))};
        dialogs.filterAnswers = {c.filter};
        const QString written =
            CAnalysisExport::Run(CAnalysisExport::FromTest(Loaded(fixture, c.test), true));
        EXPECT_EQ(written, folder.File(QString::fromLatin1(c.file)));
        EXPECT_EQ(CExportFixture::Exported(folder.File(QString::fromLatin1(c.file))),
                  CExportFixture::Golden(QString::fromLatin1(c.golden)))
            << c.golden;
        // One logged dialog per export: the save dialog, whose caption carries the three filters
        // in the order the filter answers index.
        ASSERT_EQ(dialogs.log.size(), 1u);
        EXPECT_EQ(dialogs.log[0].text, QStringLiteral("Exportieren der Daten in Datei"));
        EXPECT_EQ(dialogs.log[0].caption,
                  QStringLiteral("Excel-Dateien (*.xls);;SPSS-Stil (*.xls);;Txt-Dateien (*.txt)"));
    }
}

// The curves differ in length. "kurz" has two samples and "lang" three, so the third row leaves
// kurz's cell empty. Rows are labelled in 20 ms steps: row 2 reads 40 ms.
TEST(ExportAnalysis, TheSampleBlockIsAsLongAsTheLongestCurve) {
    CAnalysisExport::CData data;
    data.CurveNames = {QStringLiteral("kurz"), QStringLiteral("lang")};
    data.Curves = {QVector<double>{1.5, 2.25}, QVector<double>{0.1, 0.2, 0.3}};
    const QString text = CAnalysisExport::Content(data, CAnalysisExport::Text);
    EXPECT_TRUE(
        text.endsWith(QStringLiteral("\n\tkurz\tlang\t\n"
                                     "0 ms\t1,5\t0,1\t\n"
                                     "20 ms\t2,25\t0,2\t\n"
                                     "40 ms\t\t0,3\t\n")))
        << text.toStdString();
    // A first curve without samples (a manual test) writes no block at all.
    data.Curves[0].clear();
    EXPECT_FALSE(CAnalysisExport::Content(data, CAnalysisExport::Text).contains(QStringLiteral(" ms")));
}

// A tab in a text field would push every later field of its line into the next column; the
// additional information keeps its lines, but its tabs become blanks like those of the other fields.
TEST(ExportAnalysis, TabsInTheHeaderTextsDoNotOpenColumns) {
    CExportFixture fixture;
    CZelTest& test = fixture.Test(103);  // supervisor "B. Groß\tTeam"
    // The memo mixes \r\n, a lone \r and tabs. The expected header splits it into three lines at
    // both line breaks and turns each tab into a blank.
    test.SetAdditionalInfo(QStringLiteral("Knie\tlinks\r\n\tSchmerz 3/10\rRücken\t"));
    const CAnalysisExport::CData data = CAnalysisExport::FromTest(Loaded(fixture, 103), true);
    const QString text = CAnalysisExport::Content(data, CAnalysisExport::Excel);
    // The header is the text before the first blank line, split into its lines.
    const QStringList header = text.left(text.indexOf(QStringLiteral("\n\n"))).split(QLatin1Char('\n'));
    EXPECT_TRUE(header.contains(QStringLiteral("Supervisor:\tB. Groß Team")));
    const qsizetype info = header.indexOf(QStringLiteral("Zusätzliche Info:\tKnie links"));
    ASSERT_GE(info, 0) << text.toStdString();
    EXPECT_EQ(header.mid(info), (QStringList{QStringLiteral("Zusätzliche Info:\tKnie links"),
                                             QStringLiteral(" Schmerz 3/10"), QStringLiteral("Rücken ")}));
    // Label and value, nothing more, on every header line; the memo's further lines have no tab.
    for (qsizetype i = 0; i < header.size(); ++i) {
        // Lines up to and including the info line hold exactly one tab, between label and value.
        // The memo's continuation lines hold none.
        EXPECT_EQ(header[i].count(QLatin1Char('\t')), i <= info ? 1 : 0) << header[i].toStdString();
    }
}

// The chosen path lies in folders that do not exist, so writing fails. Run returns an empty path,
// shows a warning and leaves no file behind.
TEST(ExportAnalysis, AFailureIsReportedAndLeavesNoFile) {
    CExportFixture fixture;
    CScriptedUserDialogs dialogs;
    CTempFolder folder;
    const QString path = folder.File(QStringLiteral("nicht/da/analyse.xls"));
    dialogs.fileAnswers = {path};
    EXPECT_TRUE(CAnalysisExport::Run(CAnalysisExport::FromTest(Loaded(fixture, 101), true)).isEmpty());
    EXPECT_EQ(dialogs.IconOf(QStringLiteral("Fehler beim Exportieren!")), CaUserDialogs::EIcon::Warning);
    EXPECT_FALSE(QFile::exists(path));
}

// The comparison export writes the results and recruitment tables of three loaded tests.
// "vergleich" has no dot and gets .xls, and its filter list offers no SPSS style.
TEST(ExportComparison, BothTablesSideBySideWithoutATrailingTab) {
    CExportFixture fixture;
    std::vector<CAnalysisTest> tests;
    for (int id : {101, 102, 103}) {
        tests.push_back(Loaded(fixture, id));
    }
    const CZelComparison comparison(std::move(tests));
    CScriptedUserDialogs dialogs;
    CTempFolder folder;
    dialogs.fileAnswers = {folder.File(QStringLiteral("vergleich"))};
    const QString written =
        CComparisonExport::Run(comparison.ResultsTable(true), comparison.RecruitmentTable(true));
    EXPECT_EQ(written, folder.File(QStringLiteral("vergleich.xls")));
    EXPECT_EQ(CExportFixture::Exported(written),
              CExportFixture::Golden(QStringLiteral("comparison_metric.txt")));
    ASSERT_EQ(dialogs.log.size(), 1u);
    EXPECT_EQ(dialogs.log[0].caption, QStringLiteral("Excel-Dateien (*.xls);;Txt-Dateien (*.txt)"));
}

}  // namespace
