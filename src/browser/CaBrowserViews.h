#pragma once

#include "data/CZelBDataManager.h"

// What the browser's database session asks of the views around a reload. The session reads the
// records; the views show them and keep nothing of them across a reload but kinds and IDs.
class CaBrowserViews {
public:
    virtual ~CaBrowserViews() = default;

    // Before the records are read again: no view may point into them any more.
    virtual void ReleaseRecords() = 0;
    // After every record was read again: the views find what they showed by ID, and the group or
    // person of idToSelect is selected again.
    virtual void ShowReloaded(int idToSelect) = 0;
    // Other programs only added records, which the data manager appended to what it holds: the views
    // add them where they belong and keep everything else as it is (selection, expansion, scrolling).
    virtual void ShowAdded(const CZelBDataManager::CAddedRecords& added) = 0;
    // After another database was opened and read: the views start afresh on it.
    virtual void ShowOtherDatabase() = 0;
    // Nothing can be shown: the views empty and keep no record.
    virtual void EmptyViews() = 0;
};
