#pragma once

#include <QString>
#include <list>

#include "records/CZelPerformance.h"

class CZelMachine;
class CZelPerson;

// One visit of one person at one machine with its performances in measuring order. Person and
// Machine are not owned; the machine's ID is kept beside the pointer (it is what the row stores).
// The performances live in a list so that pointers to them survive appending.
class CZelTest {
public:
    explicit CZelTest(CZelPerson* person = nullptr) : m_person(person) {}
    // Copies every field and the performances, which then belong to the copy; the person and the
    // machine stay shared. The copy starts without an iteration cursor.
    CZelTest(const CZelTest& other);
    CZelTest& operator=(const CZelTest& other);
    ~CZelTest() = default;

    int GetID() const { return m_id; }
    bool SetID(int id);
    CZelPerson* GetPerson() const { return m_person; }
    bool SetPerson(CZelPerson* person);
    const QString& GetName() const { return m_name; }
    bool SetName(const QString& name);
    // Day number; 0 means not set, and the insert stamps the test with now.
    double GetCreated() const { return m_created; }
    bool SetCreated(double created);
    const QString& GetSupervisor() const { return m_supervisor; }
    bool SetSupervisor(const QString& supervisor);
    const QString& GetAdditionalInfo() const { return m_additionalInfo; }
    bool SetAdditionalInfo(const QString& additionalInfo);
    int GetType() const { return m_type; }
    bool SetType(int type);
    CZelMachine* GetMachine() const { return m_machine; }
    int GetMachineID() const { return m_machineId; }
    bool SetMachine(CZelMachine* machine, int machineId);
    // Millimetres; 0 when the machine has no lever arm.
    int GetLeverArmLength() const { return m_leverArmLength; }
    bool SetLeverArmLength(int leverArmLength);

    // Removing entries through these behind the test's back leaves the cursor dangling.
    const std::list<CZelPerformance>& GetPerformances() const { return m_performances; }
    std::list<CZelPerformance>& GetPerformances() { return m_performances; }
    // Appends a copy that belongs to this test and returns it.
    CZelPerformance& AddPerformance(const CZelPerformance& performance);
    // Replaces every performance; the new ones belong to this test and keep their addresses.
    void SetPerformances(std::list<CZelPerformance> performances);
    // One iteration at a time per test: the cursor lives in the object.
    CZelPerformance* FirstPerformance();
    CZelPerformance* NextPerformance();

private:
    void AdoptPerformances();

    int m_id = -1;
    CZelPerson* m_person = nullptr;
    QString m_name;
    double m_created = 0.0;
    QString m_supervisor;
    QString m_additionalInfo;
    int m_type = 0;
    CZelMachine* m_machine = nullptr;
    int m_machineId = -1;
    int m_leverArmLength = 0;
    std::list<CZelPerformance> m_performances;
    // The performance NextPerformance hands out next; end() when over or not started.
    std::list<CZelPerformance>::iterator m_next = m_performances.end();
};
