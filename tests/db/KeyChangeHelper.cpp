// Stands in for another running program during changes of the database key.
//
//   db_key_helper session DATABASE KEY      reads commands from standard input, one per line:
//                                           "insert NAME", "count", "reopen KEY", "quit";
//                                           answers each with one line ("ok", a number, or
//                                           "error: <engine text>")
//   db_key_helper rekey-loop DATABASE A B   re-keys the file from A to B and back until killed;
//                                           prints "ready" once the file is open
//
// KEY is the key in hexadecimal, or "-" for a file without encryption.
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "db/CSqlStatement.h"
#include "db/CZelDatabase_SQLite.h"
#include "platform/CaUserDialogs.h"

namespace {

std::optional<QByteArray> KeyFrom(const std::string& text) {
    if (text == "-") {
        return std::nullopt;
    }
    return QByteArray::fromHex(QByteArray::fromStdString(text));
}

bool OpenWith(CZelDatabase_SQLite& db, const QString& path, const std::optional<QByteArray>& key) {
    db.Close();
    db.ClearKey();
    db.SetKey(key);
    return db.Open(path) && db.IsReadable();
}

void Answer(const std::string& text) {
    std::cout << text << std::endl;
}

int Session(const QString& path, const std::optional<QByteArray>& key) {
    CZelDatabase_SQLite db(QStringLiteral("Other program"));
    if (!OpenWith(db, path, key)) {
        Answer("error: " + db.GetErrorMessage().toStdString());
        return 3;
    }
    Answer("ok");
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.rfind("insert ", 0) == 0) {
            CSqlStatement insert(db.GetHandle(), QStringLiteral("INSERT INTO Persons (Name) VALUES (?)"),
                                 CSqlStatement::Report::Silent);
            if (insert.BindText(1, QString::fromStdString(line.substr(7))) && insert.Execute()) {
                Answer("ok");
            } else {
                Answer("error: " + db.GetErrorMessage().toStdString());
            }
        } else if (line == "count") {
            CSqlStatement count(db.GetHandle(), QStringLiteral("SELECT count(*) FROM Persons"),
                                CSqlStatement::Report::Silent);
            if (count.Step() == CSqlStatement::StepResult::Row) {
                Answer(std::to_string(count.ColumnInt(0)));
            } else {
                Answer("error: " + db.GetErrorMessage().toStdString());
            }
        } else if (line.rfind("reopen ", 0) == 0) {
            Answer(OpenWith(db, path, KeyFrom(line.substr(7)))
                       ? "ok"
                       : "error: " + db.GetErrorMessage().toStdString());
        } else if (line == "quit") {
            return 0;
        } else {
            Answer("error: unknown command");
        }
    }
    return 0;
}

int RekeyLoop(const QString& path, const std::optional<QByteArray>& first,
              const std::optional<QByteArray>& second) {
    CZelDatabase_SQLite db(QStringLiteral("Re-keying program"));
    if (!OpenWith(db, path, first)) {
        return 3;
    }
    Answer("ready");
    for (bool toSecond = true;; toSecond = !toSecond) {
        if (!db.ChangeKey(toSecond ? second : first)) {
            return 4;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // No window may ever appear in a helper; messages go to standard error.
    SetUserDialogs(nullptr);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "session" && argc == 4) {
        return Session(QString::fromLocal8Bit(argv[2]), KeyFrom(argv[3]));
    }
    if (mode == "rekey-loop" && argc == 5) {
        return RekeyLoop(QString::fromLocal8Bit(argv[2]), KeyFrom(argv[3]), KeyFrom(argv[4]));
    }
    std::fprintf(stderr, "usage: db_key_helper session DATABASE KEY | rekey-loop DATABASE A B\n");
    return 2;
}
