#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class CaAnalysisHost;
class TAnalyzeForm;
class TComparisonForm;

// Where the analysis and comparison windows meet the main window's print, preview and export
// commands: the active window registers its hooks, a closing one withdraws them, and the hook bodies
// live here in one place.
class CAnalysisCommandHooks {
public:
    // Enables print and export and makes the main window's commands call the window's hooks. The
    // hooks do nothing once the window is gone.
    static void Register(CaAnalysisHost* mainCtrl, QWidget* window, std::function<void(QObject*)> exportHook,
                         std::function<void(bool)> printHook);
    // Disables print and export; the handlers are dropped when they are still this window's.
    static void Withdraw(CaAnalysisHost* mainCtrl, QWidget* window);
    // The window whose hooks the main window calls now, if any.
    static QWidget* Owner();

    static void PrintAnalysis(TAnalyzeForm& window, bool preview);
    static void ExportAnalysis(TAnalyzeForm& window);
    static void PrintComparison(TComparisonForm& window, bool preview);
    static void ExportComparison(TComparisonForm& window);
};
