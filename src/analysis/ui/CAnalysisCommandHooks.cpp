#include "analysis/ui/CAnalysisCommandHooks.h"

#include "analysis/report/CZelExportCommands.h"
#include "analysis/ui/CaAnalysisHost.h"
#include "analysis/ui/FAnalyzeForm.h"
#include "analysis/ui/FComparisonForm.h"
#include "platform/CaUserDialogs.h"

namespace {

QPointer<QWidget>& CurrentOwner() {
    static QPointer<QWidget> owner;
    return owner;
}

}  // namespace

void CAnalysisCommandHooks::Register(CaAnalysisHost* mainCtrl, QWidget* window,
                                     std::function<void(QObject*)> exportHook,
                                     std::function<void(bool)> printHook) {
    if (!mainCtrl) {
        return;
    }
    CurrentOwner() = window;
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
    if (CurrentOwner() == window) {
        CurrentOwner() = nullptr;
        mainCtrl->SetCommandHandlers({}, {});
    }
}

QWidget* CAnalysisCommandHooks::Owner() {
    return CurrentOwner();
}

// The printed reports take over these bodies; until then the commands say so.
void CAnalysisCommandHooks::PrintAnalysis(TAnalyzeForm&, bool) {
    UserDialogs().Message(
        QStringLiteral("Der Ausdruck der Analyse ist in dieser Version noch nicht verfügbar."));
}

void CAnalysisCommandHooks::ExportAnalysis(TAnalyzeForm& window) {
    CZelExportCommands::ExportAnalysis(&window, window.Test());
}

void CAnalysisCommandHooks::PrintComparison(TComparisonForm&, bool) {
    UserDialogs().Message(
        QStringLiteral("Der Ausdruck des Vergleichs ist in dieser Version noch nicht verfügbar."));
}

void CAnalysisCommandHooks::ExportComparison(TComparisonForm& window) {
    CZelExportCommands::ExportComparison(&window, window.Comparison());
}
