#pragma once

#include <list>
#include <utility>

#include "records/CZelGroup.h"
#include "records/CZelPerson.h"
#include "records/CaZelDataCtrl.h"

class CZelTestDataCtrl;
class CZelTestPerformanceDataCtrl;

// The Persons table.
class CPersonZelDataCtrl : public CaZelDataCtrl<CZelPerson> {
public:
    // Creates the table when it is missing, otherwise counts its changes for the other instances.
    explicit CPersonZelDataCtrl(CaZelDatabase& database);

    // Stamps Created with now and allocates the ID; both reach the record only when the row was
    // written. GroupID is the owning group's ID.
    bool Insert(CZelPerson& person) override;
    bool Delete(const CZelPerson& person) override;
    // Writes every field back except Created.
    bool Update(const CZelPerson& person) override;

    // Appends the group's persons, ordered by last name in byte order, each belonging to the group.
    bool LoadPersons(CZelGroup& group);
    // The same for every group of the list with one query: each person goes to the group of its
    // GroupID; persons of a group not in the list are not loaded. Rows read before a failure stay.
    bool LoadAllPersons(std::list<CZelGroup>& groups);
    // The persons whose ID is above afterId, in ID order, each with its GroupID and without a group:
    // the rows added since a read.
    bool LoadPersonsAfter(int afterId, std::list<std::pair<int, CZelPerson>>& persons);
    // How many persons carry this customer number; 0 when the question cannot be asked. Never shows
    // a message.
    int CountCustomID(const QString& customId);
    // Adds the customer-number column to a Persons table written before it existed. The arguments
    // are accepted for the callers' sake; the column is always Persons.CustomID.
    bool EnsureCustomIDColumn(const QString& table, const QString& column, const QString& type);

    // Deletes every test of the person in the file (performances first), then the person's row, in
    // one transaction: either all of it is gone or nothing is.
    bool DeleteWithTests(const CZelPerson& person, CZelTestDataCtrl& tests,
                         CZelTestPerformanceDataCtrl& performances);

private:
    // Fills a person from a row of SELECT * FROM Persons.
    static void ReadPerson(const CSqlStatement& row, CZelPerson& person);
};
