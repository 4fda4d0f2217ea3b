/*
 * Holds the setters of a performance, which store values without checks and always return true.
 * Also counts the earlier repetitions of the same movement within the performance's test.
 */
#include "records/CZelPerformance.h"

#include "records/CZelTest.h"

bool CZelPerformance::SetID(int id) {
    m_id = id;
    return true;
}

bool CZelPerformance::SetMovement(CZelMovement* movement, int movementId) {
    m_movement = movement;
    m_movementId = movementId;
    return true;
}

bool CZelPerformance::SetTest(CZelTest* test) {
    m_test = test;
    return true;
}

bool CZelPerformance::SetExecuteNumber(int executeNumber) {
    m_executeNumber = executeNumber;
    return true;
}

bool CZelPerformance::SetResult(double result) {
    m_result = result;
    return true;
}

bool CZelPerformance::SetAdditionalInfo(const QString& additionalInfo) {
    m_additionalInfo = additionalInfo;
    return true;
}

void CZelPerformance::ResizeData(qsizetype count) {
    // A negative count gives an empty curve.
    m_data.resize(count < 0 ? 0 : count);
}

void CZelPerformance::SetData(const QVector<double>& data) {
    m_data = data;
}

int CZelPerformance::RepetitionIndex() const {
    // Without a test there is nothing before this performance, so the result is 0.
    if (!m_test) {
        return 0;
    }
    // The movement is compared by ID: performances of a machine missing from the catalogue have no
    // movement object but still tell their movements apart.
    int index = 0;
    // Example: movement IDs 5, 7, 5 come before this performance, whose movement ID is 5, so the
    // result is 2. If this performance is not in the test, the walk runs to the end and counts
    // every match.
    for (const CZelPerformance* p = m_test->FirstPerformance(); p && p != this;
         p = m_test->NextPerformance()) {
        if (p->m_movementId == m_movementId) {
            ++index;
        }
    }
    return index;
}
