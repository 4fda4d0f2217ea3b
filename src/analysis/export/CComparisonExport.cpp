/*
 * Joins the comparison's results table and its force-development table row by row into one
 * tab-separated table, then writes it through CExportFile. The four leading columns that both
 * tables share appear only once. Write and Run use the same open, write, commit chain as the
 * single-test export.
 */
#include "analysis/export/CComparisonExport.h"

#include <QStringList>

#include "analysis/export/CExportFile.h"
#include "platform/CaUserDialogs.h"

namespace {

// The columns of the force-development table that the results table does not have already.
constexpr int kSharedColumns = 4;

// Unlike CAnalysisExport::TableLines, the fields are joined, so no tab trails the last one.
QString Line(const QStringList& fields) {
    QStringList clean;
    for (const QString& field : fields) {
        clean << CExportFile::Field(field);
    }
    return clean.join(QLatin1Char('\t')) + QLatin1Char('\n');
}

}  // namespace

QString CComparisonExport::Content(const CAnalysisTable& results, const CAnalysisTable& recruitment) {
    // For example, 7 result captions plus 10 recruitment captions, less the first four, give 13
    // columns.
    QString text = Line(results.Captions + recruitment.Captions.mid(kSharedColumns));
    for (qsizetype i = 0; i < results.Rows.size(); ++i) {
        const CAnalysisTable::CRow& row = results.Rows.at(i);
        QStringList fields = QStringList{row.Caption} + row.Cells;
        // A result row without a matching recruitment row keeps only its own cells, and
        // recruitment rows beyond the last result row are not written.
        if (i < recruitment.Rows.size()) {
            // The row caption is the first shared column, so the cells lose one column less.
            fields += recruitment.Rows.at(i).Cells.mid(kSharedColumns - 1);
        }
        text += Line(fields);
    }
    return text;
}

bool CComparisonExport::Write(const QString& path, const CAnalysisTable& results,
                              const CAnalysisTable& recruitment, QString& error) {
    CExportFile file(path);
    if (!file.Open() || !file.Write(Content(results, recruitment)) || !file.Commit()) {
        error = file.ErrorText();
        return false;
    }
    return true;
}

QString CComparisonExport::Run(const CAnalysisTable& results, const CAnalysisTable& recruitment) {
    int filter = Excel;
    const QString path = CExportFile::ChooseTarget(
        QStringLiteral("Exportieren der Daten in Datei"),
        {QStringLiteral("Excel-Dateien (*.xls)"), QStringLiteral("Txt-Dateien (*.txt)")},
        {QStringLiteral(".xls"), QStringLiteral(".txt")}, filter);
    if (path.isEmpty()) {
        return {};
    }
    QString error;
    if (!Write(path, results, recruitment, error)) {
        UserDialogs().Warning(QStringLiteral("Fehler beim Exportieren!"));
        return {};
    }
    return path;
}
