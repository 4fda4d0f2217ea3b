#include "analysis/ui/CAnalysisCommandHooks.h"

#include "browser/CZelMainCtrl.h"
#include "platform/CaUserDialogs.h"

namespace {

QPointer<QWidget>& CurrentOwner() {
    static QPointer<QWidget> owner;
    return owner;
}

}  // namespace

void CAnalysisCommandHooks::Register(CZelMainCtrl* mainCtrl, QWidget* window,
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

void CAnalysisCommandHooks::Withdraw(CZelMainCtrl* mainCtrl, QWidget* window) {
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

// The report and export writers take over these bodies; until then the commands say so.
void CAnalysisCommandHooks::PrintAnalysis(TAnalyzeForm&, bool) {
    UserDialogs().Message(
        QStringLiteral("Der Ausdruck der Analyse ist in dieser Version noch nicht verfügbar."));
}

void CAnalysisCommandHooks::ExportAnalysis(TAnalyzeForm&) {
    UserDialogs().Message(
        QStringLiteral("Der Export der Analyse ist in dieser Version noch nicht verfügbar."));
}

void CAnalysisCommandHooks::PrintComparison(TComparisonForm&, bool) {
    UserDialogs().Message(
        QStringLiteral("Der Ausdruck des Vergleichs ist in dieser Version noch nicht verfügbar."));
}

void CAnalysisCommandHooks::ExportComparison(TComparisonForm&) {
    UserDialogs().Message(
        QStringLiteral("Der Export des Vergleichs ist in dieser Version noch nicht verfügbar."));
}
