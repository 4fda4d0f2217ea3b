/*
 * Holds the setters of a person, each storing the value without checks and returning true, and the
 * link to the group that holds the person. The group pointer is not owned. The holding group sets
 * it whenever it stores, copies or assigns the person.
 */
#include "records/CZelPerson.h"

#include "records/CZelGroup.h"

bool CZelPerson::SetGroup(CZelGroup* group) {
    m_group = group;
    return true;
}

int CZelPerson::GetGroupID() const {
    // A person outside any group reports -1, the same value a group has before it is stored.
    return m_group ? m_group->GetID() : -1;
}

bool CZelPerson::SetID(int id) {
    m_id = id;
    return true;
}

bool CZelPerson::SetLastName(const QString& lastName) {
    m_lastName = lastName;
    return true;
}

bool CZelPerson::SetFirstName(const QString& firstName) {
    m_firstName = firstName;
    return true;
}

bool CZelPerson::SetStreetAddress(const QString& streetAddress) {
    m_streetAddress = streetAddress;
    return true;
}

bool CZelPerson::SetPostCode(const QString& postCode) {
    m_postCode = postCode;
    return true;
}

bool CZelPerson::SetTown(const QString& town) {
    m_town = town;
    return true;
}

bool CZelPerson::SetCountry(const QString& country) {
    m_country = country;
    return true;
}

bool CZelPerson::SetPhone(const QString& phone) {
    m_phone = phone;
    return true;
}

bool CZelPerson::SetEmail(const QString& email) {
    m_email = email;
    return true;
}

bool CZelPerson::SetSex(const QString& sex) {
    m_sex = sex;
    return true;
}

bool CZelPerson::SetDateOfBirth(double dateOfBirth) {
    m_dateOfBirth = dateOfBirth;
    return true;
}

bool CZelPerson::SetHeight(int height) {
    m_height = height;
    return true;
}

bool CZelPerson::SetWeight(int weight) {
    m_weight = weight;
    return true;
}

bool CZelPerson::SetAdditionalInfo(const QString& additionalInfo) {
    m_additionalInfo = additionalInfo;
    return true;
}

bool CZelPerson::SetCreated(double created) {
    m_created = created;
    return true;
}

bool CZelPerson::SetOldID(const QString& oldId) {
    m_oldId = oldId;
    return true;
}

bool CZelPerson::SetCustomID(const QString& customId) {
    m_customId = customId;
    return true;
}
