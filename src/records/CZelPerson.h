#pragma once

#include <QString>

class CZelGroup;

// One person of a group. The group owns its persons by value; Group points back at the owning
// group in the data manager's list and is not owned.
class CZelPerson {
public:
    explicit CZelPerson(CZelGroup* group = nullptr) : m_group(group) {}

    CZelGroup* GetGroup() const { return m_group; }
    bool SetGroup(CZelGroup* group);
    // The ID stored as the person's GroupID; -1 without a group.
    int GetGroupID() const;

    int GetID() const { return m_id; }
    bool SetID(int id);
    const QString& GetLastName() const { return m_lastName; }
    bool SetLastName(const QString& lastName);
    const QString& GetFirstName() const { return m_firstName; }
    bool SetFirstName(const QString& firstName);
    const QString& GetStreetAddress() const { return m_streetAddress; }
    bool SetStreetAddress(const QString& streetAddress);
    const QString& GetPostCode() const { return m_postCode; }
    bool SetPostCode(const QString& postCode);
    const QString& GetTown() const { return m_town; }
    bool SetTown(const QString& town);
    const QString& GetCountry() const { return m_country; }
    bool SetCountry(const QString& country);
    const QString& GetPhone() const { return m_phone; }
    bool SetPhone(const QString& phone);
    const QString& GetEmail() const { return m_email; }
    bool SetEmail(const QString& email);
    // "F" female, "M" male.
    const QString& GetSex() const { return m_sex; }
    bool SetSex(const QString& sex);
    // Day number.
    double GetDateOfBirth() const { return m_dateOfBirth; }
    bool SetDateOfBirth(double dateOfBirth);
    // Centimetres.
    int GetHeight() const { return m_height; }
    bool SetHeight(int height);
    // Grams.
    int GetWeight() const { return m_weight; }
    bool SetWeight(int weight);
    const QString& GetAdditionalInfo() const { return m_additionalInfo; }
    bool SetAdditionalInfo(const QString& additionalInfo);
    // Day number; stamped by the insert, never changed by an update.
    double GetCreated() const { return m_created; }
    bool SetCreated(double created);
    // Key in the old Paradox database, kept only while importing; never stored.
    const QString& GetOldID() const { return m_oldId; }
    bool SetOldID(const QString& oldId);
    // Customer number, possibly empty.
    const QString& GetCustomID() const { return m_customId; }
    bool SetCustomID(const QString& customId);

private:
    CZelGroup* m_group = nullptr;
    int m_id = -1;
    QString m_lastName;
    QString m_firstName;
    QString m_streetAddress;
    QString m_postCode;
    QString m_town;
    QString m_country;
    QString m_phone;
    QString m_email;
    QString m_sex;
    double m_dateOfBirth = 0.0;
    int m_height = 0;
    int m_weight = 0;
    QString m_additionalInfo;
    double m_created = 0.0;
    QString m_oldId;
    QString m_customId;
};
