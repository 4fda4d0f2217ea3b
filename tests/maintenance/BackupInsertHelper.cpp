// Stands in for another station writing to the database during a backup: opens the (encrypted)
// file, waits at the start line, then adds rows in transactions that each touch many pages (new
// rows with large blobs, changes to old rows) until the file "stop" appears in the folder. Prints
// the number of transactions and exits with 0 only when every one committed and nothing was shown.
#include <QFile>
#include <QString>
#include <cstdio>

#include "db/CSqlStatement.h"
#include "db/CSqlTransaction.h"
#include "db/CZelDatabase_SQLite.h"
#include "platform/CQuietUserDialogs.h"
#include "support/StartLine.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: backup_insert_helper database key folder\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QByteArray key(argv[2]);
    const QString folder = QString::fromLocal8Bit(argv[3]);
    CQuietUserDialogs dialogs;
    SetUserDialogs(&dialogs);
    CZelDatabase_SQLite db(QStringLiteral("Other station"));
    if (!key.isEmpty()) {
        db.SetKey(key);
    }
    if (!db.Open(path) || !db.IsReadable()) {
        return 3;
    }
    if (!WaitAtStartLine(folder, QStringLiteral("P0"))) {
        return 4;
    }
    sqlite3* handle = db.GetHandle();
    int committed = 0;
    int failed = 0;
    for (int round = 0; !QFile::exists(folder + QStringLiteral("/stop")); ++round) {
        const bool ok = CSqlTransaction::Run(handle, [&] {
            return CSqlStatement::ExecuteScript(
                handle, QStringLiteral("INSERT INTO Samples (Data) SELECT randomblob(3000) FROM "
                                       "(SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 "
                                       "UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL "
                                       "SELECT 8);"
                                       "UPDATE Samples SET Data = randomblob(3000) WHERE ID % 97 = %1;")
                            .arg(round % 97));
        });
        ok ? ++committed : ++failed;
    }
    std::printf("%d\n", committed);
    std::fflush(stdout);
    SetUserDialogs(nullptr);
    return failed == 0 && dialogs.Shown() == 0 ? 0 : 1;
}
