// The results export of a group on a large database: the Results and the Raw Data export of every
// test (the whole generated database, 10,000 persons and 100,000 tests, as one group would hand them
// over) against a plain read of the same performance rows, and the peak memory. The database is the
// data manager benchmark's generated file (its generator and cache are used as they are); a plain
// program that prints its figures.
//
//   export_bench [--quick] [--dir=PATH] [--keep]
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

// Every performance row of the tests with its curve, read with a prepared statement per test as
// the export reads them, into plain values and nothing else.
double PlainPerformanceRead(sqlite3* db, const std::vector<int>& testIds, long& rows) {
    const auto start = Clock::now();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT * FROM MyodexTestPerformances WHERE TestID = ?", -1, &stmt, nullptr) !=
        SQLITE_OK) {
        Fail(sqlite3_errmsg(db));
    }
    unsigned long sum = 0;
    rows = 0;
    for (int id : testIds) {
        sqlite3_bind_int(stmt, 1, id);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++rows;
            const auto* blob = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, 6));
            const int bytes = sqlite3_column_bytes(stmt, 6);
            sum += unsigned(bytes) + (blob && bytes ? blob[bytes - 1] : 0u) +
                   unsigned(sqlite3_column_double(stmt, 5));
        }
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    if (sum == 1) {
        rows = -rows;
    }
    return Ms(Clock::now() - start);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Params p;
    p.kinds = {QStringLiteral("plain")};
    bool keep = false;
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
        } else if (std::strncmp(argv[i], "--dir=", 6) == 0) {
            p.dir = QString::fromLocal8Bit(argv[i] + 6);
        } else {
            std::fprintf(stderr, "usage: %s [--quick] [--dir=PATH] [--keep]\n", argv[0]);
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
    std::vector<int> testIds;
    long persons = 0;
    for (CZelPerson* person : Persons(manager)) {
        ++persons;
        for (CZelTest* test = manager.FirstTestOfPerson(person); test; test = manager.NextTestOfPerson()) {
            tests.push_back(test);
            testIds.push_back(test->GetID());
        }
    }
    const long rssAfterLoadKb = StatusKb("VmRSS");
    std::printf("export of %ld persons, %zu tests (file %s)\n", persons, tests.size(), qPrintable(path));
    std::printf("  data manager load                    %10.0f ms\n", loadMs);

    long rows = 0;
    // Once to bring the file into the system's cache, then measured.
    PlainPerformanceRead(manager.GetDatabase().GetHandle(), testIds, rows);
    const double readMs = PlainPerformanceRead(manager.GetDatabase().GetHandle(), testIds, rows);
    std::printf("  plain read of %ld performance rows   %10.0f ms\n", rows, readMs);

    const auto load = [&manager](CZelTest& test, QString& why) {
        if (manager.LoadPerformances(test)) {
            return true;
        }
        why = manager.GetDatabase().GetErrorMessage();
        return false;
    };
    const struct {
        CResultsExport::EKind kind;
        const char* name;
    } kinds[] = {{CResultsExport::Results, "Results"}, {CResultsExport::RawData, "Raw Data"}};
    int failures = 0;
    for (const auto& kind : kinds) {
        CResultsExport::COptions options;
        options.Kind = kind.kind;
        options.Metric = true;
        const QString target = QDir(p.dir).filePath(QStringLiteral("export-%1.xls").arg(int(kind.kind)));
        QString error;
        start = Clock::now();
        const bool written = CResultsExport::Write(target, tests, load, options, error);
        const double ms = Ms(Clock::now() - start);
        if (!written) {
            std::fprintf(stderr, "  %s export failed: %s\n", kind.name, qPrintable(error));
            ++failures;
            continue;
        }
        std::printf("  %-8s export                      %10.0f ms  %8.1f MB file  %5.2f x the read%s\n",
                    kind.name, ms, QFileInfo(target).size() / 1048576.0, readMs > 0 ? ms / readMs : 0.0,
                    kind.kind == CResultsExport::RawData ? " (target <= 3)" : "");
        if (!keep) {
            QFile::remove(target);
        }
    }
    std::printf("  memory after the load (VmRSS)        %10.1f MB\n", rssAfterLoadKb / 1024.0);
    std::printf("  peak memory (VmHWM)                  %10.1f MB (target < 200)\n",
                StatusKb("VmHWM") / 1024.0);
    SetUserDialogs(nullptr);
    return failures ? 1 : 0;
}
