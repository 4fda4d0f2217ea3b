#include <gtest/gtest.h>

#include <QChart>
#include <QChartView>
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
        if (qEnvironmentVariableIsSet("MYODEX_KEEP_PDF")) {
            CZelReports::SavePdf(data, qEnvironmentVariable("MYODEX_KEEP_PDF"));
        }
        EXPECT_TRUE(CZelReports::SavePdf(data, path));
        return path;
    }
    CZelReportData Report(int performances) {
        return CZelReports::AnalysisReport(TestWith(performances), true, {Chart(), Chart()},
                                           {Chart(), Chart()});
    }

    CTempFolder folder;
};

TEST_F(ReportTest, FifteenRowsGiveTwoPagesWithRowsThirteenToFifteenOnTheSecond) {
    const CZelReportData data = Report(15);
    EXPECT_EQ(CZelReportPainter::PageCount(data), 2);
    const QString pdf = Pdf(data);
    const QString first = PageText(pdf, 1);
    const QString second = PageText(pdf, 2);
    EXPECT_TRUE(first.contains(QStringLiteral("Seite 1 von 2"))) << first.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("Seite 2 von 2")));
    // Row n shows the torque 2 × (19 + n) with two decimals; nothing else on the pages reads so.
    for (int row = 1; row <= 15; ++row) {
        const QString torque = QStringLiteral(" %1,00 ").arg(2 * (19 + row));
        const bool onFirst = row <= 12;
        EXPECT_EQ(first.contains(torque), onFirst) << row;
        EXPECT_EQ(second.contains(torque), !onFirst) << row;
    }
    EXPECT_EQ(PageText(pdf, 3), QStringLiteral("(no page 3)"));
}

TEST_F(ReportTest, TwelveRowsStillFitBelowTheCharts) {
    EXPECT_EQ(CZelReportPainter::PageCount(Report(12)), 1);
    EXPECT_EQ(CZelReportPainter::PageCount(Report(13)), 2);
}

TEST_F(ReportTest, NineMovementsPrintEightRatioColumns) {
    const CZelReportData data = Report(9);
    EXPECT_EQ(data.RatioColumns.size(), 8);
    const QString text = PageText(Pdf(data), 1);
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
        bool onePage;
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
        EXPECT_EQ(pages == 1, c.onePage) << pages;
        const QString pdf = Pdf(data);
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
        if (!c.onePage) {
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
    TFZelReportPreviewForm form(Report(15));
    EXPECT_EQ(form.Preview->pageCount(), 2);
    EXPECT_EQ(form.PagePanel->text(), QStringLiteral("Seite 1 von 2"));
    form.NextPageButton->trigger();
    EXPECT_EQ(form.PagePanel->text(), QStringLiteral("Seite 2 von 2"));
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
    EXPECT_EQ(data.Blocks[3].Items[3].second, QStringLiteral("500"));
    // Measured force, actual force and the levels in pounds; the torque stays in Nm.
    EXPECT_EQ(data.Headings[1].last(), QStringLiteral("lbs"));
    EXPECT_EQ(data.Headings[2].last(), QStringLiteral("Nm"));
    EXPECT_EQ(data.Headings[4].last(), QStringLiteral("lbs / s"));
    EXPECT_EQ(data.Rows[0][1], QStringLiteral("44,1"));  // 20 kg
    EXPECT_EQ(data.Rows[0][2], QStringLiteral("40,00"));
}

}  // namespace
