/*
 * Builds the printable data for a single test report and for a comparison report, and saves or
 * prints it. AnalysisReport and ComparisonReport each fill a CZelReportData with titles, picture
 * and logo paths, chart images, headings and table rows; both take their nine value headings from
 * ValueHeadings, so headings and row cells line up. SavePdf sends finished data through
 * CZelReportPainter to a PDF printer. AskAndSavePdf asks for a path first and tells the user the
 * outcome. Print either shows the preview form or a print dialog, and failures in both end in the
 * FailureText warning.
 */
#include "analysis/report/CZelReports.h"

#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <exception>

#include "analysis/CAnalysisTest.h"
#include "analysis/CDisplayCaptions.h"
#include "analysis/CMethodText.h"
#include "analysis/CZelAnalysisTables.h"
#include "analysis/CZelAnalysisValues.h"
#include "analysis/CZelComparison.h"
#include "analysis/export/CExportFile.h"
#include "analysis/report/CZelReportPainter.h"
#include "analysis/report/CZelSaveNames.h"
#include "analysis/report/FZelReportPreview.h"
#include "catalogue/CCataloguePictures.h"
#include "platform/CDayNumber.h"
#include "platform/CFolders.h"
#include "platform/CSaveLocation.h"
#include "platform/CaUserDialogs.h"
#include "settings/CZelConversions.h"
#include "settings/CZelSettings.h"

namespace {

using Values = CZelAnalysisValues;

// Both reports store this text in data.PrintedOn; the date is today's, in the short format.
QString PrintedOn() {
    return QStringLiteral("Gedruckt: ") + CDayNumber::FormatShortDate(CDayNumber::Today());
}

// The value headings of both reports: the captions the windows show, each split into its words and
// its unit, which stands on the last line ("Anstieg bis 30 %" over "kg/s").
QList<QStringList> ValueHeadings(bool metric) {
    // Three kind captions come first and six percentage captions follow, so there are always nine
    // value headings, matching the nine value cells per row that the reports build.
    QStringList captions{Values::KindCaption(Values::Measured, metric),
                         Values::KindCaption(Values::Torque, metric),
                         Values::KindCaption(Values::ActualForce, metric)};
    // Each fixed caption gets its units from WithUnits according to the metric flag before the
    // display captions are made.
    for (const char* caption :
         {"0-30% [kg/s]", "30-60% [kg/s]", "60-90% [kg/s]", "0-30% [kg]", "30-60% [kg]", "60-90% [kg]"}) {
        captions << Values::WithUnits(QString::fromLatin1(caption), metric);
    }
    QList<QStringList> headings;
    for (const QString& caption : CDisplayCaptions::Display(captions)) {
        // The unit is split off at the last " [". For "A [kg]" (size 6), unit is 1, so left(1)
        // gives "A" and mid(3, 6 - 1 - 3 = 2) gives "kg", which skips " [" and drops the closing
        // bracket.
        const qsizetype unit = caption.lastIndexOf(QStringLiteral(" ["));
        // A caption with no bracketed unit at its end stays a single line.
        if (unit < 0 || !caption.endsWith(QLatin1Char(']'))) {
            headings << QStringList{caption};
        } else {
            headings << QStringList{caption.left(unit), caption.mid(unit + 2, caption.size() - unit - 3)};
        }
    }
    return headings;
}

}  // namespace

// Only a name that IsBareFileName accepts is looked up, in Images/Logos under the program data
// folder. An empty string comes back when the name is rejected or no such file exists.
QString CZelReports::LogoFile(const QString& logo) {
    if (!CCataloguePictures::IsBareFileName(logo)) {
        return {};
    }
    const QString path = CFolders::ProgramDataFolder() + QStringLiteral("/Images/Logos/") + logo;
    return QFileInfo(path).isFile() ? path : QString();
}

// The chart images are passed through unchanged: resultCharts become Charts and ratioCharts become
// RatioCharts.
CZelReportData CZelReports::AnalysisReport(const CAnalysisTest& test, bool metric,
                                           const QList<QImage>& resultCharts,
                                           const QList<QImage>& ratioCharts) {
    const CZelSettings& settings = ZelSettings();
    CZelReportData data;
    data.Kind = CZelReportData::TestReport;
    data.Subtitle = test.MachineName;
    data.Title = QStringLiteral("Testbericht");
    data.FileName = CZelSaveNames::ForTest(test);
    data.PictureFile = CCataloguePictures::PathOf(CCataloguePictures::EKind::Machine, test.MachinePicture);
    data.LogoFile = LogoFile(settings.GetLogo());

    CZelReportData::CBlock person;
    person.Caption = QStringLiteral("Personeninformation");
    // The name is shown last name first. Sex "M" prints as male and any other value, empty
    // included, as female.
    person.Items << qMakePair(QStringLiteral("Name"), test.LastName + QLatin1Char(' ') + test.FirstName)
                 << qMakePair(QStringLiteral("Geburtsdatum"), CDayNumber::FormatShortDate(test.DateOfBirth))
                 << qMakePair(QStringLiteral("Geschlecht"), test.Sex == QLatin1String("M")
                                                                ? QStringLiteral("Männlich")
                                                                : QStringLiteral("Weiblich"));
    // Height and weight come from the same stored values in both cases. Metric shows the height as
    // it is and the weight divided by 1000, while imperial hands both to the conversion
    // formatters.
    if (metric) {
        person.Items << qMakePair(QStringLiteral("Größe [cm]"), QString::number(test.Height))
                     << qMakePair(QStringLiteral("Gewicht [kg]"), QString::number(test.Weight / 1000));
    } else {
        person.Items << qMakePair(QStringLiteral("Größe [ft, in]"), FormatFeetInches(test.Height))
                     << qMakePair(QStringLiteral("Gewicht [lbs]"), FormatPounds(test.Weight));
    }
    person.Items << qMakePair(QStringLiteral("E-mail"), test.Email)
                 << qMakePair(QStringLiteral("Telefon"), test.Phone)
                 << qMakePair(QStringLiteral("Anschrift"), test.StreetAddress)
                 << qMakePair(QStringLiteral("PLZ"), test.PostCode);

    CZelReportData::CBlock group;
    group.Caption = QStringLiteral("Gruppeninformation");
    group.Items << qMakePair(QStringLiteral("Name der Gruppe"), test.GroupName)
                << qMakePair(QStringLiteral("Kontaktperson"),
                             test.ContactLastName + QLatin1Char(' ') + test.ContactFirstName)
                << qMakePair(QStringLiteral("Telefon"), test.ContactPhone)
                << qMakePair(QStringLiteral("E-mail"), test.ContactEmail);

    CZelReportData::CBlock company;
    company.Caption = QStringLiteral("Unternehmensinformation");
    // Company lines have empty labels. The phone line is added only when a company phone is set.
    company.Items << qMakePair(QString(), settings.GetCompany());
    if (!settings.GetCompanyPhone().isEmpty()) {
        company.Items << qMakePair(QString(), QStringLiteral("Telefon: ") + settings.GetCompanyPhone());
    }

    CZelReportData::CBlock info;
    info.Caption = QStringLiteral("Testinformation");
    info.Items << qMakePair(QStringLiteral("Name"), test.Name)
               << qMakePair(QStringLiteral("Datum"), CDayNumber::FormatC(test.Created))
               << qMakePair(QStringLiteral("Gerät"), test.MachineName)
               << qMakePair(QStringLiteral("Hebelarm"),
                            QString::number(test.LeverArmLength) + QStringLiteral(" mm"))
               << qMakePair(QStringLiteral("Supervisor"), test.Supervisor);
    info.MemoLabel = QStringLiteral("Zusätzliche Info:");
    // The free-text additional info is split into lines by CExportFile::Lines for the memo.
    info.Memo = CExportFile::Lines(test.AdditionalInfo);
    // The blocks are appended in this order: person, group, company, test information.
    data.Blocks << person << group << company << info;
    data.PrintedOn = PrintedOn();

    // The best-results test is built once and feeds both the ratio table and the results table.
    const CAnalysisTest best = Values::BuildBestResultsTest(test);
    const CAnalysisTable ratios = CZelAnalysisTables::RatioTable(best);
    // The first caption is the row-name column.
    const int columns = std::min<int>(CZelReportData::kRatioColumns, int(ratios.Captions.size()) - 1);
    // Ratio cells are stored column by column: RatioCells[c] holds column c's cell from every row.
    // value() yields an empty string for a row that is too short.
    for (int c = 0; c < columns; ++c) {
        data.RatioColumns << ratios.Captions.value(c + 1);
        QStringList cells;
        for (const CAnalysisTable::CRow& row : ratios.Rows) {
            cells << row.Cells.value(c);
        }
        data.RatioCells << cells;
    }
    // Row captions keep the table's row order, so RatioRows[i] names the i-th cell of each column.
    for (const CAnalysisTable::CRow& row : ratios.Rows) {
        data.RatioRows << row.Caption;
    }
    data.RatioCharts = ratioCharts;

    data.ChartsCaption = QStringLiteral("Durchführungen");
    data.Charts = resultCharts;
    data.TableCaption = QStringLiteral("Durchführungen");
    data.Headings << QStringList{QStringLiteral("Bewegung")};
    data.Headings << ValueHeadings(metric);
    const CAnalysisTable results = CZelAnalysisTables::ResultsTable(test, best, metric, CZelAnalysisTables::EUse::Shown);
    for (const CAnalysisTable::CRow& row : results.Rows) {
        QStringList cells{row.Caption};
        // A full row gives the caption plus nine cells. A shorter row gives the caption, cell 0,
        // two dashes and cells 1 to 6, so a 7-cell row also becomes 10 entries and stays aligned
        // with the headings.
        if (row.Cells.size() >= 9) {
            cells << row.Cells.mid(0, 9);
        } else {
            // Without a conversion the table has no torque and no actual force.
            cells << row.Cells.value(0) << QStringLiteral("-") << QStringLiteral("-") << row.Cells.mid(1, 6);
        }
        data.Rows << cells;
    }
    // The method paragraph depends on whether the test has a conversion and on the unit system.
    data.MethodCaption = CMethodText::Title();
    data.Method = CMethodText::Paragraph(test.HasConversion(), metric);
    return data;
}

CZelReportData CZelReports::ComparisonReport(const CZelComparison& comparison, bool metric,
                                             const QString& origin, const QString& machine,
                                             const QString& movement, const QList<QImage>& charts) {
    CZelReportData data;
    data.Kind = CZelReportData::ComparisonReport;
    data.Origin = origin;
    // An empty selection or the "all" entry counts as not chosen. The subtitle prefers the
    // movement, then the machine, and otherwise falls back to the all-machines caption.
    const bool movementChosen = !movement.isEmpty() && movement != CZelComparison::AllMovements();
    const bool machineChosen = !machine.isEmpty() && machine != CZelComparison::AllMachines();
    data.Subtitle = movementChosen ? movement : (machineChosen ? machine : CZelComparison::AllMachines());
    data.Title = QStringLiteral("Vergleichsbericht");
    data.FileName = CZelSaveNames::ForComparison(comparison.Tests(), CDayNumber::Today());
    // The picture comes from the first selected entry: its movement picture when a movement is
    // chosen, otherwise its test's machine picture. With no selection, PictureFile stays empty.
    if (!comparison.Selection().empty()) {
        const CZelComparison::CEntry& first = comparison.Selection().front();
        data.PictureFile = movementChosen
                               ? CCataloguePictures::PathOf(CCataloguePictures::EKind::Movement,
                                                            comparison.PerformanceOf(first).MovementPicture)
                               : CCataloguePictures::PathOf(CCataloguePictures::EKind::Machine,
                                                            comparison.TestOf(first).MachinePicture);
    }
    data.LogoFile = LogoFile(ZelSettings().GetLogo());
    data.PrintedOn = PrintedOn();
    data.ChartsCaption = QStringLiteral("Listen");
    data.Charts = charts;

    data.TableCaption = QStringLiteral("Ergebnisse");
    // Four descriptive headings come before the nine value headings, giving thirteen columns.
    data.Headings << QStringList{QStringLiteral("#")} << QStringList{QStringLiteral("Person")}
                  << QStringList{QStringLiteral("Bewegung")} << QStringList{QStringLiteral("Datum")};
    data.Headings << ValueHeadings(metric);
    const CAnalysisTable results = comparison.ResultsTable(metric);
    const CAnalysisTable recruitment = comparison.RecruitmentTable(metric);
    // Rows of the two tables are paired by position. Each row is the caption, all result cells,
    // then the recruitment cells from index 3 on. A result row beyond the recruitment table's size
    // gets no extra cells.
    for (qsizetype i = 0; i < results.Rows.size(); ++i) {
        QStringList cells{results.Rows[i].Caption};
        cells << results.Rows[i].Cells;
        if (i < recruitment.Rows.size()) {
            // Person, movement and date are in both tables.
            cells << recruitment.Rows[i].Cells.mid(3);
        }
        data.Rows << cells;
    }
    return data;
}

// Writes straight to the given path with no dialog and no message. SetUpPage runs before Print so
// the PDF uses the A4 layout, and the result is Print's result.
bool CZelReports::SavePdf(const CZelReportData& data, const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    CZelReportPainter::SetUpPage(printer);
    return CZelReportPainter::Print(printer, data);
}

bool CZelReports::AskAndSavePdf(const CZelReportData& data) {
    QString chosen;
    {
        // The proposal lives only while the save dialog is open. It carries the documents folder
        // and, when FileName is set, that name with ".pdf"; an empty FileName proposes no name.
        const CSaveLocation::CProposal proposal(
            CZelSaveNames::DocumentsFolder(),
            data.FileName.isEmpty() ? QString() : data.FileName + QStringLiteral(".pdf"));
        chosen = UserDialogs().GetSaveFileName(QStringLiteral("Als PDF speichern"), QString(),
                                               QStringLiteral("PDF-Dateien (*.pdf)"));
    }
    // A cancelled dialog returns false without any message.
    if (chosen.isEmpty()) {
        return false;
    }
    // The ".pdf" extension is ensured with WithExtension before saving.
    const QString path = CExportFile::WithExtension(chosen, QStringLiteral(".pdf"));
    if (!SavePdf(data, path)) {
        UserDialogs().Warning(FailureText());
        return false;
    }
    UserDialogs().Information(SavedText(path));
    return true;
}

// With preview, the form gets the optional printer and the call returns true whatever the user
// does there. Otherwise the given printer is used, or a local high-resolution one when none is
// passed.
bool CZelReports::Print(QWidget* parent, const CZelReportData& data, bool preview, QPrinter* printer) {
    // Whatever goes wrong while the pages are made, the user hears of it and the window stays usable.
    try {
        if (preview) {
            TFZelReportPreviewForm form(data, parent, printer);
            form.exec();
            return true;
        }
        QPrinter own(QPrinter::HighResolution);
        QPrinter& target = printer ? *printer : own;
        // The page is set up before the dialog opens, so the dialog starts from A4 portrait with
        // the report's margins.
        CZelReportPainter::SetUpPage(target);
        QPrintDialog dialog(&target, parent);
        // Cancelling the dialog returns false with no warning. Only a failed Print or a caught
        // std::exception reaches the warning below.
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
        if (CZelReportPainter::Print(target, data)) {
            return true;
        }
    } catch (const std::exception&) {
    }
    UserDialogs().Warning(FailureText());
    return false;
}
