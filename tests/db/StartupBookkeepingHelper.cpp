// Stands in for one of several programs started at the same moment on a new file: waits until every
// instance is ready, then opens the file and does what the program does at start (the data manager
// records the program in SoftwareVersion and TestReferences; with a template database given, the
// standard-data update follows). Exits with 0 only when everything opened and nothing was shown.
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QThread>
#include <cstdio>
#include <memory>

#include "data/CZelBDataManager.h"
#include "data/CZelStandardData.h"
#include "db/CZelDatabase_SQLite.h"
#include "platform/CQuietUserDialogs.h"
#include "support/StartLine.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: db_startup_helper database folder tag [template]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString tag = QString::fromLocal8Bit(argv[3]);
    const QString templatePath = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString();

    // Whatever would have been shown goes to standard error and makes the run fail.
    CQuietUserDialogs dialogs;
    SetUserDialogs(&dialogs);

    // All instances start at the same moment.
    if (!WaitAtStartLine(folder, tag)) {
        return 7;
    }

    int result = 0;
    {
        auto connection = std::make_unique<CZelDatabase_SQLite>(QStringLiteral("Zel Database v.3.0"));
        if (!connection->Open(path) || !connection->IsReadable()) {
            return 3;
        }
        try {
            CZelBDataManager manager(std::move(connection));
            if (!templatePath.isEmpty()) {
                CZelStandardData::Update(manager, templatePath, nullptr);
            }
        } catch (const CDataManagerError& error) {
            std::fprintf(stderr, "%s\n", error.what());
            result = 4;
        }
    }
    SetUserDialogs(nullptr);
    return result != 0 ? result : (dialogs.Shown() == 0 ? 0 : 1);
}
