#pragma once

#include <QString>

#include "analysis/CAnalysisTable.h"

// The export of the comparison window: its results table and its force-development table side by
// side as one table, fields separated by tabs, no tab at the end of a line.
class CComparisonExport {
public:
    // The order of the save dialog's filters.
    enum EStyle { Excel = 0, Text = 1 };

    // results: "#", "Person", "Bewegung", "Datum" and three values; recruitment: the same four and six
    // values, row for row.
    static QString Content(const CAnalysisTable& results, const CAnalysisTable& recruitment);
    static bool Write(const QString& path, const CAnalysisTable& results, const CAnalysisTable& recruitment,
                      QString& error);
    // The command: asks for the file ("Exportieren der Daten in Datei"), writes it and shows "Fehler
    // beim Exportieren!" when that fails. Returns the written file, empty when cancelled or failed.
    static QString Run(const CAnalysisTable& results, const CAnalysisTable& recruitment);
};
