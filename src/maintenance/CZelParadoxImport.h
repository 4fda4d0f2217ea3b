#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <list>

#include "data/CBaseZelDataManager.h"
#include "records/CZelGroup.h"

class CParadoxTable;

// The one-time import of the old Paradox database: its groups and persons (tables GROUPS and
// PERSONS in one folder) are read, mapped to this program's records and merged into the open
// database. Tests and machines of the old program are not taken over.
class CZelParadoxImport {
public:
    enum class EOutcome {
        Imported,          // written (or everything was there already)
        NoGroupsTable,     // the folder holds no GROUPS.DB
        GroupsUnreadable,  // GROUPS.DB is damaged or cannot be read
        WriteFailed,       // a row could not be written; nothing was imported
    };
    struct CResult {
        EOutcome outcome = EOutcome::NoGroupsTable;
        CBaseZelDataManager::CImportCounts counts;
        // Groups and persons left out because a text holds a character the database cannot store.
        QStringList refused;
        // Why the persons could not be read (PERSONS.DB missing or damaged); empty when they were.
        QString personsProblem;
        // Why GROUPS.DB could not be read.
        QString groupsProblem;
        // Long memo texts of which only the beginning could be read.
        int truncatedTexts = 0;
    };

    // The folder the old program kept its tables in, as it is here: "ZelDB20" in the documents
    // folder chosen on the first start.
    static QString OldDatabaseFolder(const QString& documentsFolder);
    // Whether the folder holds the old tables (a GROUPS.DB, its name in any case).
    static bool HoldsOldTables(const QString& folder);
    // Whether the start-up offers the import: it has not been answered before and the old folder in
    // the documents folder holds the old tables.
    static bool OfferImportAtStart(const QString& documentsFolder, bool paradoxImported);

    // The groups of the old GROUPS table, in table order, mapped to new records (ID -1, OldID the old
    // key as text).
    static void ImportGroups(const CParadoxTable& table, std::list<CZelGroup>& groups);
    // Appends the persons of the old PERSONS table whose GroupID is the group's OldID, in table
    // order, mapped to new records of the group.
    static void ImportPersons(const CParadoxTable& table, CZelGroup& group);
    // The old weight as grams: the old program kept kilograms, so a value below 1000 (no person
    // weighs less than a kilogram) is kilograms and is stored x 1000, rounded; a larger value is
    // taken as grams. Empty, negative or absurd values give 0.
    static int WeightInGrams(const QVariant& weight);

    // Reads the tables in folder and merges them into the data manager in one transaction, reporting
    // progress through the two callbacks. Marks the import as done in the settings record
    // (ParadoxImported) when it was written. Memory is not changed: reload the data manager after an
    // Imported outcome. No message is shown here except the engine's text of a failed write.
    static CResult Run(CBaseZelDataManager& manager, const QString& folder,
                       const CBaseZelDataManager::ProgressText& progressText,
                       const CBaseZelDataManager::ProgressPosition& progressPosition);

    // The German message for the user about a finished run.
    static QString ResultMessage(const CResult& result, const QString& folder);
};
