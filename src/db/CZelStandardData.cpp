/*
 * Copies the machines of a template database file into a working database that has none, then lets
 * the working manager add its built-in machines. The template is opened on a temporary connection
 * that moves into a second manager. If opening, reading or building that manager fails, nothing is
 * copied. The result is true only when at least one machine was added.
 */
#include "db/CZelStandardData.h"

#include <QFileInfo>
#include <memory>

#include "db/CZelBDataManager.h"
#include "db/CZelDatabase_SQLite.h"

bool CZelStandardData::Update(CZelBDataManager& working, const QString& templatePath, CaProgress* progress) {
    bool added = false;
    // A working database with any machine, or a missing template, skips the copy.
    if (working.CountMachines() == 0 && QFileInfo::exists(templatePath)) {
        auto connection = std::make_unique<CZelDatabase_SQLite>(QStringLiteral("Temp Zel Database"));
        std::unique_ptr<CZelBDataManager> delivered;
        if (connection->Open(templatePath) && connection->IsReadable()) {
            try {
                delivered = std::make_unique<CZelBDataManager>(std::move(connection));
            } catch (const CDataManagerError&) {
                // A damaged template adds nothing; the working database stays as it is.
            }
        }
        if (delivered) {
            if (progress) {
                progress->SetRange(delivered->CountMachines());
            }
            for (CZelMachine* machine = delivered->FirstMachine(); machine;
                 machine = delivered->NextMachine()) {
                CZelMachine probe(*machine);
                // A machine that already has a match in the working database is skipped, so
                // running twice adds nothing twice.
                if (!working.FindMachineLike(probe) && working.AddMachine(*machine)) {
                    added = true;
                }
                if (progress) {
                    progress->Step();
                }
            }
        }
    }
    // Runs on every path, including a skipped or failed copy.
    working.EnsureBuiltInMachines();
    return added;
}
