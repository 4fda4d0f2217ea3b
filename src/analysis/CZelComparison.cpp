#include "analysis/CZelComparison.h"

#include <algorithm>

#include "analysis/CAnalysisNumbers.h"
#include "analysis/CZelAnalysisValues.h"
#include "platform/CDayNumber.h"

namespace {

using Values = CZelAnalysisValues;

void AddDistinct(QStringList& list, const QString& text) {
    if (!list.contains(text)) {
        list << text;
    }
}

QStringList EntryCaptions() {
    return {QStringLiteral("#"), QStringLiteral("Person"), QStringLiteral("Bewegung"),
            QStringLiteral("Datum")};
}

}  // namespace

CZelComparison::CZelComparison(std::vector<CAnalysisTest> tests) : m_tests(std::move(tests)) {
    Select(AllMachines(), AllMovements());
}

QStringList CZelComparison::MachineNames() const {
    QStringList names{AllMachines()};
    for (const CAnalysisTest& test : m_tests) {
        AddDistinct(names, test.MachineName);
    }
    return names;
}

QStringList CZelComparison::MovementNames(const QString& machine) const {
    QStringList names{AllMovements()};
    for (const CAnalysisTest& test : m_tests) {
        if (machine == AllMachines() || test.MachineName == machine) {
            for (const CAnalysisPerformance& performance : test.Performances) {
                AddDistinct(names, performance.MovementName);
            }
        }
    }
    return names;
}

void CZelComparison::Select(const QString& machine, const QString& movement) {
    m_selection.clear();
    for (std::size_t t = 0; t < m_tests.size(); ++t) {
        const CAnalysisTest& test = m_tests[t];
        if (machine != AllMachines() && test.MachineName != machine) {
            continue;
        }
        for (std::size_t p : Values::BestResultIndexes(test.Performances)) {
            if (movement == AllMovements() || test.Performances[p].MovementName == movement) {
                m_selection.push_back({t, p});
            }
        }
    }
    // Tests of the same date keep the order they were handed over in.
    std::stable_sort(m_selection.begin(), m_selection.end(), [this](const CEntry& a, const CEntry& b) {
        return m_tests[a.Test].Created < m_tests[b.Test].Created;
    });
}

QString CZelComparison::PersonName(std::size_t entry) const {
    const CAnalysisTest& test = TestOf(m_selection[entry]);
    return test.FirstName + QLatin1Char(' ') + test.LastName;
}

std::optional<double> CZelComparison::Value(const CEntry& entry, EValue kind, bool metric) const {
    const CAnalysisTest& test = TestOf(entry);
    const CAnalysisPerformance& performance = PerformanceOf(entry);
    const double kg = performance.Result;
    switch (kind) {
        case Measured:
            return Values::Value(test, kg, Values::Measured, metric);
        case Torque:
        case ActualForce:
            if (!test.HasConversion()) {
                return std::nullopt;
            }
            return Values::Value(test, kg, kind == Torque ? Values::Torque : Values::ActualForce, metric);
        case Rate30:
        case Rate60:
        case Rate90:
            return Values::Rate(performance, Values::kLevels[kind - Rate30], metric);
        case Level30:
        case Level60:
        case Level90:
            return Values::Level(test, kg, Values::kLevels[kind - Level30], metric);
    }
    return std::nullopt;
}

std::vector<CZelComparison::CPoint> CZelComparison::Points(EValue kind, bool metric) const {
    std::vector<CPoint> points;
    for (std::size_t i = 0; i < m_selection.size(); ++i) {
        if (const std::optional<double> value = Value(m_selection[i], kind, metric)) {
            points.push_back({double(i + 1), *value, i});
        }
    }
    return points;
}

CZelComparison::CStatistics CZelComparison::Statistics(const std::vector<CPoint>& points) {
    CStatistics statistics;
    double sum = 0.0;
    for (const CPoint& point : points) {
        sum += point.Y;
        if (!statistics.BestEntry || point.Y > statistics.Best) {
            statistics.Best = point.Y;
            statistics.BestEntry = point.Entry;
        }
        if (!statistics.WorstEntry || point.Y < statistics.Worst) {
            statistics.Worst = point.Y;
            statistics.WorstEntry = point.Entry;
        }
    }
    if (!points.empty()) {
        statistics.Average = sum / double(points.size());
    }
    return statistics;
}

QString CZelComparison::ValueCaption(EValue kind, bool metric) {
    static const char* const captions[kValueCount] = {"Gemessene Kraft [kg]",
                                                      "Tatsächlicher Drehmoment [Nm]",
                                                      "Tatsächliche Kraft [kg]",
                                                      "0-30% [kg/s]",
                                                      "30-60% [kg/s]",
                                                      "60-90% [kg/s]",
                                                      "0-30% [kg]",
                                                      "30-60% [kg]",
                                                      "60-90% [kg]"};
    return Values::WithUnits(QString::fromUtf8(captions[kind]), metric);
}

std::pair<double, double> CZelComparison::BottomAxis() const {
    return {0.7, m_selection.empty() ? 2.3 : double(m_selection.size()) + 0.3};
}

CAnalysisTable CZelComparison::ResultsTable(bool metric) const {
    CAnalysisTable table;
    table.Captions = EntryCaptions();
    for (EValue kind : {Measured, Torque, ActualForce}) {
        table.Captions << ValueCaption(kind, metric);
    }
    for (std::size_t i = 0; i < m_selection.size(); ++i) {
        const CAnalysisTest& test = TestOf(m_selection[i]);
        const double kg = PerformanceOf(m_selection[i]).Result;
        CAnalysisTable::CRow row{
            QString::number(i + 1),
            {PersonName(i), PerformanceOf(m_selection[i]).MovementName, CDayNumber::FormatC(test.Created)}};
        row.Cells << (metric ? CAnalysisNumbers::General(kg)
                             : CAnalysisNumbers::Fixed(kg * Values::kLbsPerKg, 2));
        if (test.HasConversion()) {
            row.Cells << CAnalysisNumbers::Fixed(Values::Value(test, kg, Values::Torque, metric), 2)
                      << CAnalysisNumbers::Fixed(Values::Value(test, kg, Values::ActualForce, metric), 2);
        } else {
            row.Cells << QStringLiteral("-") << QStringLiteral("-");
        }
        table.Rows.append(row);
    }
    return table;
}

CAnalysisTable CZelComparison::RecruitmentTable(bool metric) const {
    CAnalysisTable table;
    table.Captions = EntryCaptions();
    for (int kind = Rate30; kind <= Level90; ++kind) {
        table.Captions << ValueCaption(EValue(kind), metric);
    }
    for (std::size_t i = 0; i < m_selection.size(); ++i) {
        const CEntry& entry = m_selection[i];
        CAnalysisTable::CRow row{
            QString::number(i + 1),
            {PersonName(i), PerformanceOf(entry).MovementName, CDayNumber::FormatC(TestOf(entry).Created)}};
        for (int kind = Rate30; kind <= Level90; ++kind) {
            // A rate without a time reads 0 here, as the comparison has always printed it.
            row.Cells << CAnalysisNumbers::Fixed(Value(entry, EValue(kind), metric).value_or(0.0), 2);
        }
        table.Rows.append(row);
    }
    return table;
}
