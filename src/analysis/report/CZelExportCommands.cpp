#include "analysis/report/CZelExportCommands.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QUrl>
#include <exception>
#include <memory>

#include "analysis/CAnalysisTest.h"
#include "analysis/CZelComparison.h"
#include "analysis/export/CAnalysisExport.h"
#include "analysis/export/CComparisonExport.h"
#include "analysis/export/CResultsExport.h"
#include "analysis/report/CZelSaveNames.h"
#include "data/CZelBDataManager.h"
#include "platform/CDayNumber.h"
#include "platform/CSaveLocation.h"
#include "platform/CaUserDialogs.h"
#include "settings/CZelSettings.h"

namespace {

// The hourglass while a file is written; the dialogs before it show their own cursor.
class CBusyCursor {
public:
    CBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CBusyCursor() { QApplication::restoreOverrideCursor(); }
    CBusyCursor(const CBusyCursor&) = delete;
    CBusyCursor& operator=(const CBusyCursor&) = delete;
};

void Open(const QString& path) {
    if (!path.isEmpty()) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
}

}  // namespace

void CZelExportCommands::ExportAnalysis(QWidget*, const CAnalysisTest& test) {
    const CSaveLocation::CProposal proposal(CZelSaveNames::DocumentsFolder(), CZelSaveNames::ForTest(test));
    try {
        const CAnalysisExport::CData data = CAnalysisExport::FromTest(test, ZelSettings().GetUnits());
        Open(CAnalysisExport::Run(data));
    } catch (const std::exception&) {
        UserDialogs().Warning(QStringLiteral("Fehler beim Exportieren!"));
    }
}

void CZelExportCommands::ExportComparison(QWidget*, const CZelComparison& comparison) {
    const CSaveLocation::CProposal proposal(
        CZelSaveNames::DocumentsFolder(),
        CZelSaveNames::ForComparison(comparison.Tests(), CDayNumber::Today()));
    try {
        const bool metric = ZelSettings().GetUnits();
        Open(CComparisonExport::Run(comparison.ResultsTable(metric), comparison.RecruitmentTable(metric)));
    } catch (const std::exception&) {
        UserDialogs().Warning(QStringLiteral("Fehler beim Exportieren!"));
    }
}

void CZelExportCommands::ExportResults(QWidget* parent, CZelBDataManager& dataManager,
                                       const std::vector<CZelTest*>& tests) {
    if (tests.empty()) {
        return;
    }
    // Made when the writing starts (after the file was chosen) and shown only when it takes a while.
    std::unique_ptr<QProgressDialog> progress;
    QElapsedTimer clock;
    const auto step = [&](int done, int total) {
        if (!progress) {
            clock.start();
            progress = std::make_unique<QProgressDialog>(QStringLiteral("Ergebnisse werden exportiert …"),
                                                         QStringLiteral("Abbrechen"), 0, total, parent);
            // Nothing else may change the database while its tests are being written.
            progress->setWindowModality(Qt::ApplicationModal);
            progress->setMinimumDuration(500);
            progress->setAutoClose(false);
            progress->setAutoReset(false);
        }
        // Every test would make the window the slowest part of the export.
        if (done == total || clock.elapsed() >= 100) {
            clock.restart();
            progress->setValue(done);
            // Until the window shows, no click may reach another window either.
            QApplication::processEvents(progress->isVisible() ? QEventLoop::AllEvents
                                                              : QEventLoop::ExcludeUserInputEvents);
        }
        return !progress->wasCanceled();
    };
    const CSaveLocation::CProposal proposal(CZelSaveNames::DocumentsFolder(),
                                            CZelSaveNames::ForResults(tests, CDayNumber::Today()));
    CBusyCursor busy;
    try {
        // The rows of all tests are read in one pass; the export says once which test failed and why.
        CResultsExport::Run(tests, dataManager.GetDatabase().GetHandle(), ZelSettings().GetUnits(),
                            ZelSettings().GetExportBestResults(), step);
    } catch (const std::exception&) {
        UserDialogs().Warning(QStringLiteral("Fehler beim Exportieren!"));
    }
}
