#pragma once

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QTime>
#include <list>
#include <map>
#include <vector>

#include "platform/CDayNumber.h"
#include "platform/CWin1252.h"
#include "records/CZelGroup.h"
#include "records/CZelMachine.h"
#include "records/CZelTest.h"

// Two persons of one group, two machines and three tests in memory (the golden files under golden/
// were worked out for them): Anna's test on the leg press with a movement done twice, her manual test
// on a machine without torque conversion, and Jörg's test with one 150-sample curve. The tests start
// without performances, as the data manager holds them; Load plays the database.
struct CExportFixture {
    CExportFixture() {
        group.SetID(1);
        group.SetName(QStringLiteral("Reha Nord"));
        CZelPerson a;
        a.SetID(1);
        a.SetFirstName(QStringLiteral("Anna"));
        a.SetLastName(QStringLiteral("Müller"));
        a.SetSex(QStringLiteral("F"));
        a.SetDateOfBirth(Day(1980, 5, 17));
        a.SetHeight(168);
        a.SetWeight(61500);
        anna = &group.AppendPerson(a);
        CZelPerson j;
        j.SetID(2);
        j.SetFirstName(QStringLiteral("Jörg"));
        j.SetLastName(QStringLiteral("Weiß"));
        j.SetSex(QStringLiteral("M"));
        j.SetDateOfBirth(Day(1975, 1, 2));
        joerg = &group.AppendPerson(j);

        press.ID = 3;
        press.MachineName = QStringLiteral("Beinpresse");
        press.Parameter = 2.0f;
        CZelLeverArm arm;
        arm.Name = QStringLiteral("Mitte");
        arm.Length = 500;
        press.AppendLeverArm(arm);
        left = &press.AppendMovement(Movement(10, QStringLiteral("Extension links")));
        right = &press.AppendMovement(Movement(11, QStringLiteral("Extension rechts")));
        curl.ID = 4;
        curl.MachineName = QStringLiteral("Bizeps");
        flexion = &curl.AppendMovement(Movement(20, QStringLiteral("Flexion")));

        CZelTest& t1 = AddTest(101, anna, &press, 500, Day(2024, 3, 1, 10, 15, 30));
        t1.SetAdditionalInfo(QStringLiteral("Nach Knie-OP\r\nlinks geschont"));
        Store(t1, left, 40.0, {0, 10, 20, 30, 40});
        Store(t1, left, 42.0, {0, 21, 42});
        Store(t1, right, 30.0, {0, 30});
        CZelTest& t2 = AddTest(102, anna, &curl, 0, Day(2024, 3, 2, 9, 0, 0));
        Store(t2, flexion, 25.5, {});
        CZelTest& t3 = AddTest(103, joerg, &press, 500, Day(2024, 3, 5, 14, 30, 0));
        t3.SetSupervisor(QStringLiteral("B. Groß\tTeam"));
        QVector<double> rising;
        for (int i = 0; i < 150; ++i) {
            rising << double(std::min(i, 50));
        }
        Store(t3, right, 50.0, rising);
    }
    CExportFixture(const CExportFixture&) = delete;
    CExportFixture& operator=(const CExportFixture&) = delete;

    static double Day(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
        return CDayNumber::FromDateTime(QDateTime(QDate(y, m, d), QTime(h, min, s)));
    }
    static CZelMovement Movement(int id, const QString& name) {
        CZelMovement movement;
        movement.ID = id;
        movement.MovementName = name;
        return movement;
    }
    CZelTest& AddTest(int id, CZelPerson* person, CZelMachine* machine, int leverArm, double created) {
        CZelTest& test = tests.emplace_back(person);
        test.SetID(id);
        test.SetName(QStringLiteral("Test %1").arg(id));
        test.SetCreated(created);
        test.SetSupervisor(QStringLiteral("Dr. Kraus"));
        test.SetMachine(machine, machine->ID);
        test.SetLeverArmLength(leverArm);
        return test;
    }
    void Store(CZelTest& test, CZelMovement* movement, double result, const QVector<double>& samples) {
        CZelPerformance performance(&test);
        performance.SetMovement(movement, movement->ID);
        performance.SetResult(result);
        performance.SetData(samples);
        stored[test.GetID()].push_back(performance);
    }
    // Plays the data manager's loading: false for a test the database does not know.
    bool Load(CZelTest& test) {
        ++loads;
        const auto found = stored.find(test.GetID());
        if (found == stored.end()) {
            return false;
        }
        test.SetPerformances(found->second);
        return true;
    }
    CZelTest& Test(int id) {
        for (CZelTest& test : tests) {
            if (test.GetID() == id) {
                return test;
            }
        }
        return tests.front();
    }
    std::vector<CZelTest*> All() {
        std::vector<CZelTest*> all;
        for (CZelTest& test : tests) {
            all.push_back(&test);
        }
        return all;
    }

    // A golden file as text with line feeds.
    static QString Golden(const QString& name) {
        QFile file(QStringLiteral(MYODEX_GOLDEN_DIR "/") + name);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                              : QStringLiteral("(missing)");
    }
    // An export file as text: Windows-1252 decoded, CR LF back to line feeds.
    static QString Exported(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return QStringLiteral("(no file)");
        }
        const QByteArray bytes = file.readAll();
        // Every line ends in CR LF: a lone LF, a lone CR or CR CR LF makes the comparison fail.
        QByteArray rest = bytes;
        rest.replace("\r\n", "");
        if (rest.contains('\n') || rest.contains('\r')) {
            return QStringLiteral("(a line break that is not CR LF)");
        }
        return CWin1252::Decode(bytes).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    }

    CZelGroup group;
    CZelPerson* anna = nullptr;
    CZelPerson* joerg = nullptr;
    CZelMachine press;
    CZelMachine curl;
    CZelMovement* left = nullptr;
    CZelMovement* right = nullptr;
    CZelMovement* flexion = nullptr;
    std::list<CZelTest> tests;
    std::map<int, std::list<CZelPerformance>> stored;
    int loads = 0;
};
