// The results export of a group on a large database: the Results and the Raw Data export of every
// test (the whole generated database, 10,000 persons and 100,000 tests, as one group would hand them
// over) against one scan of the same performance rows through the engine, and the peak memory. Each
// figure is CPU time (this process, all threads) beside wall time, and each export is also given as
// a ratio to the scan measured in the same run; the figures are medians of --runs runs (default 3).
// The load average is printed with every run, because the machine may be shared. The database is the
// data manager benchmark's generated file (its generator and cache are used as they are); a plain
// program that prints its figures.
//
//   export_bench [--quick] [--runs=N] [--dir=PATH] [--keep]
//
// --quick (or MYODEX_BENCH_QUICK=1) uses the tenth-size file. The export files are written beside
// the database and removed afterwards unless --keep is given.

// The generator, its parameters and helpers come from the data manager benchmark itself; only its
// program entry is renamed out of the way.
#define main DataManagerBenchMain
#include "DataManagerBench.cpp"
#undef main

#include "analysis/export/CResultsExport.h"

namespace {

struct Cost {
    double wallMs = 0;
    double cpuMs = 0;
};

template <typename Work>
Cost Measure(const Work& work) {
    const double cpu = CpuMs();
    const auto start = Clock::now();
    work();
    return {Ms(Clock::now() - start), CpuMs() - cpu};
}

// One scan of every performance row through the engine, in the table's order, touching what the
// export reads (movement, result and every byte of the curve reaches the page cache of the engine).
long Scan(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT TestID, MovementID, Result, Data FROM MyodexTestPerformances", -1, &stmt,
                           nullptr) != SQLITE_OK) {
        Fail(sqlite3_errmsg(db));
    }
    unsigned long sum = 0;
    long rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        const auto* blob = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, 3));
        const int bytes = sqlite3_column_bytes(stmt, 3);
        sum += unsigned(sqlite3_column_int(stmt, 0) + sqlite3_column_int(stmt, 1)) + unsigned(bytes) +
               (blob && bytes ? blob[bytes - 1] : 0u) + unsigned(sqlite3_column_double(stmt, 2));
    }
    sqlite3_finalize(stmt);
    // The sum only keeps the reads from being optimised away.
    return sum == 1 ? -rows : rows;
}

// Writes as many bytes as an export wrote into a new file, a megabyte at a time, and removes it: what
// the system alone charges for taking that much text into its cache. On a virtual machine that hands
// freed memory back to its host, every page of a new file costs a fault on the host, which can weigh
// more than the export's own work; this shows that share beside the figures.
void WriteBytes(const QString& path, qint64 bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Fail("the comparison file cannot be written");
    }
    const QByteArray chunk(1 << 20, '7');
    for (qint64 left = bytes; left > 0; left -= chunk.size()) {
        file.write(chunk.constData(), std::min<qint64>(left, chunk.size()));
    }
    file.close();
    QFile::remove(path);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Params p;
    p.kinds = {QStringLiteral("plain")};
    bool keep = false;
    int runs = 3;
    if (qEnvironmentVariableIsSet("MYODEX_BENCH_DIR")) {
        p.dir = qEnvironmentVariable("MYODEX_BENCH_DIR");
    }
    const auto quick = [&p] {
        p.groups = 20;
        p.persons = 1000;
        p.tests = 10000;
    };
    if (qEnvironmentVariableIntValue("MYODEX_BENCH_QUICK") == 1) {
        quick();
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            quick();
        } else if (std::strcmp(argv[i], "--keep") == 0) {
            keep = true;
        } else if (std::strncmp(argv[i], "--runs=", 7) == 0) {
            runs = std::max(1, std::atoi(argv[i] + 7));
        } else if (std::strncmp(argv[i], "--dir=", 6) == 0) {
            p.dir = QString::fromLocal8Bit(argv[i] + 6);
        } else {
            std::fprintf(stderr, "usage: %s [--quick] [--runs=N] [--dir=PATH] [--keep]\n", argv[0]);
            return 2;
        }
    }
    CQuietUserDialogs dialogs(false);
    SetUserDialogs(&dialogs);

    QDir().mkpath(p.dir);
    const QString path = QDir(p.dir).filePath(FileName(p, false));
    if (!QFileInfo::exists(path) || QFileInfo::exists(path + QStringLiteral(".dirty"))) {
        for (const QString& old : QDir(p.dir).entryList({QStringLiteral("zel-*-plain.s3db*")}, QDir::Files)) {
            QFile::remove(QDir(p.dir).filePath(old));
        }
        std::printf("  generating %s ...\n", qPrintable(path));
        std::fflush(stdout);
        Generate(path, p, false);
        // What the first opening by the program adds: the look-up indexes.
        auto connection = Connect(path, false);
        CZelTestDataCtrl tests(*connection);
        CZelTestPerformanceDataCtrl performances(*connection);
    }

    auto start = Clock::now();
    CZelBDataManager manager(Connect(path, false));
    const double loadMs = Ms(Clock::now() - start);
    std::vector<CZelTest*> tests;
    long persons = 0;
    for (CZelPerson* person : Persons(manager)) {
        ++persons;
        for (CZelTest* test = manager.FirstTestOfPerson(person); test; test = manager.NextTestOfPerson()) {
            tests.push_back(test);
        }
    }
    const long rssAfterLoadKb = StatusKb("VmRSS");
    std::printf("export of %ld persons, %zu tests (file %s)\n", persons, tests.size(), qPrintable(path));
    std::printf("  data manager load                    %10.0f ms\n", loadMs);

    sqlite3* db = manager.GetDatabase().GetHandle();
    // Once to bring the file into the system's cache, then measured with every run.
    const long rows = Scan(db);
    std::printf("  performance rows                     %10ld\n", rows);
    std::printf("  load average before                  %s\n", LoadAverage().c_str());

    const struct {
        CResultsExport::EKind kind;
        const char* name;
    } kinds[] = {{CResultsExport::RawData, "Raw Data"}, {CResultsExport::Results, "Results"}};
    std::vector<double> scanWall, scanCpu, writeCpu;
    std::vector<double> wall[2], cpu[2], wallRatio[2], cpuRatio[2];
    double megabytes[2] = {0, 0};
    int failures = 0;
    for (int run = 0; run < runs; ++run) {
        const Cost scan = Measure([&] { Scan(db); });
        scanWall.push_back(scan.wallMs);
        scanCpu.push_back(scan.cpuMs);
        std::printf("  run %d: scan %8.0f ms CPU %8.0f ms wall", run + 1, scan.cpuMs, scan.wallMs);
        for (int k = 0; k < 2; ++k) {
            CResultsExport::COptions options;
            options.Kind = kinds[k].kind;
            options.Metric = true;
            const QString target = QDir(p.dir).filePath(QStringLiteral("export-%1.xls").arg(int(kinds[k].kind)));
            QString error;
            bool written = false;
            const Cost cost = Measure([&] { written = CResultsExport::Write(target, tests, db, options, error); });
            if (!written) {
                std::fprintf(stderr, "  %s export failed: %s\n", kinds[k].name, qPrintable(error));
                ++failures;
                continue;
            }
            megabytes[k] = QFileInfo(target).size() / 1048576.0;
            wall[k].push_back(cost.wallMs);
            cpu[k].push_back(cost.cpuMs);
            wallRatio[k].push_back(scan.wallMs > 0 ? cost.wallMs / scan.wallMs : 0.0);
            cpuRatio[k].push_back(scan.cpuMs > 0 ? cost.cpuMs / scan.cpuMs : 0.0);
            std::printf(" | %s %8.0f ms CPU %8.0f ms wall", kinds[k].name, cost.cpuMs, cost.wallMs);
            if (!keep) {
                QFile::remove(target);
            }
            if (kinds[k].kind == CResultsExport::RawData) {
                const Cost write = Measure([&] {
                    WriteBytes(QDir(p.dir).filePath(QStringLiteral("bytes.tmp")), qint64(megabytes[k] * 1048576.0));
                });
                writeCpu.push_back(write.cpuMs);
                std::printf(" | as many bytes written %6.0f ms CPU", write.cpuMs);
            }
        }
        std::printf(" | load %s\n", LoadAverage().c_str());
        std::fflush(stdout);
    }
    std::printf("  medians of %d runs                   CPU ms     wall ms   CPU ratio  wall ratio\n", runs);
    std::printf("  scan of the rows (anchor)        %10.0f  %10.0f\n", Median(scanCpu), Median(scanWall));
    for (int k = 0; k < 2; ++k) {
        std::printf("  %-8s export (%7.1f MB)     %10.0f  %10.0f  %8.2f x  %8.2f x%s\n", kinds[k].name,
                    megabytes[k], Median(cpu[k]), Median(wall[k]), Median(cpuRatio[k]), Median(wallRatio[k]),
                    kinds[k].kind == CResultsExport::RawData ? "  (target: CPU <= 3 x)" : "");
    }
    std::printf("  writing as many bytes as Raw Data %10.0f ms CPU (the system's share, for comparison)\n",
                Median(writeCpu));
    std::printf("  load average after                   %s\n", LoadAverage().c_str());
    std::printf("  memory after the load (VmRSS)        %10.1f MB\n", rssAfterLoadKb / 1024.0);
    std::printf("  peak memory (VmHWM)                  %10.1f MB (target < 200)\n",
                StatusKb("VmHWM") / 1024.0);
    SetUserDialogs(nullptr);
    return failures ? 1 : 0;
}
