/*
 * Keeps the groups of the database in memory, each group holding its persons, and writes every
 * change through a group controller and a person controller that share one database connection.
 * The constructor creates both controllers and loads all groups and persons, and it throws
 * CDataManagerError when loading fails. FirstGroup and NextGroup walk the groups with a cursor,
 * which DeleteGroup and the reloads move so it never points at a removed group. Deleting a person,
 * and importing an old database, run inside SQL transactions, so a failure leaves the stored data
 * unchanged.
 */
#include "data/CBaseZelDataManager.h"

#include "db/CSqlTransaction.h"
#include "db/CaZelDatabase.h"
#include "platform/CaUserDialogs.h"
#include "records/CGroupZelDataCtrl.h"
#include "records/CPersonZelDataCtrl.h"
#include "settings/CZelSettings.h"

CBaseZelDataManager::CBaseZelDataManager(std::unique_ptr<CaZelDatabase> connection)
    : m_connection(std::move(connection)) {
    CreateControllersAndLoad();
}

CBaseZelDataManager::~CBaseZelDataManager() {
    // The controllers go before the connection they use.
    m_personsCtrl.reset();
    m_groupsCtrl.reset();
    m_connection.reset();
}

CZelBSettings& CBaseZelDataManager::GetSettings() {
    return ZelSettings();
}

// The person controller is told to make sure the Persons table has its CustomID column before
// anything is loaded.
void CBaseZelDataManager::CreateControllersAndLoad() {
    m_groupsCtrl = std::make_unique<CGroupZelDataCtrl>(*m_connection);
    m_personsCtrl = std::make_unique<CPersonZelDataCtrl>(*m_connection);
    m_personsCtrl->EnsureCustomIDColumn(QStringLiteral("Persons"), QStringLiteral("CustomID"),
                                        QStringLiteral("varchar(50)"));
    if (!LoadGroupsAndPersons()) {
        throw CDataManagerError("Die Gruppen und Personen der Datenbank konnten nicht geladen werden.");
    }
}

// The old controllers are dropped and the list is cleared before the new load; the cursor is reset
// because clearing the list leaves it pointing at no group. A failed reload throws rather than
// returning false.
bool CBaseZelDataManager::ReloadGroupsAndPersons() {
    m_personsCtrl.reset();
    m_groupsCtrl.reset();
    m_groups.clear();
    m_groupCursor = m_groups.end();
    CreateControllersAndLoad();
    return true;
}

bool CBaseZelDataManager::LoadGroupsAndPersons() {
    m_readRowsKnown = false;
    m_groups.clear();
    m_groupCursor = m_groups.end();
    // Every table is read once: a query per group would read the persons table once per group.
    return m_groupsCtrl->LoadGroups(m_groups) && m_personsCtrl->LoadAllPersons(m_groups);
}

// The copy is stored in the database first and joins the list only on success, so the list never
// holds a group that was refused.
CZelGroup* CBaseZelDataManager::AddGroup(const CZelGroup& group) {
    CZelGroup stored(group);
    if (!m_groupsCtrl->Insert(stored)) {
        return nullptr;
    }
    m_groups.push_back(stored);
    return &m_groups.back();
}

bool CBaseZelDataManager::UpdateGroup(const CZelGroup& group) {
    return m_groupsCtrl->Update(group);
}

// Persons are deleted one at a time from the front of the group; a refusal stops the loop, and the
// persons deleted before it stay deleted.
bool CBaseZelDataManager::DeleteGroup(CZelGroup& group) {
    while (!group.GetPersons().empty()) {
        if (!DeletePerson(group.GetPersons().front())) {
            return false;
        }
    }
    if (!m_groupsCtrl->Delete(group)) {
        return false;
    }
    const int id = group.GetID();
    for (auto it = m_groups.begin(); it != m_groups.end();) {
        if (it->GetID() == id) {
            // The cursor is moved past the group before it is erased, so a walk with NextGroup
            // continues with the following group.
            if (m_groupCursor == it) {
                ++m_groupCursor;
            }
            it = m_groups.erase(it);
        } else {
            ++it;
        }
    }
    return true;
}

bool CBaseZelDataManager::AddPerson(CZelPerson& person) {
    CZelGroup* group = person.GetGroup();
    if (!group || !m_personsCtrl->Insert(person)) {
        return false;
    }
    group->AppendPerson(person);
    return true;
}

bool CBaseZelDataManager::UpdatePerson(const CZelPerson& person) {
    return m_personsCtrl->Update(person);
}

bool CBaseZelDataManager::DeletePerson(CZelPerson& person) {
    // Stale test references go in a step of their own, so that a refused deletion keeps the cleanup.
    PruneTestReferences();
    enum class Outcome { Deleted, TestsKept, PersonKept };
    Outcome outcome = Outcome::Deleted;
    {
        CSqlTransaction transaction(m_connection->GetHandle());
        if (!transaction.IsActive()) {
            return false;
        }
        // The person's tests are deleted before the person; when that fails, the person row is not
        // touched.
        if (!DeletePersonTestRows(person)) {
            outcome = Outcome::TestsKept;
        } else if (!m_personsCtrl->Delete(person) || !transaction.Commit()) {
            outcome = Outcome::PersonKept;
        }
    }
    // The transaction has ended (rolled back unless committed) before the user is told anything: while
    // a box waits for the user, every other program writing to the file would wait for the lock.
    switch (outcome) {
        case Outcome::TestsKept:
            UserDialogs().Message(
                QStringLiteral("Einige Tests der Person konnten nicht gelöscht werden.\nDas Entfernen der "
                               "Person wurde abgebrochen!"));
            return false;
        case Outcome::PersonKept:
            UserDialogs().Message(QStringLiteral("Die Person kann nicht aus der Datenbank entfernt werden!"));
            return false;
        case Outcome::Deleted:
            break;
    }
    // Only after a committed deletion are the in-memory tests forgotten and the person removed
    // from its group.
    ForgetPersonTests(person);
    CZelGroup* group = person.GetGroup();
    return group && group->RemovePerson(person);
}

CZelGroup* CBaseZelDataManager::FirstGroup() {
    m_groupCursor = m_groups.begin();
    return NextGroup();
}

CZelGroup* CBaseZelDataManager::NextGroup() {
    if (m_groupCursor == m_groups.end()) {
        return nullptr;
    }
    CZelGroup* group = &*m_groupCursor;
    ++m_groupCursor;
    return group;
}

// A null group counts the persons of every group.
int CBaseZelDataManager::CountPersons(const CZelGroup* group) const {
    if (group) {
        return int(group->GetPersons().size());
    }
    int count = 0;
    for (const CZelGroup& g : m_groups) {
        count += int(g.GetPersons().size());
    }
    return count;
}

// Matches on every stored field except the ID; on a match the argument takes the found group's ID,
// so the import treats it as that stored group.
bool CBaseZelDataManager::FindGroupLike(CZelGroup& group) {
    for (const CZelGroup& g : m_groups) {
        if (g.GetName() == group.GetName() && g.GetContactLastName() == group.GetContactLastName() &&
            g.GetContactFirstName() == group.GetContactFirstName() &&
            g.GetContactPhone() == group.GetContactPhone() &&
            g.GetContactEmail() == group.GetContactEmail() &&
            g.GetAdditionalInfo() == group.GetAdditionalInfo()) {
            group.SetID(g.GetID());
            return true;
        }
    }
    return false;
}

CZelGroup* CBaseZelDataManager::FindGroupByID(int id) {
    for (CZelGroup& g : m_groups) {
        if (g.GetID() == id) {
            return &g;
        }
    }
    return nullptr;
}

// Only the group given by the person's group ID is searched, so the same person in another group
// counts as new.
CZelPerson* CBaseZelDataManager::FindPersonLike(CZelPerson& person) {
    CZelGroup* group = FindGroupByID(person.GetGroupID());
    if (!group) {
        return nullptr;
    }
    for (CZelPerson& p : group->GetPersons()) {
        if (p.GetLastName() == person.GetLastName() && p.GetFirstName() == person.GetFirstName() &&
            p.GetStreetAddress() == person.GetStreetAddress() && p.GetPostCode() == person.GetPostCode() &&
            p.GetTown() == person.GetTown() && p.GetCountry() == person.GetCountry() &&
            p.GetPhone() == person.GetPhone() && p.GetEmail() == person.GetEmail() &&
            p.GetSex() == person.GetSex() && p.GetDateOfBirth() == person.GetDateOfBirth() &&
            p.GetHeight() == person.GetHeight() && p.GetWeight() == person.GetWeight() &&
            p.GetAdditionalInfo() == person.GetAdditionalInfo()) {
            person.SetID(p.GetID());
            return &p;
        }
    }
    return nullptr;
}

int CBaseZelDataManager::CountCustomID(const QString& customId) {
    return m_personsCtrl->CountCustomID(customId);
}

bool CBaseZelDataManager::ImportOldDatabase(std::list<CZelGroup>& oldGroups, const ProgressText& progressText,
                                            const ProgressPosition& progressPosition, bool /*importTests*/,
                                            CImportCounts* counts) {
    CImportCounts done;
    if (progressText) {
        progressText(QStringLiteral("Gruppen"));
    }
    const int total = int(oldGroups.size());
    // One transaction for the whole import: a failure leaves the file as it was, so the import can
    // simply be run again, and other programs never see half of it.
    const bool written = CSqlTransaction::Run(m_connection->GetHandle(), [&] {
        // Resets the counts each time the body runs, so they tell only what this run wrote.
        done = {};
        int index = 0;
        for (CZelGroup& group : oldGroups) {
            if (FindGroupLike(group)) {
                ++done.groupsFound;
            } else if (m_groupsCtrl->Insert(group)) {
                ++done.groupsAdded;
            } else {
                return false;
            }
            if (progressText) {
                progressText(QStringLiteral("Personen"));
            }
            if (progressPosition) {
                progressPosition(index, total);
            }
            for (CZelPerson& person : group.GetPersons()) {
                // Ties each person to its group before the search and the insert, since that group
                // may only just have received its ID.
                person.SetGroup(&group);
                if (FindPersonLike(person)) {
                    ++done.personsFound;
                } else if (m_personsCtrl->Insert(person)) {
                    ++done.personsAdded;
                } else {
                    return false;
                }
            }
            ++index;
        }
        if (progressPosition) {
            progressPosition(total, total);
        }
        return true;
    });
    if (counts) {
        *counts = written ? done : CImportCounts{};
    }
    return written;
}
