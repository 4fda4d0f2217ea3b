/*
 * Copies and assigns groups and walks and removes their persons with a cursor. Every person stored
 * in a group is pointed back at it with SetGroup on copy, assignment and append, so a person's
 * GetGroupID reads the holding group's ID. FirstPerson and NextPerson share the cursor m_next.
 * RemovePerson moves that cursor on when it erases the entry under it.
 */
#include "records/CZelGroup.h"

CZelGroup::CZelGroup(const CZelGroup& other)
    : m_id(other.m_id),
      m_name(other.m_name),
      m_contactLastName(other.m_contactLastName),
      m_contactFirstName(other.m_contactFirstName),
      m_contactPhone(other.m_contactPhone),
      m_contactEmail(other.m_contactEmail),
      m_additionalInfo(other.m_additionalInfo),
      m_created(other.m_created),
      m_oldId(other.m_oldId),
      m_persons(other.m_persons) {
    // The copied list still points at the source group, so each copied person is pointed at this
    // one.
    for (CZelPerson& person : m_persons) {
        person.SetGroup(this);
    }
}

CZelGroup& CZelGroup::operator=(const CZelGroup& other) {
    if (this != &other) {
        // The new persons are copied first and then swapped in, so the old persons are destroyed
        // with the temporary at the end of this block.
        CZelGroup copy(other);
        m_id = copy.m_id;
        m_name = copy.m_name;
        m_contactLastName = copy.m_contactLastName;
        m_contactFirstName = copy.m_contactFirstName;
        m_contactPhone = copy.m_contactPhone;
        m_contactEmail = copy.m_contactEmail;
        m_additionalInfo = copy.m_additionalInfo;
        m_created = copy.m_created;
        m_oldId = copy.m_oldId;
        m_persons.swap(copy.m_persons);
        for (CZelPerson& person : m_persons) {
            person.SetGroup(this);
        }
        // After the swap the old cursor points at an element now held by the temporary, which is
        // about to be destroyed. Resetting it to end() ends any iteration.
        m_next = m_persons.end();
    }
    return *this;
}

bool CZelGroup::SetID(int id) {
    m_id = id;
    return true;
}

bool CZelGroup::SetName(const QString& name) {
    m_name = name;
    return true;
}

bool CZelGroup::SetContactLastName(const QString& contactLastName) {
    m_contactLastName = contactLastName;
    return true;
}

bool CZelGroup::SetContactFirstName(const QString& contactFirstName) {
    m_contactFirstName = contactFirstName;
    return true;
}

bool CZelGroup::SetContactPhone(const QString& contactPhone) {
    m_contactPhone = contactPhone;
    return true;
}

bool CZelGroup::SetContactEmail(const QString& contactEmail) {
    m_contactEmail = contactEmail;
    return true;
}

bool CZelGroup::SetAdditionalInfo(const QString& additionalInfo) {
    m_additionalInfo = additionalInfo;
    return true;
}

bool CZelGroup::SetCreated(double created) {
    m_created = created;
    return true;
}

bool CZelGroup::SetOldID(const QString& oldId) {
    m_oldId = oldId;
    return true;
}

CZelPerson& CZelGroup::AppendPerson(const CZelPerson& person) {
    CZelPerson& stored = m_persons.emplace_back(person);
    stored.SetGroup(this);
    return stored;
}

bool CZelGroup::RemovePerson(const CZelPerson& person) {
    // The person passed is often one of our own entries, gone after the first erase.
    const int id = person.GetID();
    bool removed = false;
    for (auto it = m_persons.begin(); it != m_persons.end();) {
        if (it->GetID() != id) {
            ++it;
            continue;
        }
        // Erasing the entry under the cursor moves the cursor to the entry after it. A walk with
        // NextPerson then goes on without skipping an entry or reaching an erased one.
        const bool atCursor = it == m_next;
        it = m_persons.erase(it);
        if (atCursor) {
            m_next = it;
        }
        removed = true;
    }
    return removed;
}

CZelPerson* CZelGroup::FirstPerson() {
    m_next = m_persons.begin();
    return NextPerson();
}

CZelPerson* CZelGroup::NextPerson() {
    if (m_next == m_persons.end()) {
        return nullptr;
    }
    // Hands out the person under the cursor, then moves the cursor on. On an empty list
    // FirstPerson returns nullptr at once.
    return &*m_next++;
}
