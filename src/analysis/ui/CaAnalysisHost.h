#pragma once

#include <functional>

class QObject;
class QPrinter;

// What the analysis and comparison windows need of the program's main controller: the main window's
// print and export commands, and opening the analysis of a stored test. The main controller
// implements it; the windows never see the main window itself.
class CaAnalysisHost {
public:
    virtual ~CaAnalysisHost() = default;

    // The main window's export command (menu item and tool button).
    virtual bool SetExportEnabled(bool enabled) = 0;
    // The main window's print and print preview commands.
    virtual bool SetPrintEnabled(bool enabled) = 0;
    // The main window's export and print commands call these (the sending control; true = preview)
    // until another window registers its own.
    virtual void SetCommandHandlers(std::function<void(QObject*)> exportHandler,
                                    std::function<void(bool)> printHandler) = 0;
    // Opens the analysis window on the stored test of that ID, found again among the person's tests
    // (a window that keeps its own copy of a test acts on the record through this).
    virtual void AnalyseTestByID(int personId, int testId) = 0;
    // The printer the main window's printer set-up configures; none lets printing make its own.
    virtual QPrinter* GetPrinter() { return nullptr; }
};
