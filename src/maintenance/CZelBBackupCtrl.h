#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <thread>

#include "maintenance/Zipper.h"

class CaBackupProgress;
class CaUserDialogs;
class CaZelDatabase;

// One backup command: copies the database file into a new zip archive in the backup folder.
//
// The archive is consistent while other programs write to the file: the open connection holds a
// read transaction while the file's bytes are copied into a temporary file beside the archive
// (writers of other programs wait in their busy handler meanwhile, which is the copy's time, not
// the compression's), then lets go and the copy is compressed. The archive is written as
// "<name>.part" and gets its name only when it is complete and on the disk; on failure or cancel
// nothing of it stays behind. An encrypted file is copied as its bytes are.
//
// The end of a backup (syncing the archive to the disk, naming it, removing the copy; or removing
// both after a failure) takes seconds on a large file: it runs on a thread of its own while the
// progress window stays up, and the window shows the result when it is done.
//
// A backup whose program was killed cannot clean up: its "<name>.part" and "<name>.copy" stay. The
// next backup into the folder removes them. A running backup holds a lock on its "<name>.part"
// (flock: the kernel lets go of it when the process ends, however it ends, and minizip's own
// opening and closing of the file does not release it), so two programs backing up into one folder
// never remove each other's work files.
class CZelBBackupCtrl {
public:
    // database: the open connection whose file is backed up (its read lock is taken), or none.
    CZelBBackupCtrl(CaUserDialogs& dialogs, CaBackupProgress& progress, CaZelDatabase* database);
    ~CZelBBackupCtrl();
    CZelBBackupCtrl(const CZelBBackupCtrl&) = delete;
    CZelBBackupCtrl& operator=(const CZelBBackupCtrl&) = delete;

    // Backs the file up into the folder (created when missing) and says how it went, also on
    // success. False when no archive was made.
    bool Backup(const QString& path, const QString& backupFolder);
    // Asks the running backup to stop (the progress window's "Abbrechen").
    void Cancel();

    // The archive of the last successful backup.
    QString GetArchivePath() const { return m_archive; }
    Zipper& GetZipper() { return m_zipper; }
    // The clock that names the archive (the local time by default).
    void SetClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    // Runs just before the finished archive is synced to the disk, on the thread that syncs it; tests
    // hold the sync there.
    void SetBeforeSync(std::function<void()> hook) { m_beforeSync = std::move(hook); }

    // "ZelDB_Backup_at_yyyy_mm_dd_hh_nn_ss.zip" in the folder, with "_2", "_3" ... before ".zip"
    // when an earlier backup of the same second has the name. The name is taken by creating
    // "<archive>.part", so a backup running at the same time picks another; lockFd holds the lock
    // on that file, to be closed once the work files are gone. False (with the reason) when that file
    // cannot be created.
    static bool ReserveArchive(const QString& folder, const QDateTime& when, QString& archive, int& lockFd,
                               QString& error);
    // Removes the work files ("ZelDB_Backup_at_<date>[_n].zip.part" and ".zip.copy") of backups
    // into the folder that no running backup holds; nothing else. The number removed.
    static int RemoveLeftovers(const QString& folder);

private:
    bool TakeReadLock(const QString& path, QString& error);
    // Ends the read transaction and only then closes the copied file: closing a descriptor of the
    // file drops every lock the process holds on it, the engine's too.
    void ReleaseReadLock();
    void OnProgress(const QString& name, qint64 done, qint64 total);
    void OnDone(int status);
    // Starts the end of the backup on the end thread: with complete, the archive is closed, synced and
    // named and the copy removed; otherwise the work files are removed.
    void StartEnd(bool complete);
    // On the window thread, once the end thread is through.
    void OnEnded();
    // Waits for the end thread, if one ran.
    void JoinEnd();
    // Deletes the partial archive and the copy, then lets go of their lock.
    void RemoveWorkFiles();
    void ReleaseWorkLock();
    // Shows the message with its reason (plain, or in the error box), after the lock is released and
    // the work files are gone.
    bool Fail(const QString& message, const QString& reason, bool error = false);

    CaUserDialogs& m_dialogs;
    CaBackupProgress& ProgressForm;
    CaZelDatabase* m_database;
    Zipper m_zipper;
    QString CurrentFile;
    qint64 LastProgress = 0;
    qint64 m_fullDone = 0;
    std::function<QDateTime()> m_now;
    std::function<void()> m_beforeSync;
    QString m_archive;
    QString m_part;
    QString m_copy;
    int m_sourceFd = -1;
    int m_workLockFd = -1;
    bool m_inTransaction = false;
    std::thread m_endThread;
    // What the end thread found; read on the window thread after it was joined.
    bool m_ended = false;
    bool m_endOk = false;
    QString m_endMessage;
    QString m_endReason;
    bool m_endIsError = false;
    // The failure message of OnDone is still open: the window closes after it.
    bool m_messageOpen = false;
};
