// Stands in for a second running program on the same database: adds one person to a group.
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "db/CZelDatabase_SQLite.h"
#include "records/CPersonZelDataCtrl.h"
#include "records/CZelGroup.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: browser_person_helper database group-id last-name\n");
        return 2;
    }
    CZelDatabase_SQLite db(QStringLiteral("Other instance"));
    if (!db.Open(QString::fromLocal8Bit(argv[1])) || !db.IsReadable()) {
        return 3;
    }
    CPersonZelDataCtrl persons(db);
    CZelGroup group;
    group.SetID(std::atoi(argv[2]));
    CZelPerson person(&group);
    person.SetLastName(QString::fromLocal8Bit(argv[3]));
    person.SetFirstName(QStringLiteral("Zweite"));
    person.SetSex(QStringLiteral("F"));
    return persons.Insert(person) ? 0 : 4;
}
