/*
 * The modal window that shows a backup's progress while CZelBBackupCtrl runs it. Backup builds the
 * window, lets the controller do the work with it, and reports a failure. The controller drives
 * the file gauge through ShowFile and SetFileProgress and the whole gauge through SetFullRange and
 * SetFullProgress, and ends the window with Finish. Byte counts are scaled to thousandths. Until
 * Finish, the cancel button, Escape and closing only call the cancel handler, so the window stays
 * open until the controller finishes it.
 */
#include "maintenance/ui/FBackupZipForm.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "maintenance/CZelBBackupCtrl.h"
#include "platform/CaUserDialogs.h"

namespace {

// The gauges show thousandths: a QProgressBar counts in int, files count beyond 2 GiB.
constexpr int kGaugeSteps = 1000;

}  // namespace

TBackupZipForm::TBackupZipForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("BackupZipForm"));
    setWindowTitle(QStringLiteral("Erstellen der Sicherheitskopie"));
    // A custom hint set with only the title leaves out the close and other title-bar buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    auto* adding = new QGroupBox(QStringLiteral("Hinzufügen:"), this);
    auto* addingLayout = new QVBoxLayout(adding);
    AddingFileLabel = new QLabel(QStringLiteral("..."), adding);
    AddingFileLabel->setObjectName(QStringLiteral("AddingFileLabel"));
    addingLayout->addWidget(AddingFileLabel);
    AddingFileCGauge = new QProgressBar(adding);
    AddingFileCGauge->setObjectName(QStringLiteral("AddingFileCGauge"));
    AddingFileCGauge->setRange(0, kGaugeSteps);
    AddingFileCGauge->setValue(0);
    addingLayout->addWidget(AddingFileCGauge);
    layout->addWidget(adding);

    auto* full = new QGroupBox(QStringLiteral("Vollerstellung"), this);
    auto* fullLayout = new QVBoxLayout(full);
    FullSizeCGauge = new QProgressBar(full);
    FullSizeCGauge->setObjectName(QStringLiteral("FullSizeCGauge"));
    FullSizeCGauge->setRange(0, kGaugeSteps);
    FullSizeCGauge->setValue(0);
    fullLayout->addWidget(FullSizeCGauge);
    layout->addWidget(full);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    CancelButton = new QPushButton(QStringLiteral("&Abbrechen"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(CancelButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    setMinimumWidth(400);
}

bool TBackupZipForm::Backup(QWidget* parent, CaUserDialogs& dialogs, CaZelDatabase& openDatabase,
                            const QString& databasePath, const QString& backupFolder) {
    // An empty path is taken as a database that is not local; no window is built then.
    if (databasePath.isEmpty()) {
        dialogs.Message(QStringLiteral(
            "Die Datenbank ist nicht lokal...\nEine Sicherheitskopie konnte nicht erstellt werden!"));
        return false;
    }
    TBackupZipForm form(parent);
    bool ok = false;
    {
        CZelBBackupCtrl ctrl(dialogs, form, &openDatabase);
        ok = ctrl.Backup(databasePath, backupFolder);
    }
    if (!ok) {
        dialogs.Error(QStringLiteral("Eine Sicherheitskopie der Datenbank konnte nicht erstellt werden."));
    }
    return ok;
}

void TBackupZipForm::SetCancelHandler(std::function<void()> cancel) {
    m_cancel = std::move(cancel);
}

int TBackupZipForm::Scaled(qint64 done, qint64 total) {
    // A zero or negative total, as for an empty file, shows a full gauge.
    if (total <= 0) {
        return kGaugeSteps;
    }
    // done is clamped and multiplied before dividing, in 64 bits: 3 GiB of 6 GiB gives 500.
    return int(qBound<qint64>(0, done, total) * kGaugeSteps / total);
}

void TBackupZipForm::SetFullRange(qint64 total) {
    m_fullTotal = total;
    FullSizeCGauge->setValue(0);
}

void TBackupZipForm::SetFullProgress(qint64 done) {
    FullSizeCGauge->setValue(Scaled(done, m_fullTotal));
}

void TBackupZipForm::ShowFile(const QString& name, qint64 size) {
    m_fileTotal = size;
    AddingFileLabel->setText(name);
    AddingFileCGauge->setValue(0);
}

void TBackupZipForm::SetFileProgress(qint64 done) {
    AddingFileCGauge->setValue(Scaled(done, m_fileTotal));
}

bool TBackupZipForm::Run() {
    if (m_finished) {
        // Finished before the window was shown: nothing to wait for.
        return m_ok;
    }
    CancelButton->setEnabled(true);
    // exec returns when Finish calls done, with Accepted only for an ok finish.
    return exec() == QDialog::Accepted;
}

void TBackupZipForm::Finish(bool ok) {
    // m_finished makes a Run after an early Finish return at once with m_ok, and lets reject and
    // close proceed normally.
    m_finished = true;
    m_ok = ok;
    done(ok ? QDialog::Accepted : QDialog::Rejected);
}

void TBackupZipForm::CancelButtonClick() {
    // The worker stops between two blocks; the window closes when it has.
    CancelButton->setEnabled(false);
    if (m_cancel) {
        m_cancel();
    }
}

void TBackupZipForm::reject() {
    if (m_finished) {
        QDialog::reject();
        return;
    }
    // Escape while the backup runs asks for cancellation instead of closing.
    CancelButtonClick();
}

void TBackupZipForm::closeEvent(QCloseEvent* event) {
    if (m_finished) {
        QDialog::closeEvent(event);
        return;
    }
    // Closing is refused while the backup runs; it only cancels, and Finish closes the window
    // later.
    event->ignore();
    CancelButtonClick();
}
