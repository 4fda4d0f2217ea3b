#pragma once

#include "browser/CBrowserKinds.h"

class CZelBDataManager;
class CZelGroup;
class CZelPerson;
class CZelTest;

// The data manager's records found by their ID. A reload replaces every record, and a dialog may
// have been open across one: views and commands keep IDs, and find the records again by them before
// they show or write anything.
class CBrowserRecords {
public:
    // None for a negative ID or a record that is gone.
    static CZelGroup* FindGroup(CZelBDataManager& dataManager, int id);
    static CZelPerson* FindPerson(CZelBDataManager& dataManager, int id);
    static CZelTest* FindTest(CZelBDataManager& dataManager, int id);
    // The record a node kind and ID stand for now, or none.
    static void* FindRecord(CZelBDataManager& dataManager, ENodeKind kind, int id);
    // The ID of the record at object, of the kind; -1 for none and for the database node.
    static int RecordID(ENodeKind kind, const void* object);
};
