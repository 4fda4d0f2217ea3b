/*
 * Implements the test record's setters, copying and the handling of its performance list. Each
 * performance points back at its test through SetTest, so copying, assigning or replacing the list
 * re-points every entry at this test and puts the cursor back at end(). FirstPerformance and
 * NextPerformance share the one cursor m_next, so a second iteration restarts the first.
 */
#include "records/CZelTest.h"

CZelTest::CZelTest(const CZelTest& other)
    : m_id(other.m_id),
      m_person(other.m_person),
      m_name(other.m_name),
      m_created(other.m_created),
      m_supervisor(other.m_supervisor),
      m_additionalInfo(other.m_additionalInfo),
      m_type(other.m_type),
      m_machine(other.m_machine),
      m_machineId(other.m_machineId),
      m_leverArmLength(other.m_leverArmLength),
      m_performances(other.m_performances) {
    // The copied performances still point at other's test; adopting them re-points them here and
    // leaves the cursor at this list's end().
    AdoptPerformances();
}

CZelTest& CZelTest::operator=(const CZelTest& other) {
    if (this != &other) {
        m_id = other.m_id;
        m_person = other.m_person;
        m_name = other.m_name;
        m_created = other.m_created;
        m_supervisor = other.m_supervisor;
        m_additionalInfo = other.m_additionalInfo;
        m_type = other.m_type;
        m_machine = other.m_machine;
        m_machineId = other.m_machineId;
        m_leverArmLength = other.m_leverArmLength;
        // SetPerformances takes its list by value, so other's performances are copied and then
        // re-pointed at this test.
        SetPerformances(other.m_performances);
    }
    return *this;
}

void CZelTest::AdoptPerformances() {
    for (CZelPerformance& performance : m_performances) {
        performance.SetTest(this);
    }
    // After a swap the old cursor refers into the swapped-out list, so it must not be kept.
    m_next = m_performances.end();
}

bool CZelTest::SetID(int id) {
    m_id = id;
    return true;
}

bool CZelTest::SetPerson(CZelPerson* person) {
    m_person = person;
    return true;
}

bool CZelTest::SetName(const QString& name) {
    m_name = name;
    return true;
}

bool CZelTest::SetCreated(double created) {
    m_created = created;
    return true;
}

bool CZelTest::SetSupervisor(const QString& supervisor) {
    m_supervisor = supervisor;
    return true;
}

bool CZelTest::SetAdditionalInfo(const QString& additionalInfo) {
    m_additionalInfo = additionalInfo;
    return true;
}

bool CZelTest::SetType(int type) {
    m_type = type;
    return true;
}

bool CZelTest::SetMachine(CZelMachine* machine, int machineId) {
    m_machine = machine;
    m_machineId = machineId;
    return true;
}

bool CZelTest::SetLeverArmLength(int leverArmLength) {
    m_leverArmLength = leverArmLength;
    return true;
}

CZelPerformance& CZelTest::AddPerformance(const CZelPerformance& performance) {
    // Appending to a std::list leaves the addresses of the other performances and the cursor
    // valid.
    CZelPerformance& stored = m_performances.emplace_back(performance);
    stored.SetTest(this);
    return stored;
}

void CZelTest::SetPerformances(std::list<CZelPerformance> performances) {
    m_performances.swap(performances);
    AdoptPerformances();
}

CZelPerformance* CZelTest::FirstPerformance() {
    m_next = m_performances.begin();
    return NextPerformance();
}

CZelPerformance* CZelTest::NextPerformance() {
    if (m_next == m_performances.end()) {
        return nullptr;
    }
    // Hands out the current performance and moves on, so the call after the last one returns null.
    return &*m_next++;
}
