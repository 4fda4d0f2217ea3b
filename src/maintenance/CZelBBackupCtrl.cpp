#include "maintenance/CZelBBackupCtrl.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>

#include "db/CSqlStatement.h"
#include "db/CaZelDatabase.h"
#include "maintenance/CaBackupProgress.h"
#include "platform/CFolders.h"
#include "platform/CaUserDialogs.h"

namespace {

const QString kCreateFailed = QStringLiteral("Fehler beim Erstellen der Sicherheitskopie!");
const QString kAddFailed = QStringLiteral("Fehler beim Hinzufügen der Datei zur zip-Datei!");
const QString kCaption = QStringLiteral("Die Sicherheitskopie der Datenbank wird erstellt");

QString SystemText(int error) {
    char buffer[256];
    return QString::fromLocal8Bit(strerror_r(error, buffer, sizeof buffer));
}

// Makes a rename in the folder last across a power failure.
void SyncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool SameFile(const QString& a, const QString& b) {
    struct stat first, second;
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// Whether the path still names the file open as fd: a file removed or replaced after it was opened
// is not the one its lock protects.
bool StillNamed(int fd, const QString& path) {
    struct stat open, named;
    return ::fstat(fd, &open) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace

CZelBBackupCtrl::CZelBBackupCtrl(CaUserDialogs& dialogs, CaBackupProgress& progress, CaZelDatabase* database)
    : m_dialogs(dialogs),
      ProgressForm(progress),
      m_database(database),
      m_now([] { return QDateTime::currentDateTime(); }) {
    m_zipper.SetProgressCallback(
        [this](const QString& name, qint64 done, qint64 total) { OnProgress(name, done, total); });
    m_zipper.SetDoneCallback([this](int status) { OnDone(status); });
    m_zipper.SetCopiedCallback([this](const QString&) { ReleaseReadLock(); });
    ProgressForm.SetCancelHandler([this] { Cancel(); });
}

CZelBBackupCtrl::~CZelBBackupCtrl() {
    ProgressForm.SetCancelHandler({});
    // A worker still running is stopped by the zipper; the lock goes before the copied file is
    // closed, and what was written is removed.
    m_zipper.Stop();
    while (m_zipper.IsRunning()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    JoinEnd();
    ReleaseReadLock();
    m_zipper.CloseArchive();
    if (!m_part.isEmpty()) {
        RemoveWorkFiles();
    }
    ReleaseWorkLock();
}

bool CZelBBackupCtrl::ReserveArchive(const QString& folder, const QDateTime& when, QString& archive,
                                     int& lockFd, QString& error) {
    lockFd = -1;
    const QString base =
        folder + QStringLiteral("/ZelDB_Backup_at_") + when.toString(QStringLiteral("yyyy_MM_dd_HH_mm_ss"));
    for (int n = 1; n < 10000; ++n) {
        const QString candidate =
            base + (n > 1 ? QStringLiteral("_%1").arg(n) : QString()) + QStringLiteral(".zip");
        if (QFileInfo::exists(candidate) || QFileInfo::exists(candidate + QStringLiteral(".copy"))) {
            continue;
        }
        const int fd = ::open(QFile::encodeName(candidate + QStringLiteral(".part")).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST) {
            continue;
        }
        if (fd < 0) {
            error =
                QStringLiteral("Die Datei „%1“ konnte nicht angelegt werden: %2")
                    .arg(QDir::toNativeSeparators(candidate + QStringLiteral(".part")), SystemText(errno));
            return false;
        }
        // Between creating and locking, another backup's clean-up may take the file for a leftover
        // and remove it; then the name is given up.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !StillNamed(fd, candidate + QStringLiteral(".part"))) {
            ::close(fd);
            continue;
        }
        archive = candidate;
        lockFd = fd;
        return true;
    }
    error = QStringLiteral("Im Ordner „%1“ ist kein Name für die Sicherheitskopie mehr frei.")
                .arg(QDir::toNativeSeparators(folder));
    return false;
}

int CZelBBackupCtrl::RemoveLeftovers(const QString& folder) {
    static const QRegularExpression workFile(QStringLiteral(
        "^(ZelDB_Backup_at_\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d(?:_\\d+)?\\.zip)\\.(?:part|copy)$"));
    QStringList archives;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = workFile.match(name);
        if (match.hasMatch() && !archives.contains(match.captured(1))) {
            archives << match.captured(1);
        }
    }
    int removed = 0;
    for (const QString& name : archives) {
        const QString archive = folder + QLatin1Char('/') + name;
        const QString part = archive + QStringLiteral(".part");
        const QString copy = archive + QStringLiteral(".copy");
        // The partial archive's lock stands for both files: its backup creates the copy only after it
        // has locked the partial archive, and removes the copy before it lets go.
        const int fd = ::open(QFile::encodeName(part).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0 && errno != ENOENT) {
            continue;
        }
        if (fd >= 0 && (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !StillNamed(fd, part))) {
            // A running backup holds it (or has just taken the name anew).
            ::close(fd);
            continue;
        }
        // Without a partial archive the copy belongs to a backup that has named its archive already:
        // it is of no use to anybody.
        removed += ::unlink(QFile::encodeName(copy).constData()) == 0 ? 1 : 0;
        if (fd >= 0) {
            removed += ::unlink(QFile::encodeName(part).constData()) == 0 ? 1 : 0;
            ::close(fd);
        }
    }
    return removed;
}

bool CZelBBackupCtrl::Backup(const QString& path, const QString& backupFolder) {
    if (m_zipper.IsRunning() || m_zipper.IsOpen()) {
        return false;
    }
    CurrentFile.clear();
    LastProgress = 0;
    m_fullDone = 0;
    m_archive.clear();
    m_part.clear();
    m_copy.clear();

    const QFileInfo source(path);
    if (!source.isFile()) {
        return Fail(
            kAddFailed,
            QStringLiteral("Die Datei „%1“ ist nicht vorhanden.").arg(QDir::toNativeSeparators(path)));
    }
    // A folder of the Windows program ("C:\Backup") names nothing here; taken as it is, it would
    // become a folder of that name in whatever the working folder is.
    QString folder;
    if (!CFolders::LocalPath(backupFolder, folder)) {
        return Fail(kCreateFailed,
                    QStringLiteral("Den Ordner „%1“ gibt es auf diesem Rechner nicht.").arg(backupFolder));
    }
    if (folder.isEmpty()) {
        return Fail(kCreateFailed, QStringLiteral("Es ist kein Ordner für Sicherheitskopien eingestellt."));
    }
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        return Fail(kCreateFailed, QStringLiteral("Der Ordner „%1“ konnte nicht angelegt werden.")
                                       .arg(QDir::toNativeSeparators(folder)));
    }
    RemoveLeftovers(QDir(folder).absolutePath());
    QString archive, error;
    if (!ReserveArchive(QDir(folder).absolutePath(), m_now(), archive, m_workLockFd, error)) {
        return Fail(kCreateFailed, error);
    }
    m_part = archive + QStringLiteral(".part");
    m_copy = archive + QStringLiteral(".copy");
    if (!m_zipper.OpenArchive(m_part)) {
        return Fail(kCreateFailed, m_zipper.GetErrorText());
    }
    if (!TakeReadLock(path, error)) {
        return Fail(kAddFailed, error);
    }
    m_sourceFd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (m_sourceFd < 0 || ::fstat(m_sourceFd, &info) != 0) {
        error = SystemText(errno);
        return Fail(kAddFailed, QStringLiteral("Die Datei „%1“ kann nicht gelesen werden: %2")
                                    .arg(QDir::toNativeSeparators(path), error));
    }
    // Read under the lock, so that the date belongs to the bytes that are copied.
    const QDateTime modified = QFileInfo(path).lastModified();
    ProgressForm.SetFullRange(2 * qint64(info.st_size));
    Zipper::Entry entry;
    entry.sourcePath = m_copy;
    entry.entryName = source.fileName();
    entry.modified = modified;
    entry.copyFrom = m_sourceFd;
    if (!m_zipper.AddFiles({entry})) {
        return Fail(kAddFailed, m_zipper.GetErrorText());
    }

    m_ended = false;
    bool ok = ProgressForm.Run();
    // The window ends only through OnEnded; should it have ended otherwise, the worker is stopped.
    if (m_zipper.IsRunning()) {
        m_zipper.Stop();
        while (m_zipper.IsRunning()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        ok = false;
    }
    JoinEnd();
    ReleaseReadLock();
    if (!m_ended) {
        m_zipper.CloseArchive();
        RemoveWorkFiles();
        return false;
    }
    // The end thread has removed the work files or given the archive its name.
    m_part.clear();
    m_copy.clear();
    ReleaseWorkLock();
    if (!ok || !m_endOk) {
        if (!m_endMessage.isEmpty()) {
            return Fail(m_endMessage, m_endReason, m_endIsError);
        }
        return false;
    }
    m_archive = archive;
    m_dialogs.ShowCaptionedMessage(
        CaUserDialogs::EIcon::Information, kCaption,
        QStringLiteral("Die Sicherheitskopie wurde erfolgreich in der Datei: erstellt\n") +
            QDir::toNativeSeparators(archive));
    return true;
}

void CZelBBackupCtrl::Cancel() {
    m_zipper.Stop();
}

bool CZelBBackupCtrl::TakeReadLock(const QString& path, QString& error) {
    sqlite3* handle = m_database ? m_database->GetHandle() : nullptr;
    // A file that is not the open database has nobody to hold it still.
    if (!handle || !SameFile(m_database->GetPath(), path)) {
        return true;
    }
    // Inside a write transaction of this connection the file may hold pages of changes that are
    // not committed yet; such a copy would not be a database.
    if (!sqlite3_get_autocommit(handle)) {
        error = QStringLiteral("Eine Änderung der Datenbank ist noch nicht abgeschlossen.");
        return false;
    }
    // A deferred transaction and one read take the shared lock: other programs may still read, but
    // none can write into the file until it is released.
    if (!CSqlStatement::ExecuteScript(handle, QStringLiteral("BEGIN"), CSqlStatement::Report::Silent)) {
        error =
            QStringLiteral("Die Datenbank kann nicht gelesen werden: %1").arg(m_database->GetErrorMessage());
        return false;
    }
    m_inTransaction = true;
    if (!CSqlStatement::Query(handle, QStringLiteral("SELECT count(*) FROM sqlite_master"), {}, {},
                              CSqlStatement::Report::Silent)) {
        error =
            QStringLiteral("Die Datenbank kann nicht gelesen werden: %1").arg(m_database->GetErrorMessage());
        return false;
    }
    return true;
}

void CZelBBackupCtrl::ReleaseReadLock() {
    if (m_inTransaction) {
        m_inTransaction = false;
        sqlite3* handle = m_database->GetHandle();
        if (handle && !sqlite3_get_autocommit(handle)) {
            CSqlStatement::ExecuteScript(handle, QStringLiteral("ROLLBACK"), CSqlStatement::Report::Silent);
        }
    }
    if (m_sourceFd >= 0) {
        ::close(m_sourceFd);
        m_sourceFd = -1;
    }
}

void CZelBBackupCtrl::OnProgress(const QString& name, qint64 done, qint64 total) {
    if (name != CurrentFile) {
        CurrentFile = name;
        ProgressForm.ShowFile(name, total);
        LastProgress = 0;
    }
    ProgressForm.SetFileProgress(done);
    m_fullDone += done - LastProgress;
    ProgressForm.SetFullProgress(m_fullDone);
    LastProgress = done;
}

void CZelBBackupCtrl::OnDone(int status) {
    // No box may keep the other programs from writing while it waits for the user.
    ReleaseReadLock();
    StartEnd(status == Zipper::StatusOk);
    if (status == Zipper::StatusOk) {
        return;
    }
    m_messageOpen = true;
    if (status == Zipper::StatusCancelled) {
        m_dialogs.ShowCaptionedMessage(
            CaUserDialogs::EIcon::Information, kCaption,
            QStringLiteral("Die Erstellung der Sicherheitskopie wurde vom Benutzer unterbrochen."));
    } else {
        QString text = QStringLiteral("Fehlernummer beim Zippen: %1").arg(status);
        if (!m_zipper.GetErrorText().isEmpty()) {
            text += QLatin1Char('\n') + m_zipper.GetErrorText();
        }
        m_dialogs.Error(text);
    }
    m_messageOpen = false;
    if (m_ended) {
        ProgressForm.Finish(false);
    }
}

void CZelBBackupCtrl::StartEnd(bool complete) {
    JoinEnd();
    m_ended = false;
    m_endOk = false;
    m_endMessage.clear();
    m_endReason.clear();
    m_endIsError = false;
    const QString part = m_part;
    const QString copy = m_copy;
    m_endThread = std::thread([this, complete, part, copy] {
        const auto removeWorkFiles = [&] {
            QFile::remove(part);
            QFile::remove(copy);
        };
        if (!complete) {
            m_zipper.CloseArchive();
            removeWorkFiles();
        } else {
            if (m_beforeSync) {
                m_beforeSync();
            }
            const QString archive = part.chopped(int(std::strlen(".part")));
            if (!m_zipper.CloseArchive()) {
                m_endMessage = QStringLiteral("Fehlernummer beim Zippen: %1").arg(m_zipper.GetStatus());
                m_endReason = m_zipper.GetErrorText();
                m_endIsError = true;
                removeWorkFiles();
            } else if (::rename(QFile::encodeName(part).constData(),
                                QFile::encodeName(archive).constData()) != 0) {
                m_endMessage = kCreateFailed;
                m_endReason = QStringLiteral("Die Datei „%1“ konnte nicht umbenannt werden: %2")
                                  .arg(QDir::toNativeSeparators(part), SystemText(errno));
                removeWorkFiles();
            } else {
                SyncFolder(QFileInfo(archive).absolutePath());
                QFile::remove(copy);
                m_endOk = true;
            }
        }
        QMetaObject::invokeMethod(
            &m_zipper, [this] { OnEnded(); }, Qt::QueuedConnection);
    });
}

void CZelBBackupCtrl::OnEnded() {
    JoinEnd();
    m_ended = true;
    if (!m_messageOpen) {
        ProgressForm.Finish(m_endOk);
    }
}

void CZelBBackupCtrl::JoinEnd() {
    if (m_endThread.joinable()) {
        m_endThread.join();
    }
}

void CZelBBackupCtrl::RemoveWorkFiles() {
    QFile::remove(m_part);
    QFile::remove(m_copy);
    m_part.clear();
    m_copy.clear();
    ReleaseWorkLock();
}

void CZelBBackupCtrl::ReleaseWorkLock() {
    if (m_workLockFd >= 0) {
        ::close(m_workLockFd);
        m_workLockFd = -1;
    }
}

bool CZelBBackupCtrl::Fail(const QString& message, const QString& reason, bool error) {
    ReleaseReadLock();
    if (m_zipper.IsOpen()) {
        m_zipper.CloseArchive();
    }
    if (!m_part.isEmpty()) {
        RemoveWorkFiles();
    }
    const QString text = reason.isEmpty() ? message : message + QLatin1Char('\n') + reason;
    if (error) {
        m_dialogs.Error(text);
    } else {
        m_dialogs.Message(text);
    }
    return false;
}
