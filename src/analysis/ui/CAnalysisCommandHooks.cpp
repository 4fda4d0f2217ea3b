/*
 * Connects the analysis and comparison windows to the main window's print, preview and export
 * commands. Register records the window as current owner and installs handlers that each hold a
 * QPointer guard, so they do nothing once their window is destroyed. Withdraw disables the
 * commands but clears the handlers only while the withdrawing window is still the owner, so a
 * window closing after another registered leaves that one's handlers in place. The print and
 * export bodies build from the window's own data and chart copies while a CDialogOwner names the
 * window as owner of dialogs.
 */
#include "analysis/ui/CAnalysisCommandHooks.h"

#include <QComboBox>
#include <QLabel>

#include "analysis/report/CZelExportCommands.h"
#include "analysis/report/CZelReports.h"
#include "analysis/ui/CaAnalysisHost.h"
#include "analysis/ui/FAnalyzeForm.h"
#include "analysis/ui/FComparisonForm.h"
#include "platform/CDialogOwner.h"
#include "settings/CZelSettings.h"

namespace {

QPointer<QWidget>& CurrentOwner() {
    // A QPointer turns null when its widget is destroyed, so Owner returns null instead of a
    // dangling pointer.
    static QPointer<QWidget> owner;
    return owner;
}

}  // namespace

void CAnalysisCommandHooks::Register(CaAnalysisHost* mainCtrl, QWidget* window,
                                     std::function<void(QObject*)> exportHook,
                                     std::function<void(bool)> printHook) {
    // Without a host nothing is registered and the current owner stays as it was.
    if (!mainCtrl) {
        return;
    }
    CurrentOwner() = window;
    // The guard is copied into both handlers; the hooks themselves are not called once the window
    // is gone.
    const QPointer<QWidget> guard(window);
    mainCtrl->SetPrintEnabled(true);
    mainCtrl->SetExportEnabled(true);
    mainCtrl->SetCommandHandlers(
        [guard, exportHook](QObject* sender) {
            if (guard) {
                exportHook(sender);
            }
        },
        [guard, printHook](bool preview) {
            if (guard) {
                printHook(preview);
            }
        });
}

void CAnalysisCommandHooks::Withdraw(CaAnalysisHost* mainCtrl, QWidget* window) {
    if (!mainCtrl) {
        return;
    }
    mainCtrl->SetPrintEnabled(false);
    mainCtrl->SetExportEnabled(false);
    // Only the owner's withdrawal drops the handlers; a window registered later keeps its own.
    if (CurrentOwner() == window) {
        CurrentOwner() = nullptr;
        mainCtrl->SetCommandHandlers({}, {});
    }
}

QWidget* CAnalysisCommandHooks::Owner() {
    return CurrentOwner();
}

// The hook bodies: the printed reports and the exports of the windows' own copies.
// Each hook runs from the main window's menu or tool bar: its dialogs and messages name the
// analysis or comparison window as theirs, so that they open in front of it.
void CAnalysisCommandHooks::PrintAnalysis(TAnalyzeForm& window, bool preview) {
    const CDialogOwner owner(&window);
    // The report is built from the window's chart images and its test, with the units from the
    // settings.
    const QList<QImage> results = window.ResultChartCopies();
    const QList<QImage> ratios = window.RatioChartCopies();
    // The host's printer is passed when there is a host; otherwise null, and printing uses a new
    // printer.
    CZelReports::Print(&window,
                       CZelReports::AnalysisReport(window.Test(), ZelSettings().GetUnits(), results, ratios),
                       preview, window.Host() ? window.Host()->GetPrinter() : nullptr);
}

void CAnalysisCommandHooks::ExportAnalysis(TAnalyzeForm& window) {
    const CDialogOwner owner(&window);
    CZelExportCommands::ExportAnalysis(&window, window.Test());
}

void CAnalysisCommandHooks::PrintComparison(TComparisonForm& window, bool preview) {
    const CDialogOwner owner(&window);
    const QList<QImage> charts = window.ValueChartCopies();
    // The filter entries are the combo boxes' current texts and the origin is the label's text, as
    // the window shows them now.
    CZelReports::Print(
        &window,
        CZelReports::ComparisonReport(window.Comparison(), ZelSettings().GetUnits(),
                                      window.OriginLabel->text(), window.MachineComboBox->currentText(),
                                      window.MovementComboBox->currentText(), charts),
        preview, window.Host() ? window.Host()->GetPrinter() : nullptr);
}

void CAnalysisCommandHooks::ExportComparison(TComparisonForm& window) {
    const CDialogOwner owner(&window);
    CZelExportCommands::ExportComparison(&window, window.Comparison());
}
