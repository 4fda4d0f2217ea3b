#pragma once

#include <sqlite3.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

#include "db/CZelDatabase_SQLite.h"

// Database files as the tests of opening need them: a sound one of many pages, and the same cut short
// at its end, as an interrupted copy or a full disk leaves it.
struct CDatabaseFiles {
    // The page size of files the engine makes today.
    static constexpr qint64 kPageSize = 4096;

    // A table of 100 rows of 1000 bytes (some 30 pages), encrypted with the key when one is given.
    static bool MakeSound(const QString& path, const std::optional<QByteArray>& key = std::nullopt) {
        CZelDatabase_SQLite db(QStringLiteral("maker"));
        db.SetKey(key);
        return db.Open(path) &&
               sqlite3_exec(db.GetHandle(),
                            "CREATE TABLE Filler(ID integer primary key, Data blob);"
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                            "INSERT INTO Filler(Data) SELECT randomblob(1000) FROM n;",
                            nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // Removes that many bytes from the end of the file.
    static bool CutShort(const QString& path, qint64 bytes) {
        QFile file(path);
        return file.size() > bytes && file.resize(file.size() - bytes);
    }
};
