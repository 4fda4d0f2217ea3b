/*
 * Compares the best performances of several tests over time. The constructor keeps the tests and
 * selects everything. Select filters by machine and movement, keeps one entry per run through
 * BestResultIndexes, sorts the entries by test date and gives each one an x position; every later
 * query (points, series, tables, captions, axis) reads that selection, so Select must run again
 * whenever the filter changes. An entry is a pair of indexes into the kept tests and their
 * performances. MovementSeries groups the points by movement and compares each later value with
 * the first, using an estimate from the repeated trials to mark real changes.
 */
#include "analysis/CZelComparison.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <cmath>

#include "analysis/CAnalysisNumbers.h"
#include "analysis/CDisplayCaptions.h"
#include "analysis/CZelAnalysisValues.h"
#include "platform/CDayNumber.h"

namespace {

using Values = CZelAnalysisValues;

// Keeps the first occurrence at its place, so the lists follow the order the tests were handed
// over in.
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
    // The all-machines entry always comes first, ahead of the names found in the tests.
    QStringList names{AllMachines()};
    for (const CAnalysisTest& test : m_tests) {
        AddDistinct(names, test.MachineName);
    }
    return names;
}

QStringList CZelComparison::MovementNames(const QString& machine) const {
    QStringList names{AllMovements()};
    for (const CAnalysisTest& test : m_tests) {
        // When a machine is chosen, only its tests contribute movement names.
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
    m_movement = movement;
    for (std::size_t t = 0; t < m_tests.size(); ++t) {
        const CAnalysisTest& test = m_tests[t];
        if (machine != AllMachines() && test.MachineName != machine) {
            continue;
        }
        // Only the best performance of each run enters. Repeated trials in a row therefore appear
        // once, while a movement tested again later in the same test appears again.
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
    m_selectedTests.clear();
    // slot numbers the tests 1, 2, … in date order; with all movements selected, a test's slot is
    // its place on the x axis.
    QHash<std::size_t, int> slot;
    for (const CEntry& entry : m_selection) {
        if (!slot.contains(entry.Test)) {
            slot.insert(entry.Test, int(m_selectedTests.size()) + 1);
            m_selectedTests.push_back(entry.Test);
        }
    }
    m_x.clear();
    for (std::size_t i = 0; i < m_selection.size(); ++i) {
        // With one movement selected, every entry gets its own place 1, 2, 3, …
        if (!AllMovementsSelected()) {
            m_x.push_back(double(i + 1));
            continue;
        }
        // Two runs of one movement in a test stand side by side around the test's place.
        const CEntry& entry = m_selection[i];
        const QString& name = PerformanceOf(entry).MovementName;
        int runs = 0;
        int rank = 0;
        for (std::size_t j = 0; j < m_selection.size(); ++j) {
            if (m_selection[j].Test == entry.Test && PerformanceOf(m_selection[j]).MovementName == name) {
                rank += j < i ? 1 : 0;
                ++runs;
            }
        }
        // Runs of one movement in a test are spread evenly around the slot, at most 0.15 apart.
        // Example: two runs in slot 3 get step 0.15 and ranks 0 and 1, so x is 2.925 and 3.075;
        // three runs get 2.85, 3 and 3.15.
        const double step = runs > 1 ? std::min(0.15, 0.5 / double(runs - 1)) : 0.0;
        m_x.push_back(slot.value(entry.Test) + (rank - (runs - 1) / 2.0) * step);
    }
}

QStringList CZelComparison::TestCaptions() const {
    QStringList dates;
    QStringList times;
    for (std::size_t test : m_selectedTests) {
        dates << CDayNumber::FormatShortDate(m_tests[test].Created);
        times << CDayNumber::ToDateTime(m_tests[test].Created).toString(QStringLiteral("hh:mm"));
    }
    QStringList captions;
    for (qsizetype i = 0; i < dates.size(); ++i) {
        QString caption = dates[i];
        // A date shared by several selected tests gains the time on a second line. If the time is
        // also shared, a running number in brackets follows, so two tests at 09:00 on one day read
        // "09:00 (1)" and "09:00 (2)".
        if (dates.count(dates[i]) > 1) {
            caption += QLatin1Char('\n') + times[i];
            int alike = 0;
            int number = 0;
            for (qsizetype j = 0; j < dates.size(); ++j) {
                if (dates[j] == dates[i] && times[j] == times[i]) {
                    ++alike;
                    number += j <= i ? 1 : 0;
                }
            }
            if (alike > 1) {
                caption += QStringLiteral(" (%1)").arg(number);
            }
        }
        captions << caption;
    }
    return captions;
}

QString CZelComparison::PersonName(std::size_t entry) const {
    const CAnalysisTest& test = TestOf(m_selection[entry]);
    return test.FirstName + QLatin1Char(' ') + test.LastName;
}

// Returns none where a kind cannot be computed: torque or actual force without a conversion, or a
// rate without a time. The measured force and the levels always have a value.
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
            // Relies on Rate30 to Rate90 and Level30 to Level90 being consecutive, so subtracting
            // the first gives 0, 1 or 2 into kLevels.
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
            // Entries without a value are left out, but each point keeps its entry index i, so
            // later lookups of person and movement still find it.
            points.push_back({m_x[i], *value, i});
        }
    }
    return points;
}

CZelComparison::CStatistics CZelComparison::Statistics(const std::vector<CPoint>& points) {
    CStatistics statistics;
    double sum = 0.0;
    for (const CPoint& point : points) {
        sum += point.Y;
        // The first point sets both best and worst; on a tie the earlier point stays. With no
        // points, every field keeps the value CStatistics starts with.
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

std::vector<double> CZelComparison::Trials(std::size_t test, const QString& movement, EValue kind,
                                           bool metric) const {
    std::vector<double> trials;
    const std::vector<CAnalysisPerformance>& performances = m_tests[test].Performances;
    for (std::size_t p = 0; p < performances.size(); ++p) {
        // A skipped trial holds -999; one without force says nothing about the noise either.
        if (performances[p].MovementName != movement || !(performances[p].Result > 0.0)) {
            continue;
        }
        // Unlike Points, every trial counts here, not only the best of each run, because the
        // estimate needs the spread between repeated trials.
        if (const std::optional<double> value = Value({test, p}, kind, metric)) {
            trials.push_back(*value);
        }
    }
    return trials;
}

std::vector<CZelComparison::CMovementSeries> CZelComparison::MovementSeries(EValue kind, bool metric) const {
    std::vector<CMovementSeries> series;
    for (const CPoint& point : Points(kind, metric)) {
        // With one movement selected, all points form a single series under that name; otherwise
        // they are grouped by movement name in the order first seen.
        const QString& name =
            AllMovementsSelected() ? PerformanceOf(m_selection[point.Entry]).MovementName : m_movement;
        auto found = std::find_if(series.begin(), series.end(),
                                  [&name](const CMovementSeries& s) { return s.Movement == name; });
        if (found == series.end()) {
            series.push_back({});
            series.back().Movement = name;
            found = series.end() - 1;
        }
        found->Points.push_back(point);
    }
    for (CMovementSeries& one : series) {
        std::vector<std::vector<double>> trials;
        // Trials are gathered for each selected test in date order. A test without the movement
        // gives an empty list.
        for (std::size_t test : m_selectedTests) {
            trials.push_back(Trials(test, one.Movement, kind, metric));
        }
        one.Estimate = CRealChange::Estimate(trials);
        // A series is only created for a point, so it always holds at least one and front() is
        // defined.
        const double first = one.Points.front().Y;
        for (std::size_t k = 0; k < one.Points.size(); ++k) {
            const double value = one.Points[k].Y;
            // Changes and real flags are both measured against the first point of the series, not
            // the previous one. The first point gets no change and is never marked.
            one.Changes.push_back(k == 0 ? std::nullopt : CRealChange::PercentChange(first, value));
            one.Real.push_back(k > 0 && one.Estimate && one.Estimate->Usable() &&
                               CRealChange::IsReal(first, value, one.Estimate->SmallestRealDifference));
        }
        one.Statistics = Statistics(one.Points);
    }
    return series;
}

QString CZelComparison::RealChangeStatus(const std::vector<CMovementSeries>& series, EValue kind,
                                         bool metric) {
    if (series.empty()) {
        return QString();
    }
    const QString why = QStringLiteral("weniger als zwei Tests mit zwei Durchführungen");
    const QString still = QStringLiteral("keine Streuung zwischen den Durchführungen");
    // A single series gets one sentence with its smallest real difference, shown with two decimals
    // below 1 and one decimal otherwise.
    if (series.size() == 1) {
        const std::optional<CRealChange::CEstimate>& estimate = series.front().Estimate;
        if (!estimate) {
            return QStringLiteral("Keine Markierung: %1 dieser Bewegung.").arg(why);
        }
        if (!estimate->Usable()) {
            return QStringLiteral("Keine Markierung: %1 dieser Bewegung.").arg(still);
        }
        const double srd = estimate->SmallestRealDifference;
        return QStringLiteral(
                   "Kleinste echte Differenz: %1 %2 (aus %3 Tests mit Wiederholungen). Ein Ring "
                   "markiert eine größere Änderung gegenüber dem ersten Wert.")
            .arg(CAnalysisNumbers::Fixed(srd, srd < 1.0 ? 2 : 1), ValueUnit(kind, metric))
            .arg(estimate->TestsWithPairs);
    }
    QStringList unmarked;
    QStringList steady;
    for (const CMovementSeries& one : series) {
        if (!one.Estimate) {
            unmarked << one.Movement;
        } else if (!one.Estimate->Usable()) {
            steady << one.Movement;
        }
    }
    // Only when no series has an estimate does the short message appear. Otherwise a general
    // sentence is followed by the movements without an estimate and those without spread, each
    // listed separately.
    if (unmarked.size() == qsizetype(series.size())) {
        return QStringLiteral("Keine Markierung: bei jeder Bewegung %1.").arg(why);
    }
    QString text = QStringLiteral(
        "Ein Ring markiert eine Änderung gegenüber dem ersten Wert, die größer ist "
        "als die kleinste echte Differenz der Bewegung (Tabelle).");
    if (!unmarked.isEmpty()) {
        text += QStringLiteral(" Keine Markierung bei %1: %2.").arg(unmarked.join(QStringLiteral(", ")), why);
    }
    if (!steady.isEmpty()) {
        text += QStringLiteral(" Keine Markierung bei %1: %2.").arg(steady.join(QStringLiteral(", ")), still);
    }
    return text;
}

QString CZelComparison::ValueUnit(EValue kind, bool metric) {
    return CDisplayCaptions::Unit(ValueCaption(kind, metric));
}

QString CZelComparison::ValueCaption(EValue kind, bool metric) {
    // The array is indexed by kind, so its order must follow EValue.
    static const char* const captions[kValueCount] = {"Gemessene Kraft [kg]",
                                                      "Tatsächlicher Drehmoment [Nm]",
                                                      "Tatsächliche Kraft [kg]",
                                                      "0-30% [kg/s]",
                                                      "30-60% [kg/s]",
                                                      "60-90% [kg/s]",
                                                      "0-30% [kg]",
                                                      "30-60% [kg]",
                                                      "60-90% [kg]"};
    // fromUtf8 is needed because captions such as "Tatsächlicher Drehmoment" hold non-ASCII
    // letters.
    return Values::WithUnits(QString::fromUtf8(captions[kind]), metric);
}

std::pair<double, double> CZelComparison::BottomAxis() const {
    if (m_selection.empty()) {
        // With nothing selected, the axis still spans the first two places.
        return {0.7, 2.3};
    }
    // With all movements selected the x positions are test slots; otherwise each entry has its own
    // place. The axis ends 0.3 past the last place.
    const std::size_t places = AllMovementsSelected() ? m_selectedTests.size() : m_selection.size();
    return {0.7, double(places) + 0.3};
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
        // The measured force here is the stored kilograms, shown through General in metric and
        // multiplied by kLbsPerKg otherwise. Tests without a conversion get "-" in the next two
        // columns.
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
    // The range from Rate30 to Level90 yields six captions: three rates and three levels.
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
