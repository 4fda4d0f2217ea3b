#pragma once

#include <QString>
#include <list>

#include "records/CZelPerson.h"

// A group (a team, a class, a ward) with its persons, held by value in load order. A list keeps
// every person at its address while others are appended or removed, so the pointers the data
// manager and the windows hold stay valid.
class CZelGroup {
public:
    CZelGroup() = default;
    // Copies every field and the persons; the copied persons belong to the copy. The iteration
    // cursor is not copied: the copy starts without one.
    CZelGroup(const CZelGroup& other);
    CZelGroup& operator=(const CZelGroup& other);
    ~CZelGroup() = default;

    int GetID() const { return m_id; }
    bool SetID(int id);
    const QString& GetName() const { return m_name; }
    bool SetName(const QString& name);
    const QString& GetContactLastName() const { return m_contactLastName; }
    bool SetContactLastName(const QString& contactLastName);
    const QString& GetContactFirstName() const { return m_contactFirstName; }
    bool SetContactFirstName(const QString& contactFirstName);
    const QString& GetContactPhone() const { return m_contactPhone; }
    bool SetContactPhone(const QString& contactPhone);
    const QString& GetContactEmail() const { return m_contactEmail; }
    bool SetContactEmail(const QString& contactEmail);
    const QString& GetAdditionalInfo() const { return m_additionalInfo; }
    bool SetAdditionalInfo(const QString& additionalInfo);
    // Day number; stamped by the insert.
    double GetCreated() const { return m_created; }
    bool SetCreated(double created);
    // Key in the old Paradox database, kept only while importing; never stored.
    const QString& GetOldID() const { return m_oldId; }
    bool SetOldID(const QString& oldId);

    // Removing entries through these behind the group's back leaves the cursor dangling; use
    // RemovePerson for that.
    const std::list<CZelPerson>& GetPersons() const { return m_persons; }
    std::list<CZelPerson>& GetPersons() { return m_persons; }

    // Appends a copy that belongs to this group and returns it.
    CZelPerson& AppendPerson(const CZelPerson& person);
    // Removes every person with the given person's ID; false when there was none.
    bool RemovePerson(const CZelPerson& person);
    // One iteration at a time per group: the cursor lives in the object.
    CZelPerson* FirstPerson();
    CZelPerson* NextPerson();

private:
    int m_id = -1;
    QString m_name;
    QString m_contactLastName;
    QString m_contactFirstName;
    QString m_contactPhone;
    QString m_contactEmail;
    QString m_additionalInfo;
    double m_created = 0.0;
    QString m_oldId;
    std::list<CZelPerson> m_persons;
    // The person NextPerson hands out next; end() when the iteration is over or not started.
    std::list<CZelPerson>::iterator m_next = m_persons.end();
};
