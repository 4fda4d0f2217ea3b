// The change watch when another program writes into the open database: what one look costs the
// window thread when the other program stored a test (the new test joins the browser), against the
// same look after an edit, which reads every record again (the anchor). A generated database of 200
// groups, 10,000 persons and 100,000 tests; the browser window is shown (offscreen unless a display
// is named) with a person of a group in the middle focused, so that the new test joins its list.
//
//   reload_bench [--runs=N] [--dir=PATH]
//
// The database is generated once into the folder (default /tmp/myodex-reload-bench) and copied for
// every run of the program, so the runs start alike. The other program is a second connection with
// the change counting of a running program (its temporary triggers); it has no update hook, so this
// program's own change count does not see its writes, as it would not see another process's.
// Figures: the window thread's CPU time and the wall time of one look including the events it
// leaves (the columns' fitting, the painting), median of the runs.

#include <sqlite3.h>
#include <time.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchFigures.h"
#include "browser/CZelBDBBrowserCtrl.h"
#include "browser/FBaseDBBrowserForm.h"
#include "data/CZelBDataManager.h"
#include "db/CSqlStatement.h"
#include "db/CZelDatabase_SQLite.h"
#include "platform/CQuietUserDialogs.h"
#include "settings/CZelBSettingsCtrl.h"
#include "settings/CZelSettings.h"

namespace {

using BenchFigures::ThreadCpuMs;
using BenchFigures::Median;

constexpr int kGroups = 200;
constexpr int kPersons = 10000;
constexpr int kTests = 100000;

bool Generate(const QString& path) {
    QFile::remove(path);
    int machineId = -1;
    {
        auto connection = std::make_unique<CZelDatabase_SQLite>(QStringLiteral("Bench"));
        if (!connection->Open(path)) {
            return false;
        }
        // The data manager creates the tables as the program does.
        CZelBDataManager manager(std::move(connection));
        CZelMachine machine;
        machine.MachineName = QStringLiteral("Beinpresse");
        CZelMovement movement;
        movement.MovementName = QStringLiteral("Links Strecken");
        machine.AppendMovement(movement);
        const CZelMachine* stored = manager.AddMachine(machine);
        if (!stored) {
            return false;
        }
        machineId = stored->ID;
    }
    CZelDatabase_SQLite db(QStringLiteral("Bench"));
    if (!db.Open(path)) {
        return false;
    }
    return CSqlStatement::ExecuteScript(
        db.GetHandle(),
        QStringLiteral(
            "BEGIN;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO Groups (ID, Name, Created) SELECT i, printf('Gruppe %03d', i), 45000 FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
            "INSERT INTO Persons (ID, LastName, FirstName, GroupID, Sex, Created) "
            "SELECT i, printf('Name%05d', i), 'Vorname', (i - 1) % %1 + 1, 'M', 45000 FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %3) "
            "INSERT INTO MyodexTests (ID, PersonID, ProtocolID, Name, Created, Supervisor, AdditionalInfo, "
            "Type, MachineID, LeverArmLength) SELECT i, (i - 1) % %2 + 1, 0, 'Test ' || i, 45000 + i / "
            "100.0, "
            "'', '', 0, %4, 350 FROM n;"
            "COMMIT;")
            .arg(kGroups)
            .arg(kPersons)
            .arg(kTests)
            .arg(machineId));
}

// Another running program on the same file: its own connection with its own counting triggers.
class COtherProgram {
public:
    explicit COtherProgram(const QString& path) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK) {
            return;
        }
        sqlite3_busy_timeout(m_db, 10000);
        for (const char* table : {"Groups", "Persons", "MyodexTests"}) {
            for (const char* when : {"insert", "update", "delete"}) {
                Run(QStringLiteral("CREATE TEMP TRIGGER %1_counter_trigger_%2 AFTER %3 ON %1 FOR EACH ROW "
                                   "BEGIN UPDATE counter_table SET n = n + 1; END;")
                        .arg(QLatin1String(table), QLatin1String(when), QString::fromLatin1(when).toUpper()));
            }
        }
    }
    ~COtherProgram() { sqlite3_close(m_db); }
    bool Run(const QString& sql) {
        return m_db && sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3* m_db = nullptr;
};

struct CLook {
    double cpuMs = 0;
    double wallMs = 0;
};

// One tick of the watch and the events it leaves behind.
CLook Look(CZelBDBBrowserCtrl& browser, bool& ok) {
    CLook look;
    QElapsedTimer wall;
    const double cpu = ThreadCpuMs();
    wall.start();
    ok = browser.CheckForChanges();
    QApplication::processEvents();
    look.wallMs = double(wall.nsecsElapsed()) / 1e6;
    look.cpuMs = ThreadCpuMs() - cpu;
    return look;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int runs = 5;
    QString dir = QStringLiteral("/tmp/myodex-reload-bench");
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QStringLiteral("--runs="))) {
            runs = std::max(1, arg.mid(7).toInt());
        } else if (arg.startsWith(QStringLiteral("--dir="))) {
            dir = arg.mid(6);
        } else {
            std::fprintf(stderr, "usage: reload_bench [--runs=N] [--dir=PATH]\n");
            return 2;
        }
    }
    QDir().mkpath(dir);
    // The settings and program folders of the bench stay in its folder.
    qputenv("MYODEX_DOCUMENTS", (dir + QStringLiteral("/home/Documents")).toUtf8());
    qputenv("MYODEX_COMMON_DOCUMENTS", (dir + QStringLiteral("/public")).toUtf8());
    qputenv("MYODEX_DATA_DIR", (dir + QStringLiteral("/data")).toUtf8());
    QApplication app(argc, argv);
    CQuietUserDialogs dialogs(true);
    SetUserDialogs(&dialogs);

    const QString generated = dir + QStringLiteral("/reload_bench.s3db");
    if (!QFileInfo::exists(generated)) {
        std::printf("generating %d groups, %d persons, %d tests ...\n", kGroups, kPersons, kTests);
        std::fflush(stdout);
        if (!Generate(generated)) {
            std::fprintf(stderr, "the database could not be generated\n");
            QFile::remove(generated);
            return 1;
        }
    }
    const QString path = dir + QStringLiteral("/reload_bench_run.s3db");
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    if (!QFile::copy(generated, path)) {
        std::fprintf(stderr, "the database could not be copied\n");
        return 1;
    }

    ZelSettings().Reset();
    auto connection = std::make_unique<CZelDatabase_SQLite>(QStringLiteral("Zel Database v.3.0"));
    if (!connection->Open(path)) {
        return 1;
    }
    QElapsedTimer loadClock;
    loadClock.start();
    CZelBDataManager manager(std::move(connection));
    const qint64 loadMs = loadClock.elapsed();
    CZelBSettingsCtrl settings(QStringLiteral("Settings.ini"));
    CZelBDBBrowserCtrl browser(manager, settings);
    browser.EditGroup = [](CZelGroup&) { return false; };
    browser.EditPerson = [](CZelPerson&, bool) { return false; };
    TBaseDBBrowserForm& form = browser.BrowserForm();
    form.resize(1200, 800);
    form.show();
    browser.RebuildTree(-1);
    QApplication::processEvents();

    // A person of a group in the middle, its group expanded and scrolled to.
    QTreeWidgetItem* root = form.DBTree->topLevelItem(0);
    QTreeWidgetItem* groupNode = root->child(kGroups / 2);
    QTreeWidgetItem* personNode = groupNode->child(groupNode->childCount() / 2);
    form.DBTree->expandItem(groupNode);
    form.DBTree->setCurrentItem(personNode);
    form.DBTree->scrollToItem(personNode);
    QApplication::processEvents();
    const CZelPerson* person = browser.GetCurrentPerson();
    if (!person) {
        std::fprintf(stderr, "no person selected\n");
        return 1;
    }
    const int personId = person->GetID();
    const int personRows = form.ContentsTree->topLevelItemCount();
    bool ok = browser.CheckForChanges();

    COtherProgram other(path);
    std::vector<double> addCpu, addWall, fullCpu, fullWall;
    int kept = 0;
    int nextTest = kTests + 1;
    for (int run = 0; run < runs && ok; ++run) {
        // Another program stores a test of the focused person.
        if (!other.Run(QStringLiteral("INSERT INTO MyodexTests (ID, PersonID, ProtocolID, Name, Created, "
                                      "Supervisor, AdditionalInfo, Type, MachineID, LeverArmLength) "
                                      "SELECT %1, %2, 0, 'Neu', 46000, '', '', 0, MachineID, 350 "
                                      "FROM MyodexTests WHERE ID = 1;")
                           .arg(nextTest++)
                           .arg(personId))) {
            std::fprintf(stderr, "the other program could not write\n");
            return 1;
        }
        const CLook added = Look(browser, ok);
        addCpu.push_back(added.cpuMs);
        addWall.push_back(added.wallMs);
        kept += form.DBTree->currentItem() == personNode && browser.GetCurrentPerson() == person &&
                        form.ContentsTree->topLevelItemCount() == personRows + run + 1
                    ? 1
                    : 0;

        // Another program edits a person: everything is read again (the anchor).
        if (!other.Run(QStringLiteral("UPDATE Persons SET AdditionalInfo = '%1' WHERE ID = 1;").arg(run))) {
            std::fprintf(stderr, "the other program could not write\n");
            return 1;
        }
        const CLook full = Look(browser, ok);
        fullCpu.push_back(full.cpuMs);
        fullWall.push_back(full.wallMs);
        // The reload built the tree anew: find the person's node again for the next round.
        personNode = form.DBTree->currentItem();
        person = browser.GetCurrentPerson();
        if (!person || person->GetID() != personId) {
            std::fprintf(stderr, "the selection was lost in the reload\n");
            return 1;
        }
    }
    if (!ok) {
        std::fprintf(stderr, "the database could no longer be read\n");
        return 1;
    }

    std::printf("database          %d groups, %d persons, %d tests (start-up load %lld ms)\n", kGroups,
                kPersons, kTests, static_cast<long long>(loadMs));
    for (size_t i = 0; i < addCpu.size(); ++i) {
        std::printf(
            "run %zu             test added: %7.2f ms CPU %7.2f ms wall | full reload: %7.2f ms CPU "
            "%7.2f ms wall\n",
            i + 1, addCpu[i], addWall[i], fullCpu[i], fullWall[i]);
    }
    const double aCpu = Median(addCpu), aWall = Median(addWall);
    const double fCpu = Median(fullCpu), fWall = Median(fullWall);
    std::printf("full reload       %10.2f ms CPU  %10.2f ms wall  (anchor, median of %zu)\n", fCpu, fWall,
                fullCpu.size());
    std::printf("test added        %10.2f ms CPU  %10.2f ms wall  (median; target under 20 ms)\n", aCpu,
                aWall);
    std::printf("ratio to anchor   %10.3f  CPU  %10.3f  wall\n", aCpu / std::max(fCpu, 1e-9),
                aWall / std::max(fWall, 1e-9));
    std::printf("selection kept    %d of %zu looks (same tree item, same record, the new row listed)\n", kept,
                addCpu.size());
    SetUserDialogs(nullptr);
    QFile::remove(path);
    return 0;
}
