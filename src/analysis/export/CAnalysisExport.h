#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <vector>

#include "analysis/CAnalysisTable.h"

struct CAnalysisTest;

// The export of the analysis of one test: its header, the results table, the ratio table and the
// force curves, as the analysis window shows them, for a spreadsheet or, in the statistics style,
// the results table alone.
class CAnalysisExport {
public:
    // The order of the save dialog's filters.
    enum EStyle { Excel = 0, Spss = 1, Text = 2 };

    // What is written, as plain data.
    struct CData {
        // Label captions (with their colons) and the texts shown beside them. The label
        // "Zusätzliche Info:" keeps the line breaks of its text; tabs become blanks everywhere.
        QList<QPair<QString, QString>> Header;
        CAnalysisTable Results;
        CAnalysisTable Ratios;
        // Every performance of the test in test order: its movement name and its samples (kg).
        QStringList CurveNames;
        std::vector<QVector<double>> Curves;
    };

    // The data of a test as the analysis window shows it in that unit mode.
    static CData FromTest(const CAnalysisTest& test, bool metric);
    // The file's text with line feeds.
    static QString Content(const CData& data, EStyle style);
    // False with error set when the file could not be written; the target is then as it was.
    static bool Write(const QString& path, const CData& data, EStyle style, QString& error);

    // The command: asks for the file and the style ("Exportieren der Daten in Datei"), writes it and
    // shows "Fehler beim Exportieren!" when that fails. Returns the written file, empty when
    // cancelled or failed.
    static QString Run(const CData& data);

    // A table as lines: the captions, then every row, each field followed by a tab.
    static QString TableLines(const CAnalysisTable& table);
};
