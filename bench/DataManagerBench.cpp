// The data manager on a large database: the start-up load against a plain read of the same rows,
// saving a test, deleting a person with tests, loading one test's performances, the one-time
// creation of the look-up indexes on a file written without them, and the peak memory. Each file
// (plain and encrypted) is measured in a child process of its own, so that its peak memory is its
// own.
//
// The database is generated once (prepared inserts in one transaction) and cached by its
// parameters in MYODEX_BENCH_DIR (default /tmp/myodex-bench); a folder keeps at most one plain and
// one encrypted file. What the benchmark writes into the file it takes out again; a file left
// changed by an interrupted run is generated anew.
//
//   data_manager_bench [--quick] [--groups=N] [--persons=N] [--tests=N] [--performances=N]
//                      [--runs=N] [--only=plain|encrypted] [--reindex] [--dir=PATH]
//                      [--journal=delete|truncate|persist]
//
// --quick (or MYODEX_BENCH_QUICK=1) is a tenth of the full size: 20 groups, 1,000 persons and
// 10,000 tests. --reindex drops the indexes and measures their creation again. Every write is one
// transaction, whose commit waits for the disk several times (the journal with its folder, the file,
// the cleared journal header); "a write transaction alone" shows that share and is the anchor of the
// save, measured beside it in every run: the save is given in CPU and wall time and as a ratio to
// that transaction (medians), with the load average. --journal tries the other rollback journal modes
// on the benchmark's connection.

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVector>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchFigures.h"
#include "data/CZelBDataManager.h"
#include "db/CZelDatabase_SQLite.h"
#include "platform/CQuietUserDialogs.h"
#include "records/CZelTestDataCtrl.h"
#include "records/CZelTestPerformanceDataCtrl.h"

namespace {

using BenchFigures::LoadAverage;
using BenchFigures::Median;

using Clock = std::chrono::steady_clock;

// The full size of the benchmark; --quick brings groups, persons and tests down to a tenth.
// curveBytes is the byte length of each stored curve, 2000 bytes being 250 doubles. runs counts
// the start-up loads, while the write benchmarks take max(10, runs * 2) samples. An empty journal
// leaves the connection's own journal mode, and kinds are measured in the order listed.
struct Params {
    int groups = 200;
    int persons = 10000;
    int tests = 100000;
    int performances = 12;
    int curveBytes = 2000;
    int runs = 5;
    bool reindex = false;
    QString journal;
    QString dir = QStringLiteral("/tmp/myodex-bench");
    QStringList kinds = {QStringLiteral("plain"), QStringLiteral("encrypted")};
};

// The benchmark answers no question and shows nothing; it only counts what would have been shown.

const QByteArray kKey = QByteArrayLiteral("Myodex-Bench-Schluessel");
// The indexes that Generate drops so that the file looks like one written without them; with
// --reindex Measure drops them again and times the construction of the two record controllers as
// their creation.
const char* const kIndexes[] = {"MyodexTests_PersonID", "MyodexTestPerformances_TestID",
                                "MyodexTestPerformances_ID"};

// Fractional milliseconds, so that saves and deletes well under one millisecond keep their digits.
double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// CPU time of this process, all threads, in milliseconds.
double CpuMs() {
    // CLOCK_PROCESS_CPUTIME_ID sums every thread; tv_sec 2 with tv_nsec 500000 gives 2000.5 ms.
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// A field of /proc/self/status in kB ("VmHWM", "VmRSS").
long StatusKb(const char* field) {
    // A line reads like "VmHWM:   123456 kB"; stol skips the blanks after the key and stops at "
    // kB", giving 123456. -1 when the field is absent.
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::stol(line.substr(key.size()));
        }
    }
    return -1;
}

// Ends the whole process with status 1; inside the forked child, main's waitpid sees that status
// and counts the kind as failed.
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "data_manager_bench: %s\n", what);
    std::exit(1);
}

// The key is set before Open so that an encrypted file is opened with it; a file that does not
// open or cannot be read ends the process, so callers never receive an empty pointer.
std::unique_ptr<CZelDatabase_SQLite> Connect(const QString& path, bool encrypted) {
    auto connection = std::make_unique<CZelDatabase_SQLite>(QStringLiteral("Zel Database v.3.0"));
    if (encrypted) {
        connection->SetKey(kKey);
    }
    if (!connection->Open(path) || !connection->IsReadable()) {
        Fail("the database cannot be opened");
    }
    return connection;
}

// Prints the failing statement with SQLite's message and leaves the decision to the caller;
// sqlite3_free accepts the null that remains when there is no message.
bool Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error ? error : "?");
    }
    sqlite3_free(error);
    return rc == SQLITE_OK;
}

// A prepared insert that is bound, stepped and reset row by row.
class CInsert {
public:
    // A failed prepare ends the process, so Run never steps a null statement.
    CInsert(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
            Fail(sqlite3_errmsg(db));
        }
    }
    ~CInsert() { sqlite3_finalize(m_stmt); }
    CInsert& Int(int pos, int value) {
        sqlite3_bind_int(m_stmt, pos, value);
        return *this;
    }
    CInsert& Double(int pos, double value) {
        sqlite3_bind_double(m_stmt, pos, value);
        return *this;
    }
    CInsert& Text(int pos, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, which matters because callers pass
        // temporaries such as "Gruppe " + number that are gone once the call returns.
        sqlite3_bind_text(m_stmt, pos, text.data(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    CInsert& Blob(int pos, const void* data, int size) {
        // SQLITE_STATIC does not copy: the bytes must stay alive until Run has stepped, which the
        // curves vector in Generate ensures by outliving every insert.
        sqlite3_bind_blob(m_stmt, pos, data, size, SQLITE_STATIC);
        return *this;
    }
    // Reset after each step lets the same statement take the next row; SQLite keeps the bindings
    // across a reset, and every insert here binds all its columns again anyway.
    void Run() {
        if (sqlite3_step(m_stmt) != SQLITE_DONE) {
            Fail(sqlite3_errmsg(sqlite3_db_handle(m_stmt)));
        }
        sqlite3_reset(m_stmt);
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

QString FileName(const Params& p, bool encrypted) {
    // The parameters are part of the name, so the defaults give
    // "zel-g200-p10000-t100000-f12-c2000-plain.s3db"; changing any parameter names another file,
    // which Measure then generates after removing older files of the same kind.
    return QStringLiteral("zel-g%1-p%2-t%3-f%4-c%5-%6.s3db")
        .arg(p.groups)
        .arg(p.persons)
        .arg(p.tests)
        .arg(p.performances)
        .arg(p.curveBytes)
        .arg(encrypted ? QStringLiteral("encrypted") : QStringLiteral("plain"));
}

// A force curve of count values: a rise to maxKg, a plateau and a fall, with the unit's 0.1 kg steps.
QVector<double> Curve(int count, double maxKg) {
    // x runs from 0 to 1, and max(1, count - 1) keeps a single-value curve from dividing by zero.
    // With count 250 and maxKg 40, i = 50 gives x = 0.2008, shape 0.669, 26.774 kg, rounded to
    // 26.8.
    QVector<double> curve(count);
    for (int i = 0; i < count; ++i) {
        const double x = double(i) / std::max(1, count - 1);
        const double shape = x < 0.3 ? x / 0.3 : (x < 0.7 ? 1.0 : (1.0 - x) / 0.3);
        curve[i] = std::round(shape * maxKg * 10.0) / 10.0;
    }
    return curve;
}

// Each machine gets four movements and one lever arm; the IDs these receive when stored are read
// back by Generate.
CZelMachine BenchMachine(int number) {
    CZelMachine machine;
    machine.MachineName = QStringLiteral("Gerät %1").arg(number);
    machine.Model = QString::number(7000 + number);
    machine.Parameter = 1.11f;
    for (int m = 0; m < 4; ++m) {
        CZelMovement movement;
        movement.MovementName = QStringLiteral("Bewegung %1").arg(m + 1);
        machine.AppendMovement(movement);
    }
    CZelLeverArm arm;
    arm.Name = QStringLiteral("3 - Normal");
    arm.Length = 348;
    machine.AppendLeverArm(arm);
    return machine;
}

// Writes the file as a program without the look-up indexes would have: the catalogue through the
// data manager, then every group with its persons, each person with its tests, each test with its
// performances, in one transaction.
void Generate(const QString& path, const Params& p, bool encrypted) {
    // Rows go into a ".part" file that is renamed only after the commit, so an interrupted
    // generation never leaves a file under the cached name. Its journal is removed too, so that
    // SQLite does not treat a stale journal as hot and roll it into the new file.
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    QFile::remove(part + QStringLiteral("-journal"));
    {
        // The catalogue goes through the data manager so that its rows and movement IDs are the
        // ones the program writes; the enclosing block closes the manager before the rename.
        CZelBDataManager manager(Connect(part, encrypted));
        struct Machine {
            int id;
            std::vector<int> movements;
        };
        std::vector<Machine> machines;
        // Sixteen machines of four movements each; tests choose among them by their ID.
        for (int m = 1; m <= 16; ++m) {
            const CZelMachine* stored = manager.AddMachine(BenchMachine(m));
            if (!stored) {
                Fail("the catalogue cannot be written");
            }
            Machine entry{stored->ID, {}};
            for (const CZelMovement& movement : stored->Movements()) {
                entry.movements.push_back(movement.ID);
            }
            machines.push_back(entry);
        }

        // Without the indexes the file is like one written by a program lacking them, and the bulk
        // inserts below do not maintain them row by row.
        sqlite3* db = manager.GetDatabase().GetHandle();
        for (const char* index : kIndexes) {
            if (!Exec(db, (std::string("DROP INDEX IF EXISTS ") + index).c_str())) {
                Fail("the file cannot be prepared");
            }
        }
        // One transaction for every row; without it SQLite would commit, and wait for the disk,
        // after each insert.
        if (!Exec(db, "BEGIN IMMEDIATE")) {
            Fail("the file cannot be written");
        }
        CInsert group(db,
                      "INSERT INTO Groups (ID, Name, ContactLastName, ContactFirstName, ContactPhone, "
                      "ContactEmail, Created, AdditionalInfo) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        CInsert person(
            db,
            "INSERT INTO Persons (ID, LastName, FirstName, StreetAddress, PostCode, Town, Country, "
            "Phone, Email, GroupID, Sex, DateOfBirth, Height, Weight, AdditionalInfo, Created, "
            "CustomID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        CInsert test(
            db,
            "INSERT INTO MyodexTests (ID, PersonID, ProtocolID, Name, Created, Supervisor, "
            "AdditionalInfo, Type, MachineID, LeverArmLength) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        CInsert performance(
            db,
            "INSERT INTO MyodexTestPerformances (ID, MovementID, ProtocolPerformanceID, TestID, "
            "ExecuteNumber, Result, Data, AdditionalInfo) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");

        // A handful of curves serve every performance; only their size matters here.
        const int values = p.curveBytes / 8;
        // Eight curves of exactly curveBytes bytes each, made from Curve's doubles; they serve as
        // the blob of every performance.
        std::vector<QByteArray> curves;
        for (int c = 0; c < 8; ++c) {
            const QVector<double> curve = Curve(values, 40.0 + 7.5 * c);
            curves.emplace_back(reinterpret_cast<const char*>(curve.constData()), p.curveBytes);
        }

        const char* const syllables[] = {"ber", "Mai", "er",  "Schmi", "dt",  "Kra", "us",  "Hof", "mann",
                                         "Wag", "ner", "Bau", "Lind",  "Adl", "zet", "Ott", "o"};
        // A fixed seed, so every generation with the same parameters writes the same names.
        std::mt19937 random(20240601);
        // Joins parts random syllables and capitalises the first letter, for example "ber" +
        // "mann" into "Bermann"; parts is at least 1 at every call, so text[0] exists.
        const auto name = [&](int parts) {
            std::string text;
            for (int i = 0; i < parts; ++i) {
                text += syllables[random() % std::size(syllables)];
            }
            text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
            return text;
        };

        int personId = 0;
        int testId = 0;
        int performanceId = 0;
        const double created = 45000.5;
        for (int g = 0; g < p.groups; ++g) {
            group.Int(1, g + 1)
                .Text(2, "Gruppe " + std::to_string(g + 1))
                .Text(3, name(2))
                .Text(4, name(1))
                .Text(5, "0711 555 01")
                .Text(6, "kontakt@example.org")
                .Double(7, created)
                .Text(8, "")
                .Run();
            // Spreads the remainder over the first groups: 10 persons in 3 groups gives 4, 3 and
            // 3, with person IDs counting on across groups.
            const int personsHere = p.persons / p.groups + (g < p.persons % p.groups ? 1 : 0);
            for (int i = 0; i < personsHere; ++i) {
                const int pid = ++personId;
                person.Int(1, pid)
                    .Text(2, name(3))
                    .Text(3, name(2))
                    .Text(4, "Hauptstraße 1")
                    .Text(5, "70173")
                    .Text(6, "Stuttgart")
                    .Text(7, "Deutschland")
                    .Text(8, "0711 555 02")
                    .Text(9, "person@example.org")
                    .Int(10, g + 1)
                    .Text(11, pid % 2 ? "F" : "M")
                    .Double(12, 30000.0 + pid % 9000)
                    .Int(13, 160 + pid % 40)
                    .Int(14, 55000 + (pid % 50) * 1000)
                    .Text(15, "")
                    .Double(16, created)
                    .Text(17, std::string(1, 'K').append(std::to_string(pid)))
                    .Run();
                // Tests per person, the remainder going to the lowest person IDs (pid counts from
                // 1): 25 tests for 10 persons gives 3 each to persons 1 to 5 and 2 to the rest.
                const int testsHere = p.tests / p.persons + (pid <= p.tests % p.persons ? 1 : 0);
                for (int t = 0; t < testsHere; ++t) {
                    const int tid = ++testId;
                    // Machines are taken round-robin by test ID, tid % 16, and the performances
                    // cycle through that machine's movements.
                    const Machine& machine = machines[tid % machines.size()];
                    test.Int(1, tid)
                        .Int(2, pid)
                        .Int(3, -1)
                        .Text(4, "Test " + std::to_string(t + 1))
                        .Double(5, created + tid / 100.0)
                        .Text(6, "Betreuer")
                        .Text(7, "")
                        .Int(8, 0)
                        .Int(9, machine.id)
                        .Int(10, 348)
                        .Run();
                    for (int f = 0; f < p.performances; ++f) {
                        // The curve and the result vary with tid + f, curve (tid + f) % 8 and
                        // result 40 + (tid + f) % 60, so neighbouring rows do not hold identical
                        // values.
                        const QByteArray& curve = curves[(tid + f) % curves.size()];
                        performance.Int(1, ++performanceId)
                            .Int(2, machine.movements[f % machine.movements.size()])
                            .Int(3, -1)
                            .Int(4, tid)
                            .Int(5, f)
                            .Double(6, 40.0 + (tid + f) % 60)
                            .Blob(7, curve.constData(), int(curve.size()))
                            .Text(8, "")
                            .Run();
                    }
                }
            }
        }
        // A failed commit ends the process, so the ".part" file is never renamed.
        if (!Exec(db, "COMMIT")) {
            Fail("the generated rows cannot be committed");
        }
    }
    // Runs after the block has destroyed the manager and its connection, so the file is closed
    // when it takes its final name.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0) {
        Fail("the generated file cannot be renamed");
    }
}

// The rows the start-up load reads, read with prepared statements into plain values and nothing else.
long PlainRead(sqlite3* db) {
    // The same tables and orders as the start-up load, so the ratio compares the data manager's
    // work with bare reads of the same rows.
    const char* const queries[] = {
        "Select * FROM GROUPS ORDER BY Name ASC", "SELECT * FROM PERSONS ORDER BY LastName ASC",
        "SELECT * FROM MyodexMachines",           "SELECT * FROM MyodexMovements",
        "SELECT * FROM MyodexLeverArms",          "SELECT * FROM MyodexTests ORDER BY ID"};
    long rows = 0;
    unsigned long sum = 0;
    for (const char* sql : queries) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            Fail(sqlite3_errmsg(db));
        }
        const int columns = sqlite3_column_count(stmt);
        // Every column value is fetched and folded into sum. Blobs and nulls fall to default and
        // are not read, and for an empty text column_text yields a terminating zero, so [0] is
        // valid.
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(stmt, c)) {
                    case SQLITE_INTEGER:
                        sum += unsigned(sqlite3_column_int(stmt, c));
                        break;
                    case SQLITE_FLOAT:
                        sum += unsigned(sqlite3_column_double(stmt, c));
                        break;
                    case SQLITE_TEXT:
                        sum += unsigned(sqlite3_column_bytes(stmt, c)) +
                               unsigned(sqlite3_column_text(stmt, c)[0]);
                        break;
                    default:
                        break;
                }
            }
        }
        sqlite3_finalize(stmt);
    }
    // The sum only keeps the reads from being optimised away.
    return sum == 1 ? -rows : rows;
}

// generateMs and indexMs stay -1 when nothing was generated or indexed, and Print then leaves
// their lines out.
struct Figures {
    double generateMs = -1;
    double indexMs = -1;
    double loadMs = 0;
    double plainMs = 0;
    double saveMs = 0;
    double deleteTestMs = 0;
    double deletePersonMs = 0;
    double performancesMs = 0;
    double commitMs = 0;
    double commitCpuMs = 0;
    double saveCpuMs = 0;
    double saveRatio = 0;
    std::string saveLoad;
    long rssAfterLoadKb = 0;
    long hwmKb = 0;
    long groups = 0, persons = 0, tests = 0;
    int shown = 0;
};

// Builds an unsaved test whose performances cycle through the machine's movements: 12 performances
// on four movements use each three times. The machine needs at least one movement, and the
// const_cast is there because the movement is reached through a const iterator while SetMovement
// takes a plain pointer.
CZelTest NewTest(CZelPerson* person, CZelMachine* machine, const QString& name, int performances,
                 int values) {
    CZelTest test(person);
    test.SetName(name);
    test.SetSupervisor(QStringLiteral("Betreuer"));
    test.SetMachine(machine, machine->ID);
    test.SetLeverArmLength(348);
    const QVector<double> curve = Curve(values, 52.3);
    auto movement = machine->Movements().begin();
    for (int f = 0; f < performances; ++f) {
        CZelPerformance performance;
        performance.SetMovement(const_cast<CZelMovement*>(&*movement), movement->ID);
        performance.SetExecuteNumber(f);
        performance.SetResult(52.3);
        performance.SetData(curve);
        test.AddPerformance(performance);
        if (++movement == machine->Movements().end()) {
            movement = machine->Movements().begin();
        }
    }
    return test;
}

// Every person of the manager, in load order.
std::vector<CZelPerson*> Persons(CZelBDataManager& manager) {
    // Walks the manager's group cursor through FirstGroup and NextGroup, so no other group walk
    // may run between those calls.
    std::vector<CZelPerson*> persons;
    for (CZelGroup* group = manager.FirstGroup(); group; group = manager.NextGroup()) {
        for (CZelPerson& person : group->GetPersons()) {
            persons.push_back(&person);
        }
    }
    return persons;
}

// Generates the file when it is missing or marked dirty, times index creation when needed, then
// alternates plain reads with start-up loads and keeps the last manager. It marks the file dirty,
// times save, delete and person deletion (each change taken out again), removes the marker, and
// times read-only performance loads. The user dialogs are replaced by quiet ones for the whole
// measurement.
Figures Measure(const Params& p, bool encrypted) {
    Figures figures;
    CQuietUserDialogs dialogs(false);
    SetUserDialogs(&dialogs);

    QDir().mkpath(p.dir);
    const QString path = QDir(p.dir).filePath(FileName(p, encrypted));
    const QString dirty = path + QStringLiteral(".dirty");
    bool fresh = false;
    // A leftover ".dirty" marker means an earlier run stopped in the middle of its writes, so the
    // file may differ from what was generated.
    if (!QFileInfo::exists(path) || QFileInfo::exists(dirty)) {
        // One file of each kind at a time: others of this kind go first.
        const QString pattern =
            encrypted ? QStringLiteral("zel-*-encrypted.s3db*") : QStringLiteral("zel-*-plain.s3db*");
        // The pattern ends in "*", so it also removes the journals, ".part" and ".dirty" files
        // that belong to the old files.
        for (const QString& old : QDir(p.dir).entryList({pattern}, QDir::Files)) {
            QFile::remove(QDir(p.dir).filePath(old));
        }
        std::printf("  generating %s ...\n", qPrintable(path));
        std::fflush(stdout);
        const auto start = Clock::now();
        Generate(path, p, encrypted);
        figures.generateMs = Ms(Clock::now() - start);
        fresh = true;
    }

    if (fresh || p.reindex) {
        auto connection = Connect(path, encrypted);
        if (p.reindex) {
            for (const char* index : kIndexes) {
                Exec(connection->GetHandle(), (std::string("DROP INDEX IF EXISTS ") + index).c_str());
            }
        }
        // What the first opening by this program adds to a file of an older one.
        const auto start = Clock::now();
        {
            // Their construction on an index-less file is what is timed as index creation.
            CZelTestDataCtrl tests(*connection);
            CZelTestPerformanceDataCtrl performances(*connection);
        }
        figures.indexMs = Ms(Clock::now() - start);
    }

    // One read first, so that both sides find the file in the system's cache.
    {
        // This warm-up read is not counted.
        auto connection = Connect(path, encrypted);
        PlainRead(connection->GetHandle());
    }
    std::vector<double> plain;
    std::vector<double> load;
    std::unique_ptr<CZelBDataManager> manager;
    for (int run = 0; run < p.runs; ++run) {
        {
            // Each run opens its own connection for the plain read, so neither side reuses the
            // other's statement or page cache.
            auto connection = Connect(path, encrypted);
            const auto start = Clock::now();
            const long rows = PlainRead(connection->GetHandle());
            plain.push_back(Ms(Clock::now() - start));
            if (rows <= 0) {
                Fail("the plain read found nothing");
            }
        }
        // The previous manager is released before the next connection opens, so only one is alive
        // and the memory readings count a single load; the last one stays for the write
        // benchmarks.
        manager.reset();
        auto connection = Connect(path, encrypted);
        // The journal mode is set before the manager takes the connection, so every write
        // transaction below uses it.
        if (!p.journal.isEmpty() && !Exec(connection->GetHandle(),
                                          qPrintable(QStringLiteral("PRAGMA journal_mode = ") + p.journal))) {
            Fail("the journal mode cannot be set");
        }
        // Only the manager's construction is timed; opening the connection happened before the
        // clock starts.
        const auto start = Clock::now();
        manager = std::make_unique<CZelBDataManager>(std::move(connection));
        load.push_back(Ms(Clock::now() - start));
    }
    figures.plainMs = Median(plain);
    figures.loadMs = Median(load);
    // Taken with exactly one loaded manager alive.
    figures.rssAfterLoadKb = StatusKb("VmRSS");
    figures.groups = manager->CountGroups();
    figures.persons = manager->CountPersons(nullptr);
    figures.tests = manager->CountTests(nullptr, nullptr);

    // From here the file changes, and is put back as it was; a marker tells a later run whether
    // that was finished.
    QFile marker(dirty);
    // Created before the first change and removed only after the last change has been taken out
    // again.
    if (!marker.open(QIODevice::WriteOnly)) {
        Fail("the marker cannot be written");
    }
    marker.close();

    const std::vector<CZelPerson*> persons = Persons(*manager);
    CZelMachine* machine = manager->FirstMachine();
    if (persons.empty() || !machine) {
        Fail("the database has no persons or no machine");
    }
    const int values = p.curveBytes / 8;
    // Default runs of 5 gives 10 samples; Print recomputes this value for its label.
    const int samples = std::max(10, p.runs * 2);

    // The disk's share of every write, the save's anchor: a transaction that changes one row and back
    // again (a row written with its own value would leave the page clean and the commit with nothing
    // to do), measured in every run just before the save.
    std::vector<double> commit;
    std::vector<double> commitCpu;
    std::vector<double> save;
    std::vector<double> saveCpu;
    std::vector<double> saveRatio;
    std::vector<double> deleteTest;
    const std::string loadBefore = LoadAverage();
    for (int run = 0; run < samples; ++run) {
        sqlite3* db = manager->GetDatabase().GetHandle();
        double cpu = CpuMs();
        auto start = Clock::now();
        // Changing the counter by one and back leaves the data unchanged, yet the page is dirty,
        // so the commit waits for the disk just as a save does.
        if (!Exec(db, "BEGIN IMMEDIATE") || !Exec(db, "UPDATE counter_table SET n = n + 1") ||
            !Exec(db, "UPDATE counter_table SET n = n - 1") || !Exec(db, "COMMIT")) {
            Fail("a write transaction fails");
        }
        commit.push_back(Ms(Clock::now() - start));
        commitCpu.push_back(CpuMs() - cpu);

        // A prime stride spreads the picks over the persons: with 10000 persons, run 2 takes index
        // 15838 % 10000 = 5838.
        CZelPerson* person = persons[(size_t(run) * 7919) % persons.size()];
        const CZelTest test =
            NewTest(person, machine, QStringLiteral("Bench %1").arg(run), p.performances, values);
        cpu = CpuMs();
        start = Clock::now();
        CZelTest* stored = manager->AddTest(test);
        save.push_back(Ms(Clock::now() - start));
        saveCpu.push_back(CpuMs() - cpu);
        // Each save is divided by the commit measured just before it, so both see the same state
        // of the machine; 0 when the commit measured no time.
        saveRatio.push_back(commit.back() > 0 ? save.back() / commit.back() : 0.0);
        if (!stored) {
            Fail("a test cannot be saved");
        }
        start = Clock::now();
        // Deleting takes the test out again, leaving the file as generated and the manager's
        // memory from growing with every sample.
        if (!manager->DeleteTest(*stored)) {
            Fail("a saved test cannot be deleted");
        }
        deleteTest.push_back(Ms(Clock::now() - start));
    }
    figures.commitMs = Median(commit);
    figures.commitCpuMs = Median(commitCpu);
    figures.saveMs = Median(save);
    figures.saveCpuMs = Median(saveCpu);
    figures.saveRatio = Median(saveRatio);
    figures.saveLoad = loadBefore + " / " + LoadAverage();
    figures.deleteTestMs = Median(deleteTest);

    std::vector<double> deletePerson;
    CZelGroup* group = manager->FirstGroup();
    for (int run = 0; run < samples; ++run) {
        CZelPerson newPerson(group);
        newPerson.SetLastName(QStringLiteral("Zuletzt"));
        newPerson.SetFirstName(QStringLiteral("Eva"));
        if (!manager->AddPerson(newPerson)) {
            Fail("a person cannot be added");
        }
        // Takes the added person as the last one of the first group's persons.
        CZelPerson* person = &group->GetPersons().back();
        for (int t = 0; t < 10; ++t) {
            if (!manager->AddTest(
                    NewTest(person, machine, QStringLiteral("T%1").arg(t), p.performances, values))) {
                Fail("a test cannot be saved");
            }
        }
        const auto start = Clock::now();
        // The timing covers the person together with the ten tests and their performances just
        // saved.
        const bool deleted = manager->DeletePerson(*person);
        deletePerson.push_back(Ms(Clock::now() - start));
        if (!deleted) {
            Fail("a person cannot be deleted");
        }
    }
    figures.deletePersonMs = Median(deletePerson);
    // From here only reads follow, so the file counts as unchanged for later runs.
    if (!QFile::remove(dirty)) {
        Fail("the marker cannot be removed");
    }

    std::vector<double> performances;
    for (int run = 0; run < samples * 2; ++run) {
        // A different prime stride with an offset of 17; persons without tests are skipped, so
        // fewer than samples * 2 timings may result, and Median returns 0 when there are none.
        CZelPerson* person = persons[(size_t(run) * 4801 + 17) % persons.size()];
        CZelTest* test = manager->FirstTestOfPerson(person);
        if (!test) {
            continue;
        }
        const auto start = Clock::now();
        const bool loaded = manager->LoadPerformances(*test);
        performances.push_back(Ms(Clock::now() - start));
        // Checks that the count of performances and the length of the first curve (curveBytes / 8
        // values) match what Generate wrote.
        if (!loaded || int(test->GetPerformances().size()) != p.performances ||
            test->GetPerformances().front().GetData().size() != values) {
            Fail("a test's performances do not load as written");
        }
        // Dropping the loaded curves keeps memory from accumulating and makes a later pick of the
        // same test load from the file again.
        test->SetPerformances({});
    }
    figures.performancesMs = Median(performances);

    manager.reset();
    // VmHWM is the peak of the whole child process, so releasing the manager first does not lower
    // it.
    figures.hwmKb = StatusKb("VmHWM");
    figures.shown = dialogs.Shown();
    if (dialogs.Shown()) {
        std::printf("  messages shown: %d, the first: %s\n", dialogs.Shown(),
                    qPrintable(dialogs.FirstShown()));
    }
    SetUserDialogs(nullptr);
    return figures;
}

void Print(const Params& p, bool encrypted, const Figures& f) {
    std::printf("%s file: %d groups, %d persons, %d tests x %d performances of %d bytes (%d runs%s%s)\n",
                encrypted ? "encrypted" : "plain", p.groups, p.persons, p.tests, p.performances, p.curveBytes,
                p.runs, p.journal.isEmpty() ? "" : ", journal ", qPrintable(p.journal));
    if (f.generateMs >= 0) {
        std::printf("  generated in                         %10.0f ms\n", f.generateMs);
    }
    if (f.indexMs >= 0) {
        std::printf("  look-up indexes created in           %10.0f ms\n", f.indexMs);
    }
    std::printf("  loaded: %ld groups, %ld persons, %ld tests\n", f.groups, f.persons, f.tests);
    std::printf("  start-up load (data manager), median %10.1f ms\n", f.loadMs);
    std::printf("  plain read of the same rows, median  %10.1f ms\n", f.plainMs);
    std::printf("  ratio                                %10.2f    (target <= 2)\n",
                f.plainMs > 0 ? f.loadMs / f.plainMs : 0.0);
    std::printf("  a write transaction alone (commit)   %10.2f ms wall %8.2f ms CPU\n", f.commitMs,
                f.commitCpuMs);
    std::printf("  save a test with %2d performances     %10.2f ms wall %8.2f ms CPU (target < 10 ms)\n",
                p.performances, f.saveMs, f.saveCpuMs);
    // std::max(10, p.runs * 2) must stay equal to samples in Measure, or the label will name the
    // wrong count of pairs.
    std::printf("    ratio to the write transaction     %10.2f x wall (median of %d pairs)\n", f.saveRatio,
                std::max(10, p.runs * 2));
    std::printf("    load average before / after        %s\n", f.saveLoad.c_str());
    std::printf("  delete that test again               %10.2f ms\n", f.deleteTestMs);
    std::printf("  delete a person with 10 tests        %10.2f ms (target < 50)\n", f.deletePersonMs);
    std::printf("  load one test's performances         %10.2f ms (target < 5)\n", f.performancesMs);
    std::printf("  memory after the load (VmRSS)        %10.1f MB\n", f.rssAfterLoadKb / 1024.0);
    std::printf("  peak memory (VmHWM)                  %10.1f MB\n", f.hwmKb / 1024.0);
    std::fflush(stdout);
}

// Matches a prefix and takes the number after it; a missing number or one below 1 becomes 1, so
// "--runs=0" gives one run.
bool ParseInt(const char* arg, const char* name, int& value) {
    const size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0) {
        return false;
    }
    value = std::max(1, std::atoi(arg + n));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Params p;
    // Environment settings come first so the command line can override them; arguments apply in
    // order, so "--groups=50 --quick" ends with 20 groups.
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
        const char* arg = argv[i];
        if (std::strcmp(arg, "--quick") == 0) {
            quick();
        } else if (std::strcmp(arg, "--reindex") == 0) {
            p.reindex = true;
        } else if (std::strncmp(arg, "--dir=", 6) == 0) {
            p.dir = QString::fromLocal8Bit(arg + 6);
        } else if (std::strncmp(arg, "--journal=", 10) == 0 &&
                   QStringList({"delete", "truncate", "persist"}).contains(QString::fromLatin1(arg + 10))) {
            p.journal = QString::fromLatin1(arg + 10);
        } else if (std::strncmp(arg, "--only=", 7) == 0) {
            p.kinds = {QString::fromLatin1(arg + 7)};
        } else if (!ParseInt(arg, "--groups=", p.groups) && !ParseInt(arg, "--persons=", p.persons) &&
                   !ParseInt(arg, "--tests=", p.tests) && !ParseInt(arg, "--performances=", p.performances) &&
                   !ParseInt(arg, "--runs=", p.runs)) {
            std::fprintf(stderr,
                         "usage: %s [--quick] [--groups=N] [--persons=N] [--tests=N] [--performances=N] "
                         "[--runs=N] [--only=plain|encrypted] [--reindex] [--dir=PATH] "
                         "[--journal=delete|truncate|persist]\n",
                         argv[0]);
            return 2;
        }
    }
    int failures = 0;
    for (const QString& kind : p.kinds) {
        const bool encrypted = kind == QStringLiteral("encrypted");
        // --only is checked here, before its kind is measured, and an unknown kind stops the
        // program with status 2.
        if (!encrypted && kind != QStringLiteral("plain")) {
            std::fprintf(stderr, "unknown kind of file: %s\n", qPrintable(kind));
            return 2;
        }
        // Flushing before fork keeps text still buffered from being printed a second time by the
        // child.
        std::fflush(stdout);
        // Each file in a process of its own, so that the peak memory is that file's.
        const pid_t child = fork();
        if (child == 0) {
            // The child builds its own application and reports by itself; _exit ends it after the
            // explicit flush, without running the exit handlers it inherited from the parent.
            QCoreApplication app(argc, argv);
            Print(p, encrypted, Measure(p, encrypted));
            std::fflush(stdout);
            _exit(0);
        }
        int status = 0;
        // A failed fork, a failed wait, a crash or a non-zero status (Fail exits with 1) counts as
        // one failure, and the next kind is still measured.
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
