#pragma once

#include <QString>
#include <QVector>

class CZelMovement;
class CZelTest;

// One measured contraction of one movement: its result and its force curve (kilograms, one value
// per 20 ms). Movement and Test are not owned. The movement's ID is kept beside the pointer, so a
// performance whose movement is missing from the catalogue still knows which one it was.
class CZelPerformance {
public:
    static constexpr double kNoResult = -999.0;

    CZelPerformance() = default;
    explicit CZelPerformance(CZelTest* test) : m_test(test) {}

    int GetID() const { return m_id; }
    bool SetID(int id);
    CZelMovement* GetMovement() const { return m_movement; }
    int GetMovementID() const { return m_movementId; }
    bool SetMovement(CZelMovement* movement, int movementId);
    CZelTest* GetTest() const { return m_test; }
    bool SetTest(CZelTest* test);
    // Position among the stored performances of the test, from 0; -1 while new.
    int GetExecuteNumber() const { return m_executeNumber; }
    bool SetExecuteNumber(int executeNumber);
    // Kilograms; kNoResult when skipped or not yet measured.
    double GetResult() const { return m_result; }
    bool SetResult(double result);
    const QString& GetAdditionalInfo() const { return m_additionalInfo; }
    bool SetAdditionalInfo(const QString& additionalInfo);

    const QVector<double>& GetData() const { return m_data; }
    QVector<double>& GetData() { return m_data; }
    // Truncates or extends with zeros.
    void ResizeData(qsizetype count);
    void SetData(const QVector<double>& data);

    // How many performances of the test before this one have the same movement. Walks the test with
    // its own cursor, which then stands just after this performance.
    int RepetitionIndex() const;

private:
    int m_id = -1;
    CZelMovement* m_movement = nullptr;
    int m_movementId = -1;
    CZelTest* m_test = nullptr;
    int m_executeNumber = -1;
    double m_result = kNoResult;
    QVector<double> m_data;
    QString m_additionalInfo;
};
