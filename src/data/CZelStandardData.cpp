#include "data/CZelStandardData.h"

#include <QFileInfo>
#include <QSet>
#include <memory>

#include "data/CZelBDataManager.h"
#include "db/CSqlStatement.h"
#include "db/CSqlTransaction.h"
#include "db/CZelDatabase_SQLite.h"

namespace {

// Whether memory holds every machine of the file. Asked under the write lock: another program started
// at the same moment may have written the catalogue after this one loaded it. Machines only in memory
// do not count: a test on a machine the catalogue lost keeps an empty one of that ID there.
bool CatalogueIsCurrent(CZelBDataManager& working) {
    QSet<int> inMemory;
    for (CZelMachine* machine = working.FirstMachine(); machine; machine = working.NextMachine()) {
        inMemory.insert(machine->ID);
    }
    bool current = true;
    const bool read =
        CSqlStatement::Query(working.GetDatabase().GetHandle(),
                             QStringLiteral("SELECT ID FROM MyodexMachines"), {}, [&](CSqlStatement& row) {
                                 if (!inMemory.contains(row.ColumnInt(0))) {
                                     current = false;
                                 }
                             });
    return read && current;
}

bool Reload(CZelBDataManager& working) {
    return working.LoadMachines() == 1 && working.LoadTests() == 1;
}

}  // namespace

bool CZelStandardData::Update(CZelBDataManager& working, const QString& templatePath, CaProgress* progress) {
    // The template is read before the write lock is taken; whether it is needed is decided under it.
    std::unique_ptr<CZelBDataManager> delivered;
    if (working.CountMachines() == 0 && QFileInfo::exists(templatePath)) {
        auto connection = std::make_unique<CZelDatabase_SQLite>(QStringLiteral("Temp Zel Database"));
        if (connection->Open(templatePath) && connection->IsReadable()) {
            try {
                delivered = std::make_unique<CZelBDataManager>(std::move(connection));
            } catch (const CDataManagerError&) {
                // A damaged template adds nothing; the working database stays as it is.
            }
        }
    }

    // One immediate transaction from the question to the last write: programs started together on
    // a new file would otherwise each find the catalogue empty and each add the whole template.
    CSqlTransaction transaction(working.GetDatabase().GetHandle());
    if (!transaction.IsActive()) {
        return false;
    }
    bool changed = false;
    if (!CatalogueIsCurrent(working)) {
        // Another program wrote the catalogue meanwhile; every machine and test handed out before
        // is replaced, so the caller is told as if machines were added.
        Reload(working);
        changed = true;
    }
    if (delivered && working.CountMachines() == 0) {
        if (progress) {
            progress->SetRange(delivered->CountMachines());
        }
        for (CZelMachine* machine = delivered->FirstMachine(); machine; machine = delivered->NextMachine()) {
            CZelMachine probe(*machine);
            if (!working.FindMachineLike(probe) && working.AddMachine(*machine)) {
                changed = true;
            }
            if (progress) {
                progress->Step();
            }
        }
    }
    working.EnsureBuiltInMachines();
    if (!transaction.Commit()) {
        // Nothing of the update reached the file: memory goes back to what the file holds.
        Reload(working);
        return true;
    }
    return changed;
}
