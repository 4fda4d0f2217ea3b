/*
 * Finds groups, persons and tests by ID by walking every group through the data manager's group
 * cursor, and turns a record pointer back into its ID. FindTest collects every person first and
 * only then walks each person's tests through the test cursor, so the group loop has ended before
 * any test cursor starts. FindRecord picks one of the three finders by node kind. RecordID casts
 * the untyped node object according to that kind.
 */
#include "browser/CBrowserRecords.h"

#include <vector>

#include "data/CZelBDataManager.h"
#include "records/CZelGroup.h"
#include "records/CZelPerson.h"
#include "records/CZelTest.h"

// The loops over the groups run to the end, so the data manager's group cursor (one per kind) is
// never left half-way for the next caller.

CZelGroup* CBrowserRecords::FindGroup(CZelBDataManager& dataManager, int id) {
    // The first match is kept, so if two groups both have ID 7, the one earlier in cursor order is
    // returned.
    CZelGroup* found = nullptr;
    for (CZelGroup* group = dataManager.FirstGroup(); group; group = dataManager.NextGroup()) {
        if (!found && group->GetID() == id) {
            found = group;
        }
    }
    // The negative-ID check comes after the loop, so even a call with -1 leaves the cursor at its
    // end.
    return id >= 0 ? found : nullptr;
}

CZelPerson* CBrowserRecords::FindPerson(CZelBDataManager& dataManager, int id) {
    CZelPerson* found = nullptr;
    for (CZelGroup* group = dataManager.FirstGroup(); group; group = dataManager.NextGroup()) {
        for (CZelPerson& person : group->GetPersons()) {
            if (!found && person.GetID() == id) {
                found = &person;
            }
        }
    }
    return id >= 0 ? found : nullptr;
}

CZelTest* CBrowserRecords::FindTest(CZelBDataManager& dataManager, int id) {
    if (id < 0) {
        return nullptr;
    }
    // Persons are gathered before any test is walked, so the test cursor never runs while the
    // group cursor is part-way.
    std::vector<CZelPerson*> persons;
    for (CZelGroup* group = dataManager.FirstGroup(); group; group = dataManager.NextGroup()) {
        for (CZelPerson& person : group->GetPersons()) {
            persons.push_back(&person);
        }
    }
    for (CZelPerson* person : persons) {
        for (CZelTest* test = dataManager.FirstTestOfPerson(person); test;
             test = dataManager.NextTestOfPerson()) {
            if (test->GetID() == id) {
                // Returning early leaves only the test cursor part-way; the group loop has already
                // finished.
                return test;
            }
        }
    }
    return nullptr;
}

void* CBrowserRecords::FindRecord(CZelBDataManager& dataManager, ENodeKind kind, int id) {
    switch (kind) {
        case ENodeKind::Group:
            return FindGroup(dataManager, id);
        case ENodeKind::Person:
            return FindPerson(dataManager, id);
        case ENodeKind::Test:
            return FindTest(dataManager, id);
        // The database kind, and any other, stands for no record.
        default:
            return nullptr;
    }
}

int CBrowserRecords::RecordID(ENodeKind kind, const void* object) {
    // A null object, as on the database node, gives -1 before the kind is looked at.
    if (!object) {
        return -1;
    }
    switch (kind) {
        case ENodeKind::Group:
            return static_cast<const CZelGroup*>(object)->GetID();
        case ENodeKind::Person:
            return static_cast<const CZelPerson*>(object)->GetID();
        case ENodeKind::Test:
            return static_cast<const CZelTest*>(object)->GetID();
        default:
            return -1;
    }
}
