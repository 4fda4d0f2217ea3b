/*
 * Turns one test's analysis into tab-separated text and writes it through CExportFile. FromTest
 * gathers the header, the two tables and the curves into CData. Content lays that data out: the
 * header, both tables and a curve section, or the results table alone in the SPSS style. Write and
 * Run pass the text to an export file that replaces the target only after a successful commit.
 */
#include "analysis/export/CAnalysisExport.h"

#include <algorithm>

#include "analysis/CAnalysisNumbers.h"
#include "analysis/CAnalysisTest.h"
#include "analysis/CZelAnalysisTables.h"
#include "analysis/CZelAnalysisValues.h"
#include "analysis/export/CExportFile.h"
#include "platform/CaUserDialogs.h"

namespace {

// Each header label is compared with this one, and this entry alone is written as a memo of
// several lines instead of one field.
const QString kAdditionalInfo = QStringLiteral("Zusätzliche Info:");

// Every field ends with its own tab, so a line of n fields carries n tabs, the last one trailing.
QString Tabbed(const QString& text) {
    return CExportFile::Field(text) + QLatin1Char('\t');
}

}  // namespace

CAnalysisExport::CData CAnalysisExport::FromTest(const CAnalysisTest& test, bool metric) {
    CData data;
    // The results table gets both the test and its best-results version, while the ratio table
    // gets only the best version. The curves below come from the original test, one per
    // performance.
    const CAnalysisTest best = CZelAnalysisValues::BuildBestResultsTest(test);
    data.Header = CZelAnalysisTables::HeaderItems(test, metric);
    data.Results = CZelAnalysisTables::ResultsTable(test, best, metric);
    data.Ratios = CZelAnalysisTables::RatioTable(best);
    for (const CAnalysisPerformance& performance : test.Performances) {
        data.CurveNames << performance.MovementName;
        data.Curves.push_back(performance.Data);
    }
    return data;
}

QString CAnalysisExport::TableLines(const CAnalysisTable& table) {
    QString lines;
    for (const QString& caption : table.Captions) {
        lines += Tabbed(caption);
    }
    lines += QLatin1Char('\n');
    for (const CAnalysisTable::CRow& row : table.Rows) {
        lines += Tabbed(row.Caption);
        for (const QString& cell : row.Cells) {
            lines += Tabbed(cell);
        }
        lines += QLatin1Char('\n');
    }
    return lines;
}

QString CAnalysisExport::Content(const CData& data, EStyle style) {
    if (style == Spss) {
        return TableLines(data.Results);
    }
    QString text;
    for (const auto& [label, value] : data.Header) {
        if (label == kAdditionalInfo) {
            // The memo keeps its lines; within a line a tab would open a column, as in any field.
            QStringList lines = CExportFile::Lines(value).split(QLatin1Char('\n'));
            for (QString& line : lines) {
                line = CExportFile::Field(line);
            }
            QString info = lines.join(QLatin1Char('\n'));
            if (!info.endsWith(QLatin1Char('\n'))) {
                info += QLatin1Char('\n');
            }
            // The label is joined as it stands. The join puts back the break after every memo line
            // but the last, and the check above puts back the last one.
            text += label + QLatin1Char('\t') + info;
        } else {
            text +=
                CExportFile::Field(label) + QLatin1Char('\t') + CExportFile::Field(value) + QLatin1Char('\n');
        }
    }
    text += QLatin1Char('\n');
    text += TableLines(data.Results);
    text += QLatin1Char('\n');
    text += TableLines(data.Ratios);

    // Only the first curve is checked: when it is empty, the whole curve section is left out.
    if (data.Curves.empty() || data.Curves.front().isEmpty()) {
        return text;
    }
    text += QLatin1Char('\n');
    // A leading tab leaves the time column's caption empty, so each name stands above its curve's
    // column.
    text += QLatin1Char('\t');
    for (const QString& name : data.CurveNames) {
        text += Tabbed(name);
    }
    text += QLatin1Char('\n');
    // As many lines as the longest curve; a shorter curve leaves its later cells empty.
    qsizetype count = 0;
    for (const QVector<double>& curve : data.Curves) {
        count = std::max(count, curve.size());
    }
    for (qsizetype i = 0; i < count; ++i) {
        // Each line is one sample step of 20 ms later than the one before: i = 0 reads "0 ms", i =
        // 3 reads "60 ms".
        text += QString::number(i * 20) + QStringLiteral(" ms\t");
        for (const QVector<double>& curve : data.Curves) {
            if (i < curve.size()) {
                text += CAnalysisNumbers::General(curve[i]);
            }
            text += QLatin1Char('\t');
        }
        text += QLatin1Char('\n');
    }
    return text;
}

bool CAnalysisExport::Write(const QString& path, const CData& data, EStyle style, QString& error) {
    CExportFile file(path);
    if (!file.Open() || !file.Write(Content(data, style)) || !file.Commit()) {
        error = file.ErrorText();
        return false;
    }
    return true;
}

QString CAnalysisExport::Run(const CData& data) {
    int filter = Excel;
    const QString path = CExportFile::ChooseTarget(
        QStringLiteral("Exportieren der Daten in Datei"),
        {QStringLiteral("Excel-Dateien (*.xls)"), QStringLiteral("SPSS-Stil (*.xls)"),
         QStringLiteral("Txt-Dateien (*.txt)")},
        {QStringLiteral(".xls"), QStringLiteral(".xls"), QStringLiteral(".txt")}, filter);
    if (path.isEmpty()) {
        return {};
    }
    QString error;
    // The filter index is cast straight to EStyle, so the dialog's filters must be listed in the
    // order Excel, Spss, Text. ChooseTarget resets an index outside the list to 0.
    if (!Write(path, data, EStyle(filter), error)) {
        UserDialogs().Warning(QStringLiteral("Fehler beim Exportieren!"));
        return {};
    }
    return path;
}
