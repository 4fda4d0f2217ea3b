// The backup of a large database: the whole backup (copy under the read lock, then compression)
// against "zip -6" of the same file, how long the read lock is held, and the longest pause of the
// window thread while the worker runs (a 5 ms timer on that thread; its longest gap between two
// ticks, from the click to the message, is what the window would have frozen for).
//
//   backup_bench [--size=MiB] [--dir=PATH] [--runs=N]
//
// Each run backs the file up and then zips it with "zip -6" (the anchor); the figures are the
// medians of the runs (3 by default), wall time beside CPU time (of this process for the backup, of
// the zip process for the anchor, and of the window thread alone).
//
// The database (default 1024 MiB) holds rows shaped like stored performances: a force curve of
// doubles that rises and falls with some noise, so that it compresses like real files do. It is
// generated once and kept in the folder (default /tmp/myodex-backup-bench, or MYODEX_BACKUP_BENCH_DIR)
// for later runs; the folder is its own, since other benchmarks clear theirs.

#include <sqlite3.h>
#include <sys/resource.h>
#include <time.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "BenchFigures.h"
#include "db/CSqlStatement.h"
#include "db/CSqlTransaction.h"
#include "db/CZelDatabase_SQLite.h"
#include "maintenance/CZelBBackupCtrl.h"
#include "maintenance/CaBackupProgress.h"
#include "platform/CQuietUserDialogs.h"

namespace {

using BenchFigures::ThreadCpuMs;
using BenchFigures::Median;

class CBenchProgress final : public CaBackupProgress {
public:
    void SetCancelHandler(std::function<void()>) override {}
    void SetFullRange(qint64 total) override { m_half = total / 2; }
    void SetFullProgress(qint64 done) override {
        if (copiedMs < 0 && done >= m_half) {
            copiedMs = clock.elapsed();
        }
    }
    void ShowFile(const QString&, qint64) override {}
    void SetFileProgress(qint64) override {}
    bool Run() override {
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

    QElapsedTimer clock;
    qint64 copiedMs = -1;

private:
    QEventLoop m_loop;
    qint64 m_half = 0;
    bool m_finished = false;
    bool m_ok = false;
};

double CpuMs(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

bool Generate(const QString& path, qint64 bytes) {
    QFile::remove(path);
    CZelDatabase_SQLite db(QStringLiteral("Bench"));
    if (!db.Open(path)) {
        return false;
    }
    sqlite3* handle = db.GetHandle();
    if (!CSqlStatement::ExecuteScript(
            handle,
            QStringLiteral("CREATE TABLE Curves (ID integer primary key, Result double, Data blob)"))) {
        return false;
    }
    std::mt19937 random(42);
    std::normal_distribution<double> noise(0.0, 0.4);
    std::vector<double> curve(250);
    int id = 1;
    while (QFileInfo(path).size() < bytes) {
        const bool ok = CSqlTransaction::Run(handle, [&] {
            CSqlStatement insert(handle,
                                 QStringLiteral("INSERT INTO Curves (ID, Result, Data) VALUES (?, ?, ?)"));
            for (int row = 0; row < 20000; ++row, ++id) {
                const double top = 20.0 + (id % 80);
                for (size_t i = 0; i < curve.size(); ++i) {
                    // Samples in tenths of a kilogram, as the unit sends them.
                    curve[i] =
                        std::round((top * std::sin(M_PI * double(i) / double(curve.size())) + noise(random)) *
                                   10.0) /
                        10.0;
                }
                insert.Reset();
                if (!insert.BindInt(1, id) || !insert.BindDouble(2, top) ||
                    !insert.BindBlob(3, QByteArray(reinterpret_cast<const char*>(curve.data()),
                                                   qsizetype(curve.size() * sizeof(double)))) ||
                    insert.Step() != CSqlStatement::StepResult::Done) {
                    return false;
                }
            }
            return true;
        });
        if (!ok) {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qint64 mib = 1024;
    int runs = 3;
    QString dir = qEnvironmentVariable("MYODEX_BACKUP_BENCH_DIR", QStringLiteral("/tmp/myodex-backup-bench"));
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QStringLiteral("--size="))) {
            mib = arg.mid(7).toLongLong();
        } else if (arg.startsWith(QStringLiteral("--dir="))) {
            dir = arg.mid(6);
        } else if (arg.startsWith(QStringLiteral("--runs="))) {
            runs = std::max(1, arg.mid(7).toInt());
        } else {
            std::fprintf(stderr, "usage: backup_bench [--size=MiB] [--dir=PATH] [--runs=N]\n");
            return 2;
        }
    }
    CQuietUserDialogs dialogs(false);
    SetUserDialogs(&dialogs);
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/backup_bench_%1.s3db").arg(mib);
    const qint64 bytes = mib * 1024 * 1024;
    if (QFileInfo(path).size() < bytes) {
        std::printf("generating %lld MiB ...\n", static_cast<long long>(mib));
        std::fflush(stdout);
        if (!Generate(path, bytes)) {
            std::fprintf(stderr, "the database could not be generated\n");
            return 1;
        }
    }
    const qint64 size = QFileInfo(path).size();
    const QString out = dir + QStringLiteral("/backups");
    const bool haveZip = !QStandardPaths::findExecutable(QStringLiteral("zip")).isEmpty();

    CZelDatabase_SQLite db(QStringLiteral("Bench"));
    if (!db.Open(path)) {
        return 1;
    }
    std::vector<double> backupWall, backupCpu, windowCpu, lockMs, pauseMs, zipWall, zipCpu;
    double archiveMiB = 0, zipMiB = 0;
    for (int run = 0; run < runs; ++run) {
        QDir(out).removeRecursively();
        CBenchProgress progress;
        qint64 longestPause = 0;
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setInterval(5);
        // Where the longest pause ended (ms after the click) tells a freeze of the program's own from
        // a thread that waited for a busy machine.
        qint64 longestAt = 0;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 gap = sinceTick.restart();
            if (gap > longestPause) {
                longestPause = gap;
                longestAt = progress.clock.elapsed();
            }
        });
        bool ok = false;
        qint64 backupMs = 0;
        qint64 lastGap = 0;
        const double cpu0 = CpuMs(RUSAGE_SELF);
        const double window0 = ThreadCpuMs();
        {
            CZelBBackupCtrl ctrl(dialogs, progress, &db);
            progress.clock.start();
            sinceTick.start();
            ticker.start();
            // From the click to the message: the gap before the first tick and the one after the last
            // count as well.
            ok = ctrl.Backup(path, out);
            lastGap = sinceTick.elapsed();
            backupMs = progress.clock.elapsed();
            if (lastGap > longestPause) {
                longestPause = lastGap;
                longestAt = backupMs;
            }
            ticker.stop();
        }
        if (!ok) {
            std::fprintf(stderr, "backup failed: %s\n", qPrintable(dialogs.FirstShown()));
            return 1;
        }
        windowCpu.push_back(ThreadCpuMs() - window0);
        backupCpu.push_back(CpuMs(RUSAGE_SELF) - cpu0);
        backupWall.push_back(double(backupMs));
        lockMs.push_back(double(progress.copiedMs));
        pauseMs.push_back(double(longestPause));
        qint64 archiveBytes = 0;
        for (const QFileInfo& file : QDir(out).entryInfoList(QDir::Files)) {
            archiveBytes += file.size();
        }
        archiveMiB = double(archiveBytes) / 1048576.0;

        if (haveZip) {
            const QString zipped = out + QStringLiteral("/zip6.zip");
            const double child0 = CpuMs(RUSAGE_CHILDREN);
            QElapsedTimer clock;
            clock.start();
            QProcess zip;
            zip.start(QStringLiteral("zip"),
                      {QStringLiteral("-6"), QStringLiteral("-j"), QStringLiteral("-q"), zipped, path});
            zip.waitForFinished(-1);
            zipWall.push_back(double(clock.elapsed()));
            zipCpu.push_back(CpuMs(RUSAGE_CHILDREN) - child0);
            zipMiB = double(QFileInfo(zipped).size()) / 1048576.0;
        }
        std::printf(
            "run %d: backup %.0f ms wall, %.0f ms CPU (window thread %.0f ms), longest pause %.0f ms "
            "(ending %lld ms after the click; the last, up to the message, %lld ms)",
            run + 1, backupWall.back(), backupCpu.back(), windowCpu.back(), pauseMs.back(),
            static_cast<long long>(longestAt), static_cast<long long>(lastGap));
        if (haveZip) {
            std::printf("; zip -6 %.0f ms wall, %.0f ms CPU", zipWall.back(), zipCpu.back());
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    QDir(out).removeRecursively();

    std::printf("database          %10.1f MiB, median of %d runs\n", double(size) / 1048576.0, runs);
    std::printf("backup            %10.0f ms wall %10.0f ms CPU  (%.1f MiB archive)\n", Median(backupWall),
                Median(backupCpu), archiveMiB);
    std::printf("  window thread   %10.0f ms CPU\n", Median(windowCpu));
    std::printf("  read lock held  %10.0f ms  (the copy; +up to 100 ms of progress delay)\n", Median(lockMs));
    if (haveZip) {
        std::printf("zip -6 (anchor)   %10.0f ms wall %10.0f ms CPU  (%.1f MiB archive)\n", Median(zipWall),
                    Median(zipCpu), zipMiB);
        std::printf("ratio to anchor   %10.2f  wall %10.2f  CPU  (target within 1.2)\n",
                    Median(backupWall) / std::max(1.0, Median(zipWall)),
                    Median(backupCpu) / std::max(1.0, Median(zipCpu)));
    } else {
        std::printf("zip -6            not installed\n");
    }
    std::printf(
        "longest pause     %10.0f ms  (window thread, click to message; worst run %.0f; target under "
        "100)\n",
        Median(pauseMs), *std::max_element(pauseMs.begin(), pauseMs.end()));
    SetUserDialogs(nullptr);
    return 0;
}
