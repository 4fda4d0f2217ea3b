#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <memory>
#include <vector>

#include "data/CZelBDataManager.h"
#include "db/CSqlStatement.h"
#include "db/CZelDatabase_SQLite.h"
#include "support/CScriptedUserDialogs.h"
#include "support/CTempFolder.h"
#include "support/StartLine.h"

namespace {

const QByteArray kKey = QByteArrayLiteral("Vier Programme");

std::unique_ptr<CZelBDataManager> OpenManager(const QString& path) {
    auto connection = std::make_unique<CZelDatabase_SQLite>(QStringLiteral("Zel Database v.3.0"));
    connection->SetKey(kKey);
    EXPECT_TRUE(connection->Open(path));
    return std::make_unique<CZelBDataManager>(std::move(connection));
}

int Number(CZelBDataManager& manager, const QString& sql) {
    CSqlStatement query(manager.GetDatabase().GetHandle(), sql);
    return query.Step() == CSqlStatement::StepResult::Row ? query.ColumnInt(0) : -1;
}

}  // namespace

// Four programs add persons (and save some tests) to one encrypted file at the same moment. IDs
// are read as MAX(ID) + 1, so each allocation and its insert must happen under one write lock:
// otherwise two programs take the same ID and one insert fails (persons, tests) or, in the
// performances table that has no key, two rows share an ID.
TEST(ConcurrentInsert, FourProgramsAddingPersonsLoseNothing) {
    constexpr int kPrograms = 4;
    constexpr int kPersons = 300;
    constexpr int kTests = 20;

    CScriptedUserDialogs dialogs;
    CTempFolder folder;
    const QString path = folder.File("zel.s3db");
    {
        // The file exists with its tables, a group and a machine before the programs start.
        auto manager = OpenManager(path);
        CZelGroup group;
        group.SetName(QStringLiteral("Alle"));
        ASSERT_NE(manager->AddGroup(group), nullptr);
        CZelMachine machine;
        machine.MachineName = QStringLiteral("Beinpresse");
        for (const char* name : {"Links", "Rechts", "Beide"}) {
            CZelMovement movement;
            movement.MovementName = QString::fromLatin1(name);
            machine.AppendMovement(movement);
        }
        ASSERT_NE(manager->AddMachine(machine), nullptr);
    }

    std::vector<std::unique_ptr<QProcess>> programs;
    for (int p = 0; p < kPrograms; ++p) {
        auto& program = programs.emplace_back(std::make_unique<QProcess>());
        program->start(QStringLiteral(MYODEX_DB_INSERT_HELPER),
                       {path, QString::fromLatin1(kKey), QStringLiteral("P%1").arg(p),
                        QString::number(kPersons), QString::number(kTests), folder.Path()});
        ASSERT_TRUE(program->waitForStarted(10000));
    }
    // Every program has loaded the file before any of them writes.
    StartTogether(folder.Path(), kPrograms);

    QSet<int> personIds, testIds, performanceIds;
    int persons = 0, tests = 0, performances = 0;
    for (int p = 0; p < kPrograms; ++p) {
        QProcess& program = *programs[p];
        ASSERT_TRUE(program.waitForFinished(300000)) << "program " << p;
        const QByteArray errors = program.readAllStandardError();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << "program " << p << ": " << errors.constData();
        for (const QByteArray& line : program.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() != 2) {
                continue;
            }
            const int id = parts[1].toInt();
            if (parts[0] == "person") {
                ++persons;
                personIds.insert(id);
            } else if (parts[0] == "test") {
                ++tests;
                testIds.insert(id);
            } else if (parts[0] == "performance") {
                ++performances;
                performanceIds.insert(id);
            }
        }
    }
    // Every insert reported success, under an ID no other program got.
    EXPECT_EQ(persons, kPrograms * kPersons);
    EXPECT_EQ(personIds.size(), persons);
    EXPECT_EQ(tests, kPrograms * kTests);
    EXPECT_EQ(testIds.size(), tests);
    EXPECT_EQ(performances, kPrograms * kTests * 3);
    EXPECT_EQ(performanceIds.size(), performances);

    // And every row is in the file under the ID its program was told.
    auto manager = OpenManager(path);
    EXPECT_EQ(manager->CountPersons(nullptr), kPrograms * kPersons);
    EXPECT_EQ(manager->CountTests(nullptr, nullptr), kPrograms * kTests);
    QSet<int> loaded;
    for (const CZelPerson& person : manager->FirstGroup()->GetPersons()) {
        loaded.insert(person.GetID());
    }
    EXPECT_EQ(loaded, personIds);
    EXPECT_EQ(Number(*manager, QStringLiteral("SELECT COUNT(DISTINCT ID) FROM MyodexTestPerformances")),
              kPrograms * kTests * 3);
    EXPECT_EQ(Number(*manager, QStringLiteral("SELECT COUNT(*) FROM MyodexTestPerformances")),
              kPrograms * kTests * 3);
    for (int p = 0; p < kPrograms; ++p) {
        EXPECT_EQ(
            Number(*manager, QStringLiteral("SELECT COUNT(*) FROM Persons WHERE FirstName = 'P%1'").arg(p)),
            kPersons);
    }
    EXPECT_TRUE(dialogs.log.empty());
}
