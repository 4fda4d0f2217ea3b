#pragma once

#include <QString>
#include <QVector>
#include <algorithm>
#include <vector>

#include "analysis/CAnalysisTest.h"

// Small hand-made tests for the analysis and comparison tests.
namespace AnalysisTestData {

// The force rising by 2 kg per sample up to 50 kg, 250 samples: 15 kg is reached at sample 8
// (160 ms), 30 kg at 15 (300 ms), 45 kg at 23 (460 ms).
inline QVector<double> Ramp() {
    QVector<double> samples;
    for (int i = 0; i < 250; ++i) {
        samples << std::min(2.0 * i, 50.0);
    }
    return samples;
}

inline CAnalysisPerformance Performance(int movementId, const QString& name, double result,
                                        QVector<double> data = {}) {
    CAnalysisPerformance performance;
    performance.MovementID = movementId;
    performance.MovementName = name;
    performance.Result = result;
    performance.Data = std::move(data);
    return performance;
}

// Parameter 1.11 Nm/kg (as the machines table's float holds it) and a lever arm of 310 mm.
inline CAnalysisTest MakeTest(std::vector<CAnalysisPerformance> performances, float parameter = 1.11f,
                              int leverArm = 310) {
    CAnalysisTest test;
    test.ID = 7;
    test.FirstName = QStringLiteral("Anna");
    test.LastName = QStringLiteral("Berger");
    test.MachineName = QStringLiteral("Beinstrecker");
    test.Parameter = parameter;
    test.LeverArmLength = leverArm;
    test.Performances = std::move(performances);
    return test;
}

}  // namespace AnalysisTestData
