#pragma once

#include <vector>

struct CAnalysisTest;
class CZelBDataManager;
class CZelComparison;
class CZelTest;
class QWidget;

// The export commands as the windows start them: the core writers with the hourglass while
// writing, a progress window for the long results export, and the written file opened with the
// desktop's program where the user expects to see it at once.
class CZelExportCommands {
public:
    // The export of the analysis window: asks for file and style, writes, opens the file. The
    // values are those of the window's unit mode (the Units setting).
    static void ExportAnalysis(QWidget* parent, const CAnalysisTest& test);
    // The export of the comparison window's two tables (its current selection); opens the file.
    static void ExportComparison(QWidget* parent, const CZelComparison& comparison);
    // The results export of a person or group ("Alle Ergebnisse exportieren"): the tests in the
    // order given, each loaded from the database while it is written; the file is not opened.
    static void ExportResults(QWidget* parent, CZelBDataManager& dataManager,
                              const std::vector<CZelTest*>& tests);
};
