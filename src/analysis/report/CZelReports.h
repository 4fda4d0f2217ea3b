#pragma once

#include <QDir>
#include <QImage>
#include <QList>
#include <QString>

#include "analysis/report/CZelReportData.h"

struct CAnalysisTest;
class CZelComparison;
class QPrinter;
class QWidget;

// The printed reports of the analysis and the comparison windows: what they show, built from the
// window's own copy of its data, and the print, preview and PDF commands. Every failure shows
// "Fehler beim Erstellen des Ausdrucks!"; nothing fails silently.
class CZelReports {
public:
    // The test report. resultCharts: the bar chart and the line chart (null when the window cannot
    // show lines); ratioCharts: the ratio bars and the ratio pie. metric is the Units setting.
    static CZelReportData AnalysisReport(const CAnalysisTest& test, bool metric,
                                         const QList<QImage>& resultCharts, const QList<QImage>& ratioCharts);
    // The comparison report of the current selection: machine and movement are the chosen filter
    // entries (the "Alle" entries for none); charts: the nine value charts in the order of the
    // value list, null for a rate chart without a point.
    static CZelReportData ComparisonReport(const CZelComparison& comparison, bool metric,
                                           const QString& origin, const QString& machine,
                                           const QString& movement, const QList<QImage>& charts);

    // Prints on the printer the user chooses, or shows the preview window (modal to parent).
    // printer: the program's printer (the one "Drucker einrichten" set up), else a new one; the
    // report sets it to A4 portrait in either case.
    static bool Print(QWidget* parent, const CZelReportData& data, bool preview, QPrinter* printer = nullptr);
    // Writes the report as a PDF file; false (without a message) when it cannot be written.
    static bool SavePdf(const CZelReportData& data, const QString& path);
    // Asks for a file name ("Als PDF speichern"; in the documents folder or the one last saved in,
    // with the report's file name proposed) and writes the PDF; says where it wrote it, or the
    // message on failure.
    static bool AskAndSavePdf(const CZelReportData& data);
    static QString SavedText(const QString& path) {
        return QStringLiteral("Der Bericht wurde gespeichert unter:\n%1").arg(QDir::toNativeSeparators(path));
    }

    // The logo of the Logo setting in Images/Logos; empty when the name is not a bare file name or
    // the file is missing.
    static QString LogoFile(const QString& logo);
    static QString FailureText() { return QStringLiteral("Fehler beim Erstellen des Ausdrucks!"); }
};
