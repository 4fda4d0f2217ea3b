#include <gtest/gtest.h>

#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "analysis/CAnalysisTest.h"
#include "analysis/CZelComparison.h"
#include "analysis/report/CZelReportCharts.h"
#include "analysis/report/CZelReportPainter.h"
#include "analysis/report/CZelReports.h"
#include "analysis/report/FZelReportPreview.h"
#include "platform/CDayNumber.h"
#include "settings/CZelSettings.h"
#include "support/CScriptedUserDialogs.h"
#include "support/CTempFolder.h"

namespace {

const QStringList kNames = {"Anton",     "Berta",  "Caesar",   "Dora",    "Emil",
                            "Friedrich", "Gustav", "Heinrich", "Ida",     "Julius",
                            "Kaufmann",  "Ludwig", "Martha",   "Nordpol", "Otto"};

// A test on a machine with torque conversion whose performances each have a movement of their own,
// so that the results table has one row per performance and the ratio table one column each.
CAnalysisTest TestWith(int performances) {
    CAnalysisTest test;
    test.Name = QStringLiteral("Eingangstest");
    test.FirstName = QStringLiteral("Anna");
    test.LastName = QStringLiteral("Müller");
    test.MachineName = QStringLiteral("Beinpresse");
    test.Parameter = 2.0f;
    test.LeverArmLength = 500;
    for (int i = 0; i < performances; ++i) {
        CAnalysisPerformance& p = test.Performances.emplace_back();
        p.MovementID = i + 1;
        p.MovementName = kNames.value(i);
        p.Result = 20.0 + i;
        p.Data = {0.0, 10.0, p.Result};
    }
    return test;
}

// A test as a practice runs it: each movement of the machine several times one after the other, so
// that the results table starts with the best performance of each ("Am besten Extension rechts").
CAnalysisTest RepeatedTest(const QStringList& movements, int times) {
    CAnalysisTest test = TestWith(0);
    for (int m = 0; m < movements.size(); ++m) {
        for (int t = 0; t < times; ++t) {
            CAnalysisPerformance& p = test.Performances.emplace_back();
            p.MovementID = m + 1;
            p.MovementName = movements[m];
            p.Result = 100.0 + 10 * m + t;
            p.Data = {0.0, 50.0, p.Result};
        }
    }
    return test;
}

const QStringList kNineMovements = {"Extension links", "Extension rechts",     "Flexion links",
                                    "Flexion rechts",  "Abduktion links",      "Abduktion rechts",
                                    "Adduktion links", "Innenrotation rechts", "Außenrotation rechts"};

QImage Chart() {
    QChartView view;
    view.resize(600, 400);
    auto* series = new QLineSeries;
    series->append(0, 1);
    series->append(1, 3);
    view.chart()->addSeries(series);
    view.chart()->createDefaultAxes();
    return CZelReportCharts::Copy(&view, QSize(600, 400));
}

// The text of one page of a PDF (pdftotext from poppler-utils).
QString PageText(const QString& pdf, int page) {
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0) {
        return QStringLiteral("(no page %1)").arg(page);
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// Every page's text, one after the other.
QString AllText(const QString& pdf, int pages) {
    QString text;
    for (int page = 1; page <= pages; ++page) {
        text += PageText(pdf, page);
    }
    return text;
}

// The pictures of a PDF's pages as printed: page and width in millimetres (pdfimages from
// poppler-utils).
struct CPicture {
    int Page = 0;
    int Pixels = 0;
    double WidthMm = 0;
};
QList<CPicture> Pictures(const QString& pdf) {
    QProcess tool;
    tool.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    QList<CPicture> pictures;
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0) {
        return pictures;
    }
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    const QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines.mid(2)) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() >= 13 && f[2] == QLatin1String("image") && f[12].toDouble() > 0) {
            pictures << CPicture{f[0].toInt(), f[3].toInt(), f[3].toDouble() / f[12].toDouble() * 25.4};
        }
    }
    return pictures;
}

// The words of one page of a PDF with their boxes in points from the page's top left corner.
struct CWord {
    QString Text;
    QRectF Box;
};
QList<CWord> PageWords(const QString& pdf, int page) {
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QList<CWord> words;
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0) {
        return words;
    }
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    const QString html = QString::fromUtf8(tool.readAllStandardOutput());
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        words << CWord{m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))};
    }
    return words;
}

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        }
        ZelSettings().Reset();
        ZelSettings().SetUnits(true);
        ZelSettings().SetCompany(QStringLiteral("Praxis Nord"));
    }
    void TearDown() override { ZelSettings().Reset(); }

    QString Pdf(const CZelReportData& data) {
        const QString path = folder.File(QStringLiteral("bericht.pdf"));
        // MYODEX_KEEP_PDF=folder keeps every report a test prints there, numbered, to be looked at.
        if (qEnvironmentVariableIsSet("MYODEX_KEEP_PDF")) {
            CZelReports::SavePdf(data, QDir(qEnvironmentVariable("MYODEX_KEEP_PDF"))
                                           .filePath(QStringLiteral("bericht-%1.pdf").arg(++kept)));
        }
        EXPECT_TRUE(CZelReports::SavePdf(data, path));
        return path;
    }
    CZelReportData Report(int performances) {
        return CZelReports::AnalysisReport(TestWith(performances), true, {Chart(), Chart()},
                                           {Chart(), Chart()});
    }

    CTempFolder folder;
    int kept = 0;
};

// The first page of the results with their column headings ("Bewegung"), 0 for none.
int ResultsPage(const QString& pdf, int pages) {
    for (int page = 1; page <= pages; ++page) {
        if (PageText(pdf, page).contains(QStringLiteral("Bewegung"))) {
            return page;
        }
    }
    return 0;
}

// Up to twelve rows stand below the performance charts; rows 13 to 15 follow on the next page.
TEST_F(ReportTest, FifteenRowsPutRowsThirteenToFifteenOnThePageAfterTheCharts) {
    const CZelReportData data = Report(15);
    const int pages = CZelReportPainter::PageCount(data);
    const QString pdf = Pdf(data);
    const int charts = ResultsPage(pdf, pages);
    ASSERT_GT(charts, 0);
    EXPECT_EQ(pages, charts + 1);
    const QString first = PageText(pdf, charts);
    const QString second = PageText(pdf, charts + 1);
    EXPECT_TRUE(first.contains(QStringLiteral("Seite %1 von %2").arg(charts).arg(pages)))
        << first.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("Seite %1 von %2").arg(pages).arg(pages)));
    // Row n shows the torque 2 × (19 + n) with two decimals; nothing else on the pages reads so.
    for (int row = 1; row <= 15; ++row) {
        const QString torque = QStringLiteral(" %1,00 ").arg(2 * (19 + row));
        const bool onFirst = row <= 12;
        EXPECT_EQ(first.contains(torque), onFirst) << row;
        EXPECT_EQ(second.contains(torque), !onFirst) << row;
    }
    EXPECT_EQ(PageText(pdf, pages + 1), QStringLiteral("(no page %1)").arg(pages + 1));
}

TEST_F(ReportTest, TwelveRowsStillFitBelowTheCharts) {
    const CZelReportData twelve = Report(12);
    const QString pdf = Pdf(twelve);
    const int pages = CZelReportPainter::PageCount(twelve);
    EXPECT_EQ(ResultsPage(pdf, pages), pages);
    EXPECT_EQ(CZelReportPainter::PageCount(Report(13)), pages + 1);
}

TEST_F(ReportTest, NineMovementsPrintEightRatioColumns) {
    const CZelReportData data = Report(9);
    EXPECT_EQ(data.RatioColumns.size(), 8);
    const QString text = AllText(Pdf(data), CZelReportPainter::PageCount(data));
    // A movement with a ratio column is named three times (column, ratio row, result row); the ninth
    // only twice.
    EXPECT_EQ(text.count(QStringLiteral("Heinrich")), 3) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Ida")), 2);
}

// "Zusätzliche Info" can be a clinical note: every line of it is printed, a long line wraps inside
// its block, and a note longer than the page goes on at the top of the next one. Nothing of it
// overlaps another text, leaves the block or reaches into the footer, and the rest of the report
// follows it.
TEST_F(ReportTest, TheWholeAdditionalInformationIsPrintedInsideItsBlock) {
    const auto numbered = [](const char* stem, int count, const char* rest) {
        QStringList words;
        for (int i = 1; i <= count; ++i) {
            words << QStringLiteral("%1%2%3")
                         .arg(QLatin1String(stem))
                         .arg(i, 2, 10, QLatin1Char('0'))
                         .arg(QLatin1String(rest));
        }
        return words;
    };
    struct Case {
        const char* name;
        QString memo;
        QStringList tokens;
        int rows;
        bool onFirstPage;
    };
    const Case cases[] = {
        {"nine lines", numbered("Zeile", 9, " Befund").join(QLatin1Char('\n')), numbered("Zeile", 9, ""), 4,
         true},
        {"one long line", numbered("Wort", 60, "").join(QLatin1Char(' ')), numbered("Wort", 60, ""), 4, true},
        {"longer than a page", numbered("Zeile", 90, " Befund").join(QLatin1Char('\n')),
         numbered("Zeile", 90, ""), 12, false},
    };
    constexpr double kRightFrame = 200 / 25.4 * 72;  // points: 10 mm margin + 190 mm
    constexpr double kFooterLine = 280 / 25.4 * 72;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAnalysisTest test = TestWith(c.rows);
        test.AdditionalInfo = c.memo;
        const CZelReportData data =
            CZelReports::AnalysisReport(test, true, {Chart(), Chart()}, {Chart(), Chart()});
        const int pages = CZelReportPainter::PageCount(data);
        const QString pdf = Pdf(data);
        // A short note stands whole in its block on the first page.
        QStringList first;
        for (const CWord& w : PageWords(pdf, 1)) {
            first << w.Text;
        }
        for (const QString& token : c.tokens) {
            EXPECT_TRUE(first.contains(token) || !c.onFirstPage) << token.toStdString();
        }
        EXPECT_EQ(AllText(pdf, pages).contains(QStringLiteral("(Fortsetzung)")), !c.onFirstPage);
        EXPECT_EQ(PageText(pdf, pages + 1), QStringLiteral("(no page %1)").arg(pages + 1));
        QStringList printed;
        for (int page = 1; page <= pages; ++page) {
            const QList<CWord> words = PageWords(pdf, page);
            EXPECT_TRUE(PageText(pdf, page).contains(QStringLiteral("Seite %1 von %2").arg(page).arg(pages)));
            double lowestMemo = 0;
            for (const CWord& w : words) {
                printed << w.Text;
                if (c.tokens.contains(w.Text)) {
                    EXPECT_LE(w.Box.right(), kRightFrame) << w.Text.toStdString();
                    EXPECT_LT(w.Box.bottom(), kFooterLine) << w.Text.toStdString();
                    lowestMemo = std::max(lowestMemo, w.Box.bottom());
                }
                if (w.Text == QStringLiteral("Gedruckt:")) {
                    EXPECT_GT(w.Box.top(), lowestMemo) << "page " << page;
                }
            }
            for (qsizetype i = 0; i < words.size(); ++i) {
                for (qsizetype j = i + 1; j < words.size(); ++j) {
                    const QRectF both = words[i].Box.intersected(words[j].Box);
                    EXPECT_FALSE(both.width() > 0.5 && both.height() > 0.5)
                        << "page " << page << ": " << words[i].Text.toStdString() << " / "
                        << words[j].Text.toStdString();
                }
            }
        }
        for (const QString& token : c.tokens) {
            EXPECT_EQ(printed.count(token), 1) << token.toStdString();
        }
        // The rows follow the note: row n shows the torque 2 × (19 + n).
        for (int row = 1; row <= c.rows; ++row) {
            EXPECT_TRUE(printed.contains(QStringLiteral("%1,00").arg(2 * (19 + row)))) << row;
        }
        if (!c.onFirstPage) {
            EXPECT_TRUE(PageText(pdf, 2).contains(QStringLiteral("Testinformation (Fortsetzung)")));
        }
    }
}

TEST_F(ReportTest, TheCompanyPhoneLineIsPrintedOnlyWhenSet) {
    const QString without = PageText(Pdf(Report(2)), 1);
    EXPECT_TRUE(without.contains(QStringLiteral("Praxis Nord")));
    EXPECT_FALSE(without.contains(QStringLiteral("Telefon:")));
    ZelSettings().SetCompanyPhone(QStringLiteral("0711 4711"));
    EXPECT_TRUE(PageText(Pdf(Report(2)), 1).contains(QStringLiteral("Telefon: 0711 4711")));
}

TEST_F(ReportTest, APdfThatCannotBeWrittenIsReported) {
    CScriptedUserDialogs dialogs;
    dialogs.fileAnswers = {folder.File(QStringLiteral("fehlt/bericht"))};
    EXPECT_FALSE(CZelReports::AskAndSavePdf(Report(2)));
    EXPECT_EQ(dialogs.IconOf(QStringLiteral("Fehler beim Erstellen des Ausdrucks!")),
              CaUserDialogs::EIcon::Warning);
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("fehlt/bericht.pdf"))));
    // A name without extension gets ".pdf".
    dialogs.fileAnswers = {folder.File(QStringLiteral("bericht"))};
    EXPECT_TRUE(CZelReports::AskAndSavePdf(Report(2)));
    EXPECT_TRUE(QFile::exists(folder.File(QStringLiteral("bericht.pdf"))));
}

TEST_F(ReportTest, TheComparisonReportListsItsRowsAfterTheCharts) {
    std::vector<CAnalysisTest> tests = {TestWith(2), TestWith(3)};
    tests[1].FirstName = QStringLiteral("Jörg");
    const CZelComparison comparison(std::move(tests));
    QList<QImage> charts;
    for (int i = 0; i < CZelComparison::kValueCount; ++i) {
        // The first rate chart has no point and is left out.
        charts << (i == 3 ? QImage() : Chart());
    }
    const CZelReportData data =
        CZelReports::ComparisonReport(comparison, true, QStringLiteral("Gruppe: Reha Nord"),
                                      CZelComparison::AllMachines(), CZelComparison::AllMovements(), charts);
    EXPECT_EQ(data.Subtitle, QStringLiteral("Alle Geräte"));
    ASSERT_EQ(data.Rows.size(), 5);
    EXPECT_EQ(data.Rows[0].size(), 13);
    const QString pdf = Pdf(data);
    const QString first = PageText(pdf, 1);
    const QString second = PageText(pdf, 2);
    EXPECT_TRUE(first.contains(QStringLiteral("Vergleichsbericht")));
    EXPECT_TRUE(first.contains(QStringLiteral("Gruppe: Reha Nord")));
    EXPECT_FALSE(first.contains(QStringLiteral("Jörg Müller")));
    EXPECT_TRUE(second.contains(QStringLiteral("Jörg Müller")));
    EXPECT_TRUE(second.contains(QStringLiteral("Ergebnisse")));
}

TEST_F(ReportTest, ThePreviewShowsPageAndZoomInItsStatusPanels) {
    const int pages = CZelReportPainter::PageCount(Report(15));
    TFZelReportPreviewForm form(Report(15));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Testbericht (Vorschau)"));
    EXPECT_EQ(form.Preview->pageCount(), pages);
    EXPECT_EQ(form.PagePanel->text(), QStringLiteral("Seite 1 von %1").arg(pages));
    form.NextPageButton->trigger();
    EXPECT_EQ(form.PagePanel->text(), QStringLiteral("Seite 2 von %1").arg(pages));
    form.Preview->setZoomFactor(1.0);
    form.ZoomInButton->trigger();
    EXPECT_EQ(form.ZoomPanel->text(), QStringLiteral("Zoom 120%"));
    form.ZoomOutButton->trigger();
    form.ZoomOutButton->trigger();
    EXPECT_EQ(form.ZoomPanel->text(), QStringLiteral("Zoom 80%"));
}

TEST_F(ReportTest, PicturesAreTakenOnlyByABareNameFromTheirFolders) {
    qputenv("MYODEX_PROGRAM_DATA", folder.Path().toUtf8());
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Write makes the folders.
    folder.Write(QStringLiteral("Images/Logos/praxis.png"), QByteArray());
    folder.Write(QStringLiteral("Images/Machines/presse.png"), QByteArray());
    picture.save(folder.File(QStringLiteral("Images/Logos/praxis.png")));
    picture.save(folder.File(QStringLiteral("Images/Machines/presse.png")));
    picture.save(folder.File(QStringLiteral("geheim.png")));
    struct Case {
        const char* logo;
        bool found;
    };
    const Case cases[] = {
        {"praxis.png", true}, {"fehlt.png", false}, {"../../geheim.png", false}, {"", false}, {"..", false}};
    for (const Case& c : cases) {
        ZelSettings().SetLogo(QString::fromUtf8(c.logo));
        const CZelReportData data = Report(1);
        EXPECT_EQ(!data.LogoFile.isEmpty(), c.found) << c.logo;
    }
    CAnalysisTest test = TestWith(1);
    test.MachinePicture = QStringLiteral("presse.png");
    EXPECT_EQ(CZelReports::AnalysisReport(test, true, {}, {}).PictureFile,
              folder.File(QStringLiteral("Images/Machines/presse.png")));
    test.MachinePicture = QStringLiteral("../../geheim.png");
    EXPECT_TRUE(CZelReports::AnalysisReport(test, true, {}, {}).PictureFile.isEmpty());
    qunsetenv("MYODEX_PROGRAM_DATA");
}

TEST_F(ReportTest, ImperialReportsShowPoundsFeetAndInchesButTheLeverArmInMillimetres) {
    CAnalysisTest test = TestWith(1);
    test.Height = 180;
    test.Weight = 80000;
    const CZelReportData data = CZelReports::AnalysisReport(test, false, {}, {});
    const QString text = PageText(Pdf(data), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Größe [ft, in]")));
    EXPECT_TRUE(text.contains(QStringLiteral("Gewicht [lbs]")));
    EXPECT_FALSE(text.contains(QStringLiteral("Größe [cm]")));
    EXPECT_TRUE(text.contains(QStringLiteral("Hebelarm")));
    EXPECT_EQ(data.Blocks[3].Items[3].second, QStringLiteral("500 mm"));
    EXPECT_TRUE(text.contains(QStringLiteral("500 mm")));
    // Measured force, actual force and the levels in pounds; the torque stays in Nm.
    EXPECT_EQ(data.Headings[1].last(), QStringLiteral("lbs"));
    EXPECT_EQ(data.Headings[2].last(), QStringLiteral("Nm"));
    EXPECT_EQ(data.Headings[4].last(), QStringLiteral("lbs/s"));
    EXPECT_EQ(data.Rows[0][1], QStringLiteral("44,1"));  // 20 kg
    EXPECT_EQ(data.Rows[0][2], QStringLiteral("40,00"));
}

// Nothing on either report is shortened with "…": long names, the best rows of a repeated movement,
// the value captions of both tables and the comparison's dates and times are printed whole.
TEST_F(ReportTest, NoTextOfEitherReportIsCut) {
    CAnalysisTest longNames = RepeatedTest({"Extension links", "Extension rechts"}, 3);
    longNames.LastName = QStringLiteral("Müller-Lüdenscheidt");
    longNames.FirstName = QStringLiteral("Anna-Katharina Wilhelmine");
    longNames.GroupName = QStringLiteral("Rehabilitation nach Kreuzbandriss Gruppe Nord");
    std::vector<CAnalysisTest> compared = {RepeatedTest(kNineMovements, 1), RepeatedTest(kNineMovements, 1)};
    compared[0].LastName = compared[1].LastName = QStringLiteral("Müller-Lüdenscheidt");
    compared[0].Created = CDayNumber::FromDateTime(QDateTime(QDate(2026, 3, 7), QTime(11, 24, 33)));
    compared[1].Created = CDayNumber::FromDateTime(QDateTime(QDate(2026, 4, 8), QTime(9, 5, 7)));
    const CZelComparison comparison(compared);
    QList<QImage> charts;
    for (int i = 0; i < CZelComparison::kValueCount; ++i) {
        charts << Chart();
    }
    struct Case {
        const char* name;
        CZelReportData data;
        QStringList whole;
    };
    const Case cases[] = {
        {"long names",
         CZelReports::AnalysisReport(longNames, true, {Chart(), Chart()}, {Chart(), Chart()}),
         {"Am besten Extension rechts", "Wilhelmine", "Kreuzbandriss"}},
        {"nine movements",
         CZelReports::AnalysisReport(RepeatedTest(kNineMovements, 2), true, {Chart(), Chart()},
                                     {Chart(), Chart()}),
         {"Am besten Innenrotation rechts", "Am besten Außenrotation rechts"}},
        {"comparison",
         CZelReports::ComparisonReport(comparison, true, QStringLiteral("Person: Müller"),
                                       CZelComparison::AllMachines(), CZelComparison::AllMovements(), charts),
         {"07.03.2026", "11:24:33", "Außenrotation", "Lüdenscheidt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = AllText(Pdf(c.data), CZelReportPainter::PageCount(c.data));
        EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
        for (const QString& whole : c.whole) {
            EXPECT_TRUE(text.contains(whole)) << whole.toStdString();
        }
        // Every word of every column caption is printed.
        for (const QStringList& heading : c.data.Headings) {
            for (const QString& word :
                 heading.join(QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                EXPECT_TRUE(text.contains(word)) << word.toStdString();
            }
        }
    }
}

// A block with nothing to say (no company set) is left out; with a company it is printed.
TEST_F(ReportTest, AnEmptyInformationBlockIsLeftOut) {
    ZelSettings().SetCompany(QString());
    const QString without = PageText(Pdf(Report(2)), 1);
    EXPECT_FALSE(without.contains(QStringLiteral("Unternehmensinformation"))) << without.toStdString();
    EXPECT_TRUE(without.contains(QStringLiteral("Testinformation")));
    ZelSettings().SetCompany(QStringLiteral("Praxis Nord"));
    EXPECT_TRUE(PageText(Pdf(Report(2)), 1).contains(QStringLiteral("Unternehmensinformation")));
}

// The ratio bars and the ratio pie get a row of their own, each half the page wide, so that their
// labels print at a readable size; the rows of the results still follow on the first page.
TEST_F(ReportTest, TheRatioChartsPrintHalfThePageWide) {
    QImage ratio(1200, 800, QImage::Format_RGB32);
    ratio.fill(Qt::gray);
    const CZelReportData data = CZelReports::AnalysisReport(
        RepeatedTest({"Extension links", "Extension rechts"}, 3), true, {Chart(), Chart()}, {ratio, ratio});
    const QString pdf = Pdf(data);
    EXPECT_TRUE(PageText(pdf, 1).contains(QStringLiteral("3. Extension rechts")));
    const QList<CPicture> pictures = Pictures(pdf);
    int ratios = 0;
    for (const CPicture& picture : pictures) {
        if (picture.Pixels == ratio.width()) {
            ++ratios;
            EXPECT_GE(picture.WidthMm, 90);
        }
    }
    EXPECT_EQ(ratios, 2);
}

// The paragraph on how the values were obtained follows the table whole: a full first page sends it
// to the next one rather than into the footer, and a short report keeps it on its only page.
TEST_F(ReportTest, TheMethodFollowsTheTableWhole) {
    for (int rows : {2, 12}) {
        const CZelReportData data = Report(rows);
        ASSERT_FALSE(data.Method.isEmpty());
        const int pages = CZelReportPainter::PageCount(data);
        const QString pdf = Pdf(data);
        const QString last = PageText(pdf, pages);
        EXPECT_TRUE(last.contains(QStringLiteral("Methode"))) << rows;
        // The extracted text has the printed ligature "ﬀ" and plain blanks for the unbreakable ones.
        const QString text = AllText(pdf, pages).replace(QChar(0xFB00), QStringLiteral("ff")).simplified();
        QString method = data.Method;
        method.replace(QChar(0x00A0), QLatin1Char(' ')).remove(QChar(0x2060));
        for (const QString& word : method.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            EXPECT_TRUE(text.contains(word)) << rows << " " << word.toStdString();
        }
        EXPECT_FALSE(text.contains(QChar(0x2026)));
    }
    EXPECT_EQ(CZelReportPainter::PageCount(Report(2)), 1);
}

}  // namespace
