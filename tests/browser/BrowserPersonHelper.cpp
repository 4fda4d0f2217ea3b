// Stands in for a second running program on the same database: adds one person to a group, or runs
// SQL statements with the change counting of a running program (its triggers count every row it
// changes in the groups, persons and tests tables).
//
//   browser_person_helper database group-id last-name
//   browser_person_helper database --sql statements
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "db/CSqlStatement.h"
#include "db/CZelDatabase_SQLite.h"
#include "records/CGroupZelDataCtrl.h"
#include "records/CPersonZelDataCtrl.h"
#include "records/CZelGroup.h"
#include "records/CZelTestDataCtrl.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: browser_person_helper database group-id last-name\n"
                     "       browser_person_helper database --sql statements\n");
        return 2;
    }
    CZelDatabase_SQLite db(QStringLiteral("Other instance"));
    if (!db.Open(QString::fromLocal8Bit(argv[1])) || !db.IsReadable()) {
        return 3;
    }
    CGroupZelDataCtrl groups(db);
    CPersonZelDataCtrl persons(db);
    CZelTestDataCtrl tests(db);
    if (std::strcmp(argv[2], "--sql") == 0) {
        if (!CSqlStatement::ExecuteScript(db.GetHandle(), QString::fromUtf8(argv[3]),
                                          CSqlStatement::Report::Silent)) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db.GetHandle()));
            return 5;
        }
        return 0;
    }
    CZelGroup group;
    group.SetID(std::atoi(argv[2]));
    CZelPerson person(&group);
    person.SetLastName(QString::fromLocal8Bit(argv[3]));
    person.SetFirstName(QStringLiteral("Zweite"));
    person.SetSex(QStringLiteral("F"));
    return persons.Insert(person) ? 0 : 4;
}
