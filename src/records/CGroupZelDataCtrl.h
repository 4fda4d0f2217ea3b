#pragma once

#include <list>

#include "records/CZelGroup.h"
#include "records/CaZelDataCtrl.h"

// The Groups table.
class CGroupZelDataCtrl : public CaZelDataCtrl<CZelGroup> {
public:
    // Creates the table when it is missing, otherwise counts its changes for the other instances.
    explicit CGroupZelDataCtrl(CaZelDatabase& database);

    // Allocates the ID and stamps Created with now; both reach the record only when the row was
    // written.
    bool Insert(CZelGroup& group) override;
    bool Delete(const CZelGroup& group) override;
    // Writes every field back, Created included.
    bool Update(const CZelGroup& group) override;

    // Appends one group per row, ordered by name in byte order; persons are not loaded here.
    bool LoadGroups(std::list<CZelGroup>& groups);
    // Appends the groups whose ID is above afterId, in ID order: the rows added since a read.
    bool LoadGroupsAfter(int afterId, std::list<CZelGroup>& groups);

private:
    // Fills a group from a row of SELECT * FROM Groups.
    static void ReadGroup(const CSqlStatement& row, CZelGroup& group);
};
