// Builds the template database from its readable source (resources/template/catalogue.json) with
// the program's own table controllers, so the file holds exactly the tables a new database gets.
//
//   myodex-templatedb <catalogue.json> <default_zel.s3db>
//
// The IDs written in the source are checked against the IDs the controllers hand out; the file is
// plain (no key) and holds nothing but the three catalogue tables.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <cstdio>

#include "db/CSqlStatement.h"
#include "db/CZelDatabase_SQLite.h"
#include "records/CZelLeverArmDataCtrl.h"
#include "records/CZelMachine.h"
#include "records/CZelMachineDataCtrl.h"
#include "records/CZelMovementDataCtrl.h"

namespace {

bool Fail(const QString& text) {
    std::fprintf(stderr, "myodex-templatedb: %s\n", qUtf8Printable(text));
    return false;
}

bool ReadSource(const QString& path, QJsonArray& machines) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Fail(QStringLiteral("cannot read %1").arg(path));
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (document.isNull()) {
        return Fail(QStringLiteral("%1: %2 at offset %3").arg(path, error.errorString()).arg(error.offset));
    }
    machines = document.object().value(QStringLiteral("Machines")).toArray();
    return !machines.isEmpty() || Fail(QStringLiteral("%1: no machines").arg(path));
}

// An ID the source gives must be the one the table hands out, or the catalogue would not be the
// one the source shows.
bool CheckId(const char* what, int written, const QJsonObject& source) {
    const int expected = source.value(QStringLiteral("ID")).toInt(-1);
    return written == expected ||
           Fail(
               QStringLiteral("%1 stored as ID %2, the source says %3").arg(what).arg(written).arg(expected));
}

bool WriteCatalogue(CaZelDatabase& db, const QJsonArray& source) {
    CZelMachineDataCtrl machines(db);
    CZelMovementDataCtrl movements(db);
    CZelLeverArmDataCtrl arms(db);
    for (const QJsonValue& value : source) {
        const QJsonObject m = value.toObject();
        CZelMachine machine;
        machine.MachineName = m.value(QStringLiteral("MachineName")).toString();
        machine.MachineInfo = m.value(QStringLiteral("MachineInfo")).toString();
        machine.Parameter = float(m.value(QStringLiteral("Parameter")).toDouble());
        machine.Active = m.value(QStringLiteral("Active")).toBool(false);
        machine.Picture = m.value(QStringLiteral("Picture")).toString();
        machine.Model = m.value(QStringLiteral("Model")).toString();
        if (!machines.Insert(machine)) {
            return Fail(QStringLiteral("machine %1 not written").arg(machine.MachineName));
        }
        if (!CheckId("machine", machine.ID, m)) {
            return false;
        }
        for (const QJsonValue& movementValue : m.value(QStringLiteral("Movements")).toArray()) {
            const QJsonObject v = movementValue.toObject();
            CZelMovement movement;
            movement.MovementName = v.value(QStringLiteral("MovementName")).toString();
            movement.MovementInfo = v.value(QStringLiteral("MovementInfo")).toString();
            movement.Picture = v.value(QStringLiteral("Picture")).toString();
            CZelMovement& stored = machine.AppendMovement(movement);
            if (!movements.Insert(stored)) {
                return Fail(QStringLiteral("movement %1 not written").arg(movement.MovementName));
            }
            if (!CheckId("movement", stored.ID, v)) {
                return false;
            }
        }
        for (const QJsonValue& armValue : m.value(QStringLiteral("LeverArms")).toArray()) {
            const QJsonObject a = armValue.toObject();
            CZelLeverArm arm;
            arm.ID = a.value(QStringLiteral("ID")).toInt(-1);
            arm.Name = a.value(QStringLiteral("Name")).toString();
            arm.Length = a.value(QStringLiteral("Length")).toInt();
            if (arm.ID <= 0) {
                return Fail(QStringLiteral("lever arm %1 has no ID").arg(arm.Name));
            }
            if (!arms.Insert(machine.AppendLeverArm(arm))) {
                return Fail(QStringLiteral("lever arm %1 not written").arg(arm.Name));
            }
        }
    }
    return true;
}

// Nothing but the three tables: no counter table, no triggers, no indexes of anyone's making.
bool CheckSchema(CaZelDatabase& db) {
    CSqlStatement query(db.GetHandle(), QStringLiteral("SELECT type, name FROM sqlite_master ORDER BY name"));
    QStringList found;
    while (query.Step() == CSqlStatement::StepResult::Row) {
        found.append(query.ColumnText(0) + QLatin1Char(' ') + query.ColumnText(1));
    }
    const QStringList expected = {QStringLiteral("table MyodexLeverArms"),
                                  QStringLiteral("table MyodexMachines"),
                                  QStringLiteral("table MyodexMovements")};
    return found == expected ||
           Fail(QStringLiteral("unexpected schema: %1").arg(found.join(QStringLiteral(", "))));
}

bool Build(const QString& sourcePath, const QString& target) {
    QJsonArray source;
    if (!ReadSource(sourcePath, source)) {
        return false;
    }
    QFile::remove(target);
    QFile::remove(target + QStringLiteral("-journal"));
    CZelDatabase_SQLite db(QStringLiteral("Temp Zel Database"));
    if (!db.Open(target)) {
        return Fail(QStringLiteral("cannot create %1").arg(target));
    }
    // The file travels inside the program: no journal may stay beside it.
    if (sqlite3_exec(db.GetHandle(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return Fail(QStringLiteral("cannot set the journal mode"));
    }
    if (!db.BeginTransaction()) {
        return Fail(QStringLiteral("cannot begin a transaction"));
    }
    if (!WriteCatalogue(db, source)) {
        db.Rollback();
        return false;
    }
    if (!db.Commit()) {
        return Fail(QStringLiteral("cannot commit"));
    }
    const bool ok = CheckSchema(db);
    db.Close();
    if (QFile::exists(target + QStringLiteral("-journal"))) {
        return Fail(QStringLiteral("a journal was left behind"));
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: myodex-templatedb <catalogue.json> <default_zel.s3db>\n");
        return 2;
    }
    const QString target = QFile::decodeName(argv[2]);
    if (!Build(QFile::decodeName(argv[1]), target)) {
        // A half-made template must not be embedded; the next build starts again.
        QFile::remove(target);
        return 1;
    }
    return 0;
}
