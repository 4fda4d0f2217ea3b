// Stands in for another running instance: opens the database given on the command line, watches a
// Persons table and inserts one person.
#include <QString>
#include <cstdio>

#include "db/CSqlStatement.h"
#include "db/CZelDatabase_SQLite.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: db_counter_helper database\n");
        return 2;
    }
    CZelDatabase_SQLite db(QStringLiteral("Other instance"));
    if (!db.Open(QString::fromLocal8Bit(argv[1])) || !db.IsReadable()) {
        return 3;
    }
    if (db.IsTableMissing(QStringLiteral("Persons")) == 1 &&
        !CSqlStatement(db.GetHandle(),
                       QStringLiteral("CREATE TABLE Persons (ID integer primary key, Name text)"))
             .Execute()) {
        return 4;
    }
    if (db.EnableChangeCounter(QStringLiteral("Persons")) != 1) {
        return 5;
    }
    CSqlStatement insert(db.GetHandle(), QStringLiteral("INSERT INTO Persons (ID, Name) VALUES (?, ?)"));
    if (!insert.BindInt(1, db.GetNextId(QStringLiteral("Persons"))) ||
        !insert.BindText(2, QStringLiteral("Zweite Instanz")) || !insert.Execute()) {
        return 6;
    }
    return 0;
}
