#pragma once

#include <QDialog>
#include <functional>

#include "maintenance/CaBackupProgress.h"

class CaUserDialogs;
class CaZelDatabase;
class QLabel;
class QProgressBar;
class QPushButton;

// The progress of a backup: the file in work with its gauge, the whole backup with its own, and
// "Abbrechen". Shown modally while the worker compresses.
class TBackupZipForm : public QDialog, public CaBackupProgress {
    Q_OBJECT
public:
    explicit TBackupZipForm(QWidget* parent = nullptr);

    // The backup command of the main window and of the browser: backs the open database's file up
    // into the backup folder, with the progress window and every message, including the final
    // "Eine Sicherheitskopie der Datenbank konnte nicht erstellt werden." on failure. An empty
    // databasePath (a database that is not a local file) is reported without an attempt. True
    // when the archive was written.
    static bool Backup(QWidget* parent, CaUserDialogs& dialogs, CaZelDatabase& openDatabase,
                       const QString& databasePath, const QString& backupFolder);

    void SetCancelHandler(std::function<void()> cancel) override;
    void SetFullRange(qint64 total) override;
    void SetFullProgress(qint64 done) override;
    void ShowFile(const QString& name, qint64 size) override;
    void SetFileProgress(qint64 done) override;
    bool Run() override;
    void Finish(bool ok) override;

    QLabel* AddingFileLabel = nullptr;
    QProgressBar* AddingFileCGauge = nullptr;
    QProgressBar* FullSizeCGauge = nullptr;
    QPushButton* CancelButton = nullptr;

    void CancelButtonClick();

protected:
    // Closing the window (Escape, the title bar) cancels like the button; the window stays until
    // the worker has stopped.
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    static int Scaled(qint64 done, qint64 total);

    std::function<void()> m_cancel;
    qint64 m_fullTotal = 0;
    qint64 m_fileTotal = 0;
    bool m_finished = false;
    bool m_ok = false;
};
