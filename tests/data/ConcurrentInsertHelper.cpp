// Stands in for one of several programs writing to the same file at once: opens the (encrypted)
// database through the data manager, waits until every instance is ready, then adds persons to a
// group and saves a few tests, all through the program's own insert paths. Prints one line per
// stored row ("person <ID>", "test <ID>", "performance <ID>") and exits with 0 only when every
// insert succeeded and nothing was shown to the user.
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QThread>
#include <cstdio>
#include <memory>

#include "data/CZelBDataManager.h"
#include "db/CZelDatabase_SQLite.h"
#include "platform/CQuietUserDialogs.h"
#include "support/StartLine.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 7) {
        std::fprintf(stderr, "usage: data_insert_helper database key tag persons tests folder\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QByteArray key(argv[2]);
    const QString tag = QString::fromLocal8Bit(argv[3]);
    const int personCount = QByteArray(argv[4]).toInt();
    const int testCount = QByteArray(argv[5]).toInt();
    const QString folder = QString::fromLocal8Bit(argv[6]);

    // Whatever would have been shown goes to standard error and makes the run fail.
    CQuietUserDialogs dialogs;
    SetUserDialogs(&dialogs);
    std::unique_ptr<CZelBDataManager> manager;
    {
        auto connection = std::make_unique<CZelDatabase_SQLite>(QStringLiteral("Zel Database v.3.0"));
        if (!key.isEmpty()) {
            connection->SetKey(key);
        }
        if (!connection->Open(path)) {
            return 3;
        }
        try {
            manager = std::make_unique<CZelBDataManager>(std::move(connection));
        } catch (const CDataManagerError& error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 4;
        }
    }
    CZelGroup* group = manager->FirstGroup();
    CZelMachine* machine = manager->FirstMachine();
    if (!group || !machine) {
        return 5;
    }

    // All instances start writing at the same moment.
    if (!WaitAtStartLine(folder, tag)) {
        return 7;
    }

    int failed = 0;
    for (int i = 0; i < personCount; ++i) {
        CZelPerson person(group);
        person.SetLastName(QStringLiteral("%1-%2").arg(tag).arg(i));
        person.SetFirstName(tag);
        if (!manager->AddPerson(person)) {
            ++failed;
            continue;
        }
        std::printf("person %d\n", person.GetID());
        if (i >= testCount) {
            continue;
        }
        // Some of the persons get a test, whose performances have IDs without a key to guard them.
        CZelTest test(&group->GetPersons().back());
        test.SetName(QStringLiteral("Test %1").arg(tag));
        test.SetMachine(machine, machine->ID);
        for (const CZelMovement& movement : machine->Movements()) {
            CZelPerformance performance;
            performance.SetMovement(const_cast<CZelMovement*>(&movement), movement.ID);
            performance.SetResult(40.0 + i);
            performance.SetData({1.0, 40.0 + i, 2.0});
            test.AddPerformance(performance);
        }
        const CZelTest* stored = manager->AddTest(test);
        if (!stored) {
            ++failed;
            continue;
        }
        std::printf("test %d\n", stored->GetID());
        for (const CZelPerformance& performance : stored->GetPerformances()) {
            std::printf("performance %d\n", performance.GetID());
        }
    }
    std::fflush(stdout);
    SetUserDialogs(nullptr);
    if (failed) {
        std::fprintf(stderr, "%d inserts failed\n", failed);
    }
    return failed == 0 && dialogs.Shown() == 0 ? 0 : 1;
}
