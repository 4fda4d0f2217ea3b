#pragma once

#include <QString>
#include <functional>
#include <list>
#include <memory>
#include <stdexcept>

#include "records/CZelGroup.h"
#include "records/CZelPerson.h"

class CaZelDatabase;
class CGroupZelDataCtrl;
class CPersonZelDataCtrl;
class CZelBSettings;

// Raised when a database cannot be loaded into the data manager; the engine's own text has been
// shown already where there was one.
class CDataManagerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The groups and persons of the open database in memory, and the only way to change them: every
// change goes to the database first and into memory only when it was written.
class CBaseZelDataManager {
public:
    // Takes the open connection. Throws CDataManagerError when groups and persons cannot be loaded.
    explicit CBaseZelDataManager(std::unique_ptr<CaZelDatabase> connection);
    virtual ~CBaseZelDataManager();
    CBaseZelDataManager(const CBaseZelDataManager&) = delete;
    CBaseZelDataManager& operator=(const CBaseZelDataManager&) = delete;

    // 1 when the person's tests are gone (or there were none), 0 when they may not or could not be
    // deleted (the reason has been shown).
    virtual int DeletePersonTests(CZelPerson& person) = 0;
    virtual CZelBSettings& GetSettings();
    virtual bool OpenCatalogueAndTests() = 0;
    // Tests of the person; else of the group's persons; else of everybody.
    virtual int CountTests(const CZelGroup* group, const CZelPerson* person) = 0;

    CaZelDatabase& GetDatabase() const { return *m_connection; }

    bool ReloadGroupsAndPersons();
    bool LoadGroupsAndPersons();

    // Stores a new group; returns the group in the list, or none when it could not be written.
    CZelGroup* AddGroup(const CZelGroup& group);
    bool UpdateGroup(const CZelGroup& group);
    // Deletes person by person, then the group. A person that cannot be deleted stops it there;
    // the persons deleted before stay deleted.
    bool DeleteGroup(CZelGroup& group);
    // Stores a new person of person.GetGroup() (which must be a group of this manager) and appends
    // it to the group's list.
    bool AddPerson(CZelPerson& person);
    bool UpdatePerson(const CZelPerson& person);
    // Deletes the person with its tests in one transaction, unless another program still holds
    // tests for the person. Messages come after the transaction has ended.
    bool DeletePerson(CZelPerson& person);

    CZelGroup* FirstGroup();
    CZelGroup* NextGroup();
    int CountPersons(const CZelGroup* group) const;
    // Whether a group with the same texts exists; on a match group takes its ID.
    bool FindGroupLike(CZelGroup& group);
    // The person with the same texts and values in the group whose ID is person's GroupID; on a
    // match person takes its ID.
    CZelPerson* FindPersonLike(CZelPerson& person);
    // How many persons carry the customer number (0 when it cannot be asked).
    int CountCustomID(const QString& customId);
    int CountGroups() const { return int(m_groups.size()); }
    // The group of that ID in the list, or none.
    CZelGroup* FindGroupByID(int id);

    // Progress of a long job: a text, and a position out of a maximum.
    using ProgressText = std::function<void(const QString& text)>;
    using ProgressPosition = std::function<void(int position, int maximum)>;
    struct CImportCounts {
        int groupsAdded = 0;
        int groupsFound = 0;
        int personsAdded = 0;
        int personsFound = 0;
    };
    // Merges groups read from the old database, each with its persons, into the file in one
    // transaction: a group with the same texts as a loaded one (FindGroupLike) takes its ID, any other
    // is inserted; a person equal to a loaded one of that group (FindPersonLike) is kept as it is, any
    // other is inserted into the group. The comparison uses what was loaded before the import, and
    // memory is not changed: reload afterwards. False when a row could not be written; nothing of the
    // import is in the file then, and the engine's text has been shown once the transaction ended.
    // The old database holds no tests this program could read, so importTests adds nothing.
    bool ImportOldDatabase(std::list<CZelGroup>& oldGroups, const ProgressText& progressText,
                           const ProgressPosition& progressPosition, bool importTests,
                           CImportCounts* counts = nullptr);

protected:
    // Removes what memory holds of a person whose rows were deleted.
    virtual void ForgetPersonTests(const CZelPerson& person) = 0;
    // The person's tests as rows: the other-program check, then the rows, in the caller's
    // transaction. Memory is not touched.
    virtual bool DeletePersonTestRows(const CZelPerson& person) = 0;
    // Deletes the references to tests tables that are gone, in a transaction of its own; run before
    // a person's deletion begins.
    virtual void PruneTestReferences() = 0;
    CPersonZelDataCtrl& PersonsCtrl() const { return *m_personsCtrl; }
    CGroupZelDataCtrl& GroupsCtrl() const { return *m_groupsCtrl; }

    std::list<CZelGroup> m_groups;
    // Whether everything was read completely, so that rows added since can be told by their IDs;
    // false from the start of every load until it has ended well.
    bool m_readRowsKnown = false;

private:
    void CreateControllersAndLoad();

    std::list<CZelGroup>::iterator m_groupCursor = m_groups.end();
    std::unique_ptr<CaZelDatabase> m_connection;
    std::unique_ptr<CGroupZelDataCtrl> m_groupsCtrl;
    std::unique_ptr<CPersonZelDataCtrl> m_personsCtrl;
};
