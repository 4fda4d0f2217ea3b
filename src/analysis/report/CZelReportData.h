#pragma once

#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// What a printed report shows, as plain data: the page header, the information blocks, the ratio
// section, the chart copies and the rows of the results table. The report painter lays it out on
// A4 pages; it computes nothing.
struct CZelReportData {
    enum EKind { TestReport, ComparisonReport };
    // The ratio section prints at most this many movement columns.
    static constexpr int kRatioColumns = 8;
    // Rows below the charts on the first page of the test report; the charts shrink for rows 6 to 12.
    static constexpr int kRowsBelowCharts = 12;

    struct CBlock {
        QString Caption;
        // Label and value; a label alone (empty value) is printed as one line.
        QList<QPair<QString, QString>> Items;
        // A text of several lines under the items ("Zusätzliche Info:"), empty for none.
        QString MemoLabel;
        QString Memo;
    };

    EKind Kind = TestReport;
    // The file name "Als PDF speichern" proposes (without extension).
    QString FileName;
    // The three centred header lines: "Myodex", the machine or movement, the report's title.
    QString Subtitle;
    QString Title;
    // The comparison's origin ("Gruppe: ..."), printed under the header lines.
    QString Origin;
    // Full paths of pictures that exist, or empty.
    QString LogoFile;
    QString PictureFile;

    QList<CBlock> Blocks;
    // "Gedruckt: <date>".
    QString PrintedOn;

    // The ratio section of the test report: movement columns (already cut to kRatioColumns), the row
    // names and per column its cells; two chart copies beside it.
    QStringList RatioColumns;
    QStringList RatioRows;
    QList<QStringList> RatioCells;
    QList<QImage> RatioCharts;

    // Test report: the bar chart and the line chart (a null line chart is left out and the bar chart
    // takes the width). Comparison report: the nine value charts; a null rate chart is left out and
    // the level chart of its row moves to the left edge at full width.
    QString ChartsCaption;
    QList<QImage> Charts;

    // The table: its caption, per column its heading lines (up to three) and the rows (the first
    // cell is the row caption).
    QString TableCaption;
    QList<QStringList> Headings;
    QList<QStringList> Rows;

    // Test report: how the values were obtained, a paragraph under the table (none when empty).
    QString MethodCaption;
    QString Method;
};
