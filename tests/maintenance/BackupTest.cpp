#include <fcntl.h>
#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "db/CSqlStatement.h"
#include "db/CZelDatabase_SQLite.h"
#include "maintenance/CZelBBackupCtrl.h"
#include "maintenance/CaBackupProgress.h"
#include "maintenance/Zipper.h"
#include "maintenance/ui/FBackupZipForm.h"
#include "maintenance/ui/FZelSelectDirectoryForm.h"
#include "support/CModalScript.h"
#include "support/CScriptedUserDialogs.h"
#include "support/CTempFolder.h"
#include "support/StartLine.h"

// Texts in failure output as text, not as their bytes.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QByteArray kKey = QByteArrayLiteral("Sicherung");
const QString kCreateFailed = QStringLiteral("Fehler beim Erstellen der Sicherheitskopie!");
const QString kAddFailed = QStringLiteral("Fehler beim Hinzufügen der Datei zur zip-Datei!");
const QString kCancelled =
    QStringLiteral("Die Erstellung der Sicherheitskopie wurde vom Benutzer unterbrochen.");
const QString kDone = QStringLiteral("Die Sicherheitskopie wurde erfolgreich in der Datei: erstellt\n");
const QString kCaption = QStringLiteral("Die Sicherheitskopie der Datenbank wird erstellt");

// The progress window without a window: runs its own event loop until the backup finishes it, and
// can press "Abbrechen" once the progress has reached a point.
class CFakeProgress final : public CaBackupProgress {
public:
    void SetCancelHandler(std::function<void()> cancel) override { m_cancel = std::move(cancel); }
    void SetFullRange(qint64 total) override { fullTotal = total; }
    void SetFullProgress(qint64 done) override {
        EXPECT_GE(done, fullDone) << "the whole backup's gauge went back";
        fullDone = done;
        if (cancelFrom && done >= *cancelFrom && m_cancel) {
            cancelFrom.reset();
            m_cancel();
        }
    }
    void ShowFile(const QString& name, qint64 size) override {
        files << name;
        fileTotal = size;
    }
    void SetFileProgress(qint64 done) override { fileDone = done; }
    bool Run() override {
        ++runs;
        if (!m_finished) {
            m_loop.exec();
        }
        return m_ok;
    }
    void Finish(bool ok) override {
        m_finished = true;
        m_ok = ok;
        m_loop.quit();
    }

    std::optional<qint64> cancelFrom;
    QStringList files;
    qint64 fullTotal = -1, fullDone = 0, fileTotal = -1, fileDone = 0;
    int runs = 0;

private:
    std::function<void()> m_cancel;
    QEventLoop m_loop;
    bool m_finished = false;
    bool m_ok = false;
};

// A database with a table of rows holding blobs: random ones do not compress, so the worker has
// something to do for a while.
std::unique_ptr<CZelDatabase_SQLite> MakeDatabase(const QString& path, const QByteArray& key, int rows,
                                                  int blobBytes) {
    auto db = std::make_unique<CZelDatabase_SQLite>(QStringLiteral("Zel Database v.3.0"));
    if (!key.isEmpty()) {
        db->SetKey(key);
    }
    EXPECT_TRUE(db->Open(path));
    EXPECT_TRUE(CSqlStatement::ExecuteScript(
        db->GetHandle(),
        QStringLiteral("CREATE TABLE Samples (ID integer primary key, Data blob);"
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                       "WHERE i < %1) INSERT INTO Samples (Data) SELECT randomblob(%2) FROM n;")
            .arg(rows)
            .arg(blobBytes)));
    return db;
}

struct ZipEntry {
    QString name;
    int method = -1;
    tm_unz date{};
    QByteArray bytes;
    bool crcOk = false;
};

// Every entry of the archive, read back with minizip's reader; nullopt when it does not open.
std::optional<std::vector<ZipEntry>> ReadZip(const QString& path) {
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip) {
        return std::nullopt;
    }
    std::vector<ZipEntry> entries;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        char name[512];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(zip) != UNZ_OK) {
            unzClose(zip);
            return std::nullopt;
        }
        ZipEntry entry;
        entry.name = QString::fromUtf8(name);
        entry.method = int(info.compression_method);
        entry.date = info.tmu_date;
        char buffer[65536];
        int got = 0;
        while ((got = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) {
            entry.bytes.append(buffer, got);
        }
        entry.crcOk = got == 0 && unzCloseCurrentFile(zip) == UNZ_OK;
        entries.push_back(entry);
    }
    unzClose(zip);
    return entries;
}

QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Whether another program could write into the file right now, without waiting.
bool OthersCanWrite(const QString& path, const QByteArray& key) {
    CZelDatabase_SQLite other(QStringLiteral("Other"));
    if (!key.isEmpty()) {
        other.SetKey(key);
    }
    if (!other.Open(path)) {
        return false;
    }
    sqlite3_busy_timeout(other.GetHandle(), 0);
    return CSqlStatement::ExecuteScript(other.GetHandle(),
                                        QStringLiteral("BEGIN IMMEDIATE; INSERT INTO Samples (Data) VALUES "
                                                       "(x'00'); COMMIT;"),
                                        CSqlStatement::Report::Silent);
}

QString IntegrityOf(const QString& path, const QByteArray& key, int& rows) {
    CZelDatabase_SQLite db(QStringLiteral("Restored"));
    if (!key.isEmpty()) {
        db.SetKey(key);
    }
    QString result = QStringLiteral("does not open");
    if (db.Open(path)) {
        CSqlStatement::Query(db.GetHandle(), QStringLiteral("PRAGMA integrity_check"), {},
                             [&](CSqlStatement& row) { result = row.ColumnText(0); });
        CSqlStatement::Query(db.GetHandle(), QStringLiteral("SELECT count(*) FROM Samples"), {},
                             [&](CSqlStatement& row) { rows = row.ColumnInt(0); });
    }
    return result;
}

bool HaveUnzip() {
    return !QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty();
}

QString RunUnzip(const QStringList& arguments, int& exitCode) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), arguments);
    unzip.waitForFinished(60000);
    exitCode = unzip.exitCode();
    return QString::fromLocal8Bit(unzip.readAllStandardOutput());
}

}  // namespace

// The archive holds exactly the database file, under its bare name, deflated, dated with the file's
// modification time and byte for byte as it is on the disk (an encrypted file stays encrypted).
// Nothing else stays in the folder, and the connection's read lock is gone afterwards.
TEST(BackupArchive, HoldsTheFileAsItIsUnderItsBareName) {
    struct Case {
        const char* label;
        QByteArray key;
        int rows;  // -1: an empty file that is not the open database
    };
    const Case cases[] = {
        {"encrypted database", kKey, 400},
        {"plain database", QByteArray(), 50},
        {"empty file", QByteArray(), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CScriptedUserDialogs dialogs;
        CTempFolder work;
        const QString path = work.File("daten/zel.s3db");
        QDir().mkpath(work.File("daten"));
        std::unique_ptr<CZelDatabase_SQLite> db;
        if (c.rows >= 0) {
            db = MakeDatabase(path, c.key, c.rows, 2000);
        } else {
            QFile empty(path);
            ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        }
        const QByteArray original = CTempFolder::Read(path);
        const QDateTime modified = QFileInfo(path).lastModified();
        // The backup folder does not exist yet.
        const QString folder = work.File("Sicherung/neu");

        CFakeProgress progress;
        bool ok = false;
        QString archive;
        {
            CZelBBackupCtrl ctrl(dialogs, progress, db.get());
            ok = ctrl.Backup(path, folder);
            archive = ctrl.GetArchivePath();
        }
        ASSERT_TRUE(ok) << dialogs.Texts("message").join(" | ").toStdString();
        EXPECT_EQ(dialogs.Texts("message"), QStringList{kDone + QDir::toNativeSeparators(archive)});
        EXPECT_EQ(dialogs.IconOf(kDone), CaUserDialogs::EIcon::Information);
        const QStringList left = FilesIn(folder);
        ASSERT_EQ(left.size(), 1) << left.join(", ").toStdString();
        EXPECT_TRUE(QRegularExpression(
                        QStringLiteral("^ZelDB_Backup_at_\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d\\.zip$"))
                        .match(left.front())
                        .hasMatch())
            << left.front().toStdString();
        EXPECT_EQ(QFileInfo(archive).fileName(), left.front());

        const auto entries = ReadZip(archive);
        ASSERT_TRUE(entries.has_value());
        ASSERT_EQ(entries->size(), 1u);
        const ZipEntry& entry = entries->front();
        EXPECT_EQ(entry.name, QStringLiteral("zel.s3db"));
        EXPECT_EQ(entry.method, 8);
        EXPECT_TRUE(entry.crcOk);
        EXPECT_TRUE(entry.bytes == original) << "the entry differs from the file";
        const QDateTime local = modified.toLocalTime();
        EXPECT_EQ(int(entry.date.tm_year), local.date().year());
        EXPECT_EQ(int(entry.date.tm_mon), local.date().month() - 1);
        EXPECT_EQ(int(entry.date.tm_mday), local.date().day());
        EXPECT_EQ(int(entry.date.tm_hour), local.time().hour());
        EXPECT_EQ(int(entry.date.tm_min), local.time().minute());
        EXPECT_EQ(int(entry.date.tm_sec) / 2, local.time().second() / 2);

        // The gauges end full: the copy and the compression each count the file once.
        EXPECT_EQ(progress.fullTotal, 2 * original.size());
        EXPECT_EQ(progress.files, QStringList{QStringLiteral("zel.s3db")});
        EXPECT_EQ(progress.fullDone, progress.fullTotal);
        if (db) {
            EXPECT_NE(sqlite3_get_autocommit(db->GetHandle()), 0) << "the read transaction is still open";
            EXPECT_TRUE(OthersCanWrite(path, c.key));
        }
        if (HaveUnzip()) {
            int exitCode = -1;
            const QString listing = RunUnzip({QStringLiteral("-l"), archive}, exitCode);
            EXPECT_EQ(exitCode, 0);
            EXPECT_TRUE(listing.contains(QStringLiteral(" zel.s3db\n"))) << listing.toStdString();
            EXPECT_TRUE(listing.contains(QStringLiteral("1 file"))) << listing.toStdString();
            RunUnzip({QStringLiteral("-tq"), archive}, exitCode);
            EXPECT_EQ(exitCode, 0);
        }
    }
}

// Another station keeps writing transactions that touch many pages while the file is backed up
// several times: every archive restores into a database that passes the integrity check, and the
// other station's writes all succeed (they wait while the file is copied).
TEST(BackupArchive, ConsistentWhileAnotherProgramInserts) {
    CScriptedUserDialogs dialogs;
    CTempFolder work;
    const QString path = work.File("zel.s3db");
    auto db = MakeDatabase(path, kKey, 4000, 3000);
    int initialRows = 0;
    CSqlStatement::Query(db->GetHandle(), QStringLiteral("SELECT count(*) FROM Samples"), {},
                         [&](CSqlStatement& row) { initialRows = row.ColumnInt(0); });

    QProcess other;
    other.start(QStringLiteral(MYODEX_BACKUP_INSERT_HELPER), {path, QString::fromLatin1(kKey), work.Path()});
    ASSERT_TRUE(other.waitForStarted(10000));
    StartTogether(work.Path(), 1);
    QThread::msleep(100);

    const QString folder = work.File("Sicherung");
    QStringList archives;
    for (int i = 0; i < 6; ++i) {
        CFakeProgress progress;
        CZelBBackupCtrl ctrl(dialogs, progress, db.get());
        ASSERT_TRUE(ctrl.Backup(path, folder)) << dialogs.Texts("message").join(" | ").toStdString();
        archives << ctrl.GetArchivePath();
    }
    QFile stop(work.File("stop"));
    ASSERT_TRUE(stop.open(QIODevice::WriteOnly));
    stop.close();
    ASSERT_TRUE(other.waitForFinished(120000));
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    EXPECT_GT(other.readAllStandardOutput().trimmed().toInt(), 0) << "the other program wrote nothing";

    EXPECT_EQ(FilesIn(folder).size(), archives.size());
    for (const QString& archive : archives) {
        SCOPED_TRACE(archive.toStdString());
        const auto entries = ReadZip(archive);
        ASSERT_TRUE(entries.has_value());
        ASSERT_EQ(entries->size(), 1u);
        const QString restored =
            work.Write(QStringLiteral("restored/") + QFileInfo(archive).fileName() + QStringLiteral(".s3db"),
                       entries->front().bytes);
        int rows = 0;
        EXPECT_EQ(IntegrityOf(restored, kKey, rows).toStdString(), "ok");
        EXPECT_GE(rows, initialRows);
    }
}

// Backups in the same second do not overwrite each other: the name takes "_2", "_3" ..., also past a
// backup that is still being written (its ".part").
TEST(BackupArchive, BackupsInOneSecondKeepEveryArchive) {
    CScriptedUserDialogs dialogs;
    CTempFolder work;
    const QString path = work.File("zel.s3db");
    auto db = MakeDatabase(path, QByteArray(), 20, 100);
    const QString folder = work.File("Sicherung");
    QDir().mkpath(folder);
    const QDateTime second(QDate(2026, 3, 4), QTime(5, 6, 7));
    const QString base = QStringLiteral("ZelDB_Backup_at_2026_03_04_05_06_07");
    // Someone else's backup of that second is still being written: it holds its partial archive.
    const QString othersPart =
        work.Write(QStringLiteral("Sicherung/") + base + QStringLiteral("_2.zip.part"), "partial");
    const int othersLock = ::open(QFile::encodeName(othersPart).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(othersLock, 0);
    ASSERT_EQ(::flock(othersLock, LOCK_EX | LOCK_NB), 0);

    QStringList archives;
    for (int i = 0; i < 3; ++i) {
        CFakeProgress progress;
        CZelBBackupCtrl ctrl(dialogs, progress, db.get());
        ctrl.SetClock([second] { return second; });
        ASSERT_TRUE(ctrl.Backup(path, folder));
        archives << QFileInfo(ctrl.GetArchivePath()).fileName();
    }
    EXPECT_EQ(archives, (QStringList{base + QStringLiteral(".zip"), base + QStringLiteral("_3.zip"),
                                     base + QStringLiteral("_4.zip")}));
    for (const QString& archive : archives) {
        const auto entries = ReadZip(folder + QLatin1Char('/') + archive);
        ASSERT_TRUE(entries.has_value());
        EXPECT_EQ(entries->size(), 1u);
    }
    EXPECT_EQ(CTempFolder::Read(othersPart), "partial");
    ::close(othersLock);
}

// A backup killed on its way leaves its partial archive and its copy of the database behind; the
// next backup removes such leftovers, but neither the work files of a backup still running in
// another program nor anything else in the folder.
TEST(BackupArchive, TheNextBackupRemovesWhatAKilledOneLeft) {
    CScriptedUserDialogs dialogs;
    CTempFolder work;
    const QString path = work.File("daten/zel.s3db");
    QDir().mkpath(work.File("daten"));
    auto db = MakeDatabase(path, QByteArray(), 200, 2000);
    const QString folder = work.File("Sicherung");
    QDir().mkpath(folder);
    // Left by earlier backups: one killed before it was complete, one between naming its archive and
    // removing its copy.
    const QStringList leftovers = {QStringLiteral("ZelDB_Backup_at_2025_01_02_03_04_06_2.zip.part"),
                                   QStringLiteral("ZelDB_Backup_at_2025_01_02_03_04_05.zip.copy")};
    // Files of the user's that only look like those.
    const QStringList others = {QStringLiteral("ZelDB_Backup_at_2025_01_02_03_04_05.zip"),
                                QStringLiteral("Notizen.zip.part"),
                                QStringLiteral("ZelDB_Backup_at_gestern.zip.copy"),
                                QStringLiteral("zel.s3db.copy"),
                                QStringLiteral("ZelDB_Backup_at_2025_01_02_03_04_07.zip.part.alt"),
                                QStringLiteral("alt_ZelDB_Backup_at_2025_01_02_03_04_08.zip.part")};
    for (const QString& name : leftovers + others) {
        work.Write(QStringLiteral("Sicherung/") + name, "x");
    }
    QStringList archives;
    auto backUp = [&] {
        CFakeProgress progress;
        CZelBBackupCtrl ctrl(dialogs, progress, db.get());
        EXPECT_TRUE(ctrl.Backup(path, folder)) << dialogs.Texts("message").join(" | ").toStdString();
        archives << QFileInfo(ctrl.GetArchivePath()).fileName();
    };
    auto sorted = [](QStringList names) {
        names.sort();
        return names;
    };

    // Another program's backup stands still with its work files.
    QProcess other;
    other.start(QStringLiteral(MYODEX_BACKUP_STALL_HELPER), {path, folder});
    ASSERT_TRUE(other.waitForStarted(10000));
    for (int waited = 0; !QFile::exists(work.File("daten/started")) && waited < 30000; waited += 10) {
        ASSERT_NE(other.state(), QProcess::NotRunning) << other.readAllStandardError().toStdString();
        QThread::msleep(10);
    }
    ASSERT_TRUE(QFile::exists(work.File("daten/started")));
    QStringList running;
    for (const QString& name : FilesIn(folder)) {
        if (!leftovers.contains(name) && !others.contains(name)) {
            running << name;
        }
    }
    ASSERT_EQ(running.size(), 2) << running.join(", ").toStdString();
    EXPECT_TRUE(running[0].endsWith(QStringLiteral(".zip.copy")) &&
                running[1].endsWith(QStringLiteral(".zip.part")))
        << running.join(", ").toStdString();

    backUp();
    EXPECT_EQ(FilesIn(folder), sorted(others + running + archives));

    // Killed: its files are leftovers now.
    other.kill();
    ASSERT_TRUE(other.waitForFinished(10000));
    backUp();
    EXPECT_EQ(FilesIn(folder), sorted(others + archives));
    for (const QString& archive : archives) {
        const auto entries = ReadZip(folder + QLatin1Char('/') + archive);
        ASSERT_TRUE(entries.has_value());
        EXPECT_EQ(entries->size(), 1u);
    }
}

// A backup that is cancelled or fails leaves no file in the backup folder, says why, and lets go of
// the database: another program can write at once.
TEST(BackupArchive, CancelOrFailureLeavesNoFile) {
    enum class Fault {
        CancelEarly,
        CancelWhileCompressing,
        FileSizeLimit,
        FolderUnderAFile,
        WindowsFolder,
        NoDatabase,
        OpenWrite
    };
    struct Case {
        const char* label;
        Fault fault;
        QString message;  // the start of the text shown
        CaUserDialogs::EIcon icon;
    };
    const Case cases[] = {
        {"cancelled at the first progress", Fault::CancelEarly, kCancelled,
         CaUserDialogs::EIcon::Information},
        {"cancelled while compressing", Fault::CancelWhileCompressing, kCancelled,
         CaUserDialogs::EIcon::Information},
        {"the disk refuses the bytes", Fault::FileSizeLimit, QStringLiteral("Fehlernummer beim Zippen: 7\n"),
         CaUserDialogs::EIcon::Error},
        {"folder cannot be created", Fault::FolderUnderAFile, kCreateFailed, CaUserDialogs::EIcon::None},
        {"folder of the Windows program", Fault::WindowsFolder, kCreateFailed, CaUserDialogs::EIcon::None},
        {"database file missing", Fault::NoDatabase, kAddFailed, CaUserDialogs::EIcon::None},
        {"a change not yet committed", Fault::OpenWrite, kAddFailed, CaUserDialogs::EIcon::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CScriptedUserDialogs dialogs;
        CTempFolder work;
        const QString path = work.File("zel.s3db");
        // Random blobs do not compress: the worker runs long enough to be cancelled.
        auto db = MakeDatabase(path, kKey, 6000, 4000);
        QString folder = work.File("Sicherung");
        QString backedUp = path;
        QString previousFolder;
        CFakeProgress progress;
        switch (c.fault) {
            case Fault::CancelEarly:
                progress.cancelFrom = 0;
                break;
            case Fault::CancelWhileCompressing:
                progress.cancelFrom = QFileInfo(path).size() + 1;
                break;
            case Fault::FolderUnderAFile:
                work.Write(QStringLiteral("Datei"), "x");
                folder = work.File("Datei/Sicherung");
                break;
            case Fault::WindowsFolder:
                // Nothing may appear in the working folder under that name either.
                previousFolder = QDir::currentPath();
                QDir::setCurrent(work.Path());
                folder = QStringLiteral("C:\\Backup");
                break;
            case Fault::NoDatabase:
                backedUp = work.File("fehlt.s3db");
                break;
            case Fault::OpenWrite:
                ASSERT_TRUE(CSqlStatement::ExecuteScript(
                    db->GetHandle(), QStringLiteral("BEGIN IMMEDIATE; DELETE FROM Samples;")));
                break;
            case Fault::FileSizeLimit:
                break;
        }
        if (c.fault != Fault::WindowsFolder) {
            QDir().mkpath(folder);
        }
        const QStringList before = FilesIn(folder);

        rlimit saved{};
        if (c.fault == Fault::FileSizeLimit) {
            // Writing past the limit fails with EFBIG instead of ending the process.
            std::signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &saved);
            rlimit limit = saved;
            limit.rlim_cur = rlim_t(QFileInfo(path).size() / 2);
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        bool ok = true;
        {
            CZelBBackupCtrl ctrl(dialogs, progress, db.get());
            ok = ctrl.Backup(backedUp, folder);
        }
        if (c.fault == Fault::FileSizeLimit) {
            setrlimit(RLIMIT_FSIZE, &saved);
        }

        EXPECT_FALSE(ok);
        EXPECT_EQ(FilesIn(folder), before);
        if (c.fault == Fault::WindowsFolder) {
            EXPECT_TRUE(
                QDir(work.Path()).entryList({QStringLiteral("*Backup*")}, QDir::AllEntries).isEmpty());
            QDir::setCurrent(previousFolder);
        }
        const QStringList shown = dialogs.Texts("message") + dialogs.Texts("error");
        ASSERT_EQ(shown.size(), 1) << shown.join(" | ").toStdString();
        EXPECT_TRUE(shown.front().startsWith(c.message)) << shown.front().toStdString();
        EXPECT_EQ(dialogs.IconOf(shown.front()), c.icon);
        if (c.fault == Fault::OpenWrite) {
            // The program's own change stays in its hands.
            EXPECT_EQ(sqlite3_get_autocommit(db->GetHandle()), 0);
            CSqlStatement::ExecuteScript(db->GetHandle(), QStringLiteral("ROLLBACK"));
        }
        EXPECT_NE(sqlite3_get_autocommit(db->GetHandle()), 0);
        EXPECT_TRUE(OthersCanWrite(path, kKey));
    }
}

// Files from 4 GiB on need zip64 headers. With the limit lowered, a small file gets them: its local
// header carries the zip64 extra field, and the archive reads back (minizip, and unzip if present).
// The end of a backup (syncing the archive, naming it, removing the copy) takes seconds on a large
// file; the window must keep drawing meanwhile. The sync is held on its thread until the window
// thread has run its timer a few times; the progress window stays up until the end, and the
// message comes after it.
TEST(BackupArchive, TheWindowThreadRunsWhileTheArchiveIsSynced) {
    CScriptedUserDialogs dialogs;
    CTempFolder work;
    const QString path = work.File("zel.s3db");
    auto db = MakeDatabase(path, QByteArray(), 50, 2000);
    const QString folder = work.File("Sicherung");

    CFakeProgress progress;
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::atomic<bool> onWindowThread{false};
    int ticksWhileHeld = 0;
    int messagesWhileHeld = -1;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (held && !release) {
            messagesWhileHeld = int(dialogs.Texts("message").size());
            if (++ticksWhileHeld >= 5) {
                release = true;
            }
        }
    });
    ticker.start();
    bool ok = false;
    QString archive;
    {
        CZelBBackupCtrl ctrl(dialogs, progress, db.get());
        ctrl.SetBeforeSync([&] {
            if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
                // Holding here would freeze the test itself: that is the fault.
                onWindowThread = true;
                return;
            }
            held = true;
            QElapsedTimer waited;
            waited.start();
            while (!release && waited.elapsed() < 10000) {
                QThread::msleep(1);
            }
        });
        ok = ctrl.Backup(path, folder);
        archive = ctrl.GetArchivePath();
    }
    ticker.stop();
    EXPECT_FALSE(onWindowThread) << "the archive was synced on the window thread";
    EXPECT_GE(ticksWhileHeld, 5);
    EXPECT_EQ(messagesWhileHeld, 0) << "the message came before the archive was on the disk";
    ASSERT_TRUE(ok) << dialogs.Texts("message").join(" | ").toStdString();
    EXPECT_EQ(dialogs.Texts("message"), QStringList{kDone + QDir::toNativeSeparators(archive)});
    EXPECT_EQ(FilesIn(folder), QStringList{QFileInfo(archive).fileName()});
    const auto entries = ReadZip(archive);
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_TRUE(entries->front().bytes == CTempFolder::Read(path));
}

TEST(BackupArchive, LargeEntriesUseZip64) {
    CTempFolder work;
    QByteArray data;
    for (int i = 0; i < 100000; ++i) {
        data.append(char(i * 7 % 251));
    }
    const QString source = work.Write(QStringLiteral("zel.s3db"), data);
    for (const bool zip64 : {false, true}) {
        SCOPED_TRACE(zip64 ? "zip64" : "classic");
        const QString archive = work.File(zip64 ? "gross.zip" : "klein.zip");
        Zipper zipper;
        zipper.SetZip64From(zip64 ? 0 : Zipper::kZip64From);
        int status = -1;
        QEventLoop loop;
        zipper.SetDoneCallback([&](int s) {
            status = s;
            loop.quit();
        });
        ASSERT_TRUE(zipper.OpenArchive(archive));
        Zipper::Entry entry;
        entry.sourcePath = source;
        entry.entryName = QStringLiteral("zel.s3db");
        entry.modified = QFileInfo(source).lastModified();
        ASSERT_TRUE(zipper.AddFiles({entry}));
        EXPECT_FALSE(zipper.CloseArchive()) << "closing must wait for the worker";
        loop.exec();
        ASSERT_EQ(status, 0) << zipper.GetErrorText().toStdString();
        ASSERT_TRUE(zipper.CloseArchive());

        const QByteArray bytes = CTempFolder::Read(archive);
        ASSERT_GT(bytes.size(), 30);
        const int nameLength = uchar(bytes[26]) | (uchar(bytes[27]) << 8);
        const int extraLength = uchar(bytes[28]) | (uchar(bytes[29]) << 8);
        const bool zip64Extra =
            extraLength >= 4 && bytes[30 + nameLength] == 1 && bytes[31 + nameLength] == 0;
        EXPECT_EQ(zip64Extra, zip64);
        const auto entries = ReadZip(archive);
        ASSERT_TRUE(entries.has_value());
        ASSERT_EQ(entries->size(), 1u);
        EXPECT_TRUE(entries->front().crcOk);
        EXPECT_TRUE(entries->front().bytes == data);
        if (HaveUnzip()) {
            int exitCode = -1;
            RunUnzip({QStringLiteral("-tq"), archive}, exitCode);
            EXPECT_EQ(exitCode, 0);
        }
    }
}

// The command of the main window and the browser: a database that is not a local file is reported
// without an attempt; a failure gets the command's own message after the backup's; "Abbrechen" in
// the progress window stops the backup and leaves nothing behind.
TEST(BackupCommand, ReportsAndCancelsThroughItsWindow) {
    struct Case {
        const char* label;
        bool localFile;
        bool folderUnderAFile;
        bool pressCancel;
        bool expected;
        QStringList messages;
        QStringList errors;
        QStringList captions;  // of the messages; empty: the application title
    };
    const QString notLocal = QStringLiteral(
        "Die Datenbank ist nicht lokal...\nEine Sicherheitskopie konnte nicht erstellt werden!");
    const QString failed =
        QStringLiteral("Eine Sicherheitskopie der Datenbank konnte nicht erstellt werden.");
    const Case cases[] = {
        {"backed up", true, false, false, true, {kDone}, {}, {kCaption}},
        {"not a local file", false, false, false, false, {notLocal}, {}, {QString()}},
        {"folder cannot be created", true, true, false, false, {kCreateFailed}, {failed}, {QString()}},
        {"Abbrechen pressed", true, false, true, false, {kCancelled}, {failed}, {kCaption}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CScriptedUserDialogs dialogs;
        CTempFolder work;
        const QString path = work.File("zel.s3db");
        auto db = MakeDatabase(path, kKey, c.pressCancel ? 6000 : 10, 4000);
        QString folder = work.File("Sicherung");
        if (c.folderUnderAFile) {
            work.Write(QStringLiteral("Datei"), "x");
            folder = work.File("Datei/Sicherung");
        }
        CModalScript script;
        bool sawWindow = false;
        script.On(QStringLiteral("BackupZipForm"), [&](QWidget* window) {
            sawWindow = true;
            auto* cancel = window->findChild<QPushButton*>(QStringLiteral("CancelButton"));
            if (c.pressCancel && cancel) {
                cancel->click();
            }
        });
        const bool ok = TBackupZipForm::Backup(nullptr, dialogs, *db, c.localFile ? path : QString(), folder);
        EXPECT_EQ(ok, c.expected);
        const QStringList messages = dialogs.Texts("message");
        ASSERT_EQ(messages.size(), c.messages.size()) << messages.join(" | ").toStdString();
        for (int i = 0; i < messages.size(); ++i) {
            EXPECT_TRUE(messages[i].startsWith(c.messages[i])) << messages[i].toStdString();
        }
        EXPECT_EQ(dialogs.Texts("error"), c.errors);
        QStringList captions;
        for (const CScriptedUserDialogs::Entry& entry : dialogs.log) {
            if (entry.kind == QStringLiteral("message")) {
                captions << entry.caption;
            }
        }
        EXPECT_EQ(captions, c.captions);
        if (c.pressCancel) {
            EXPECT_TRUE(sawWindow);
        }
        EXPECT_EQ(script.unexpected, 0);
        EXPECT_EQ(FilesIn(folder).size(), c.expected ? 1 : 0);
        EXPECT_NE(sqlite3_get_autocommit(db->GetHandle()), 0);
    }
}

// The folder window: OK takes an existing folder at once; a missing one is created after the
// question, stays uncreated on No, and a folder whose parent is missing is refused with the message.
TEST(SelectDirectoryForm, CreatesAMissingFolderOnlyAfterTheQuestion) {
    struct Case {
        const char* label;
        const char* typed;  // relative to the temporary folder
        std::optional<bool> answer;
        bool accepted;
        bool exists;
        bool error;
    };
    const Case cases[] = {
        {"existing folder", "da", std::nullopt, true, true, false},
        {"missing folder, Ja", "neu", true, true, true, false},
        {"missing folder, Nein", "neu", false, false, false, false},
        {"missing parent, Ja", "fehlt/neu", true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CScriptedUserDialogs dialogs;
        CTempFolder work;
        QDir().mkpath(work.File("da"));
        if (c.answer) {
            dialogs.questionAnswers.push_back(*c.answer);
        }
        TFZelSelectDirectoryForm form(nullptr, work.File("da"), dialogs);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Wählen Sie das Verzeichnis für die Sicherheitskopie"));
        EXPECT_EQ(form.GetDirectory(), QDir::toNativeSeparators(work.File("da")));
        const QString typed = work.File(c.typed);
        form.DirectoryEdit->setText(typed);
        form.show();
        form.OkButtonClick();
        EXPECT_EQ(form.result() == QDialog::Accepted && !form.isVisible(), c.accepted);
        EXPECT_EQ(form.isVisible(), !c.accepted);
        EXPECT_EQ(QFileInfo(typed).isDir(), c.exists);
        EXPECT_EQ(
            dialogs.Texts("question"),
            c.answer
                ? QStringList{QStringLiteral("Dieser Ordner existiert nicht, möchten Sie ihn erstellen?")}
                : QStringList{});
        EXPECT_EQ(dialogs.Texts("error"),
                  c.error ? QStringList{QStringLiteral(
                                "Der Ordner konnte nicht erstellt werden! Der Vorgang wurde abgebrochen.")}
                          : QStringList{});
        if (c.accepted) {
            EXPECT_EQ(form.GetDirectory(), typed);
        }
        EXPECT_EQ(dialogs.unexpected, 0);
    }
}
