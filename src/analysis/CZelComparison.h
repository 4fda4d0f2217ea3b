#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/CAnalysisTable.h"
#include "analysis/CAnalysisTest.h"
#include "analysis/CRealChange.h"

// Several tests side by side over time: the best performance per run of every test, filtered by
// machine and movement and ordered by test date, with one chosen value per entry, its statistics
// and the two tables. Works on its own copies of the tests.
class CZelComparison {
public:
    // The order of the value choice.
    enum EValue { Measured = 0, Torque, ActualForce, Rate30, Rate60, Rate90, Level30, Level60, Level90 };
    static constexpr int kValueCount = 9;

    // One compared performance: the index of its test in Tests() and of the performance in that test.
    struct CEntry {
        std::size_t Test = 0;
        std::size_t Performance = 0;
    };
    // A plotted value; Entry is the row of its test in the tables. For one movement x = entry + 1; for
    // every movement x = the position of the entry's test in date order + 1, runs of one movement
    // within a test spread a little around it.
    struct CPoint {
        double X = 0.0;
        double Y = 0.0;
        std::size_t Entry = 0;
    };
    // Over the plotted points only; no best or worst entry when nothing is plotted.
    struct CStatistics {
        double Average = 0.0;
        double Best = 0.0;
        double Worst = 0.0;
        std::optional<std::size_t> BestEntry;
        std::optional<std::size_t> WorstEntry;
    };

    // One movement over the selection: its points, each point's change against the first in percent
    // (none for the first, and for all when the first is not above 0), which changes are larger than
    // the smallest real difference of the movement's trials (none marked without an estimate) and
    // the statistics of its points.
    struct CMovementSeries {
        QString Movement;
        std::vector<CPoint> Points;
        std::vector<std::optional<double>> Changes;
        std::vector<bool> Real;
        std::optional<CRealChange::CEstimate> Estimate;
        CStatistics Statistics;
    };

    static QString AllMachines() { return QStringLiteral("Alle Geräte"); }
    static QString AllMovements() { return QStringLiteral("Alle Bewegungsabläufe"); }

    // Selects every machine and movement.
    explicit CZelComparison(std::vector<CAnalysisTest> tests);

    const std::vector<CAnalysisTest>& Tests() const { return m_tests; }
    // "Alle Geräte", then the distinct machine names in test order.
    QStringList MachineNames() const;
    // "Alle Bewegungsabläufe", then the distinct movement names of the tests on that machine (of all
    // tests for "Alle Geräte") in order of first appearance.
    QStringList MovementNames(const QString& machine) const;
    // Rebuilds the selection for a machine and a movement name (or the "Alle" entries).
    void Select(const QString& machine, const QString& movement);
    const std::vector<CEntry>& Selection() const { return m_selection; }
    // True when every movement is selected: then each movement is a series over the tests.
    bool AllMovementsSelected() const { return m_movement == AllMovements(); }
    // The tests of the selection (indexes into Tests()) in date order, each once.
    const std::vector<std::size_t>& SelectedTests() const { return m_selectedTests; }
    // For each selected test its date; tests of one day add their time on a second line ("\n") and,
    // if that is also alike, their number of the day in brackets, so that no two read the same.
    QStringList TestCaptions() const;
    const CAnalysisTest& TestOf(const CEntry& entry) const { return m_tests[entry.Test]; }
    const CAnalysisPerformance& PerformanceOf(const CEntry& entry) const {
        return m_tests[entry.Test].Performances[entry.Performance];
    }
    // First name, blank, last name of the entry's person.
    QString PersonName(std::size_t entry) const;

    // The entry's value of a kind; none when it cannot be plotted (torque or actual force without a
    // conversion, a rate without a time).
    std::optional<double> Value(const CEntry& entry, EValue kind, bool metric) const;
    std::vector<CPoint> Points(EValue kind, bool metric) const;
    static CStatistics Statistics(const std::vector<CPoint>& points);
    // The values of a test's accepted trials of a movement (not skipped, Result above 0, with a value
    // of the kind) in the order they were done.
    std::vector<double> Trials(std::size_t test, const QString& movement, EValue kind, bool metric) const;
    // The selected movement, or each movement of the selection in order of first appearance, with
    // its changes against its first point and their marks.
    std::vector<CMovementSeries> MovementSeries(EValue kind, bool metric) const;
    // The status line under the comparison: the smallest real difference with its unit, or why
    // nothing is marked.
    static QString RealChangeStatus(const std::vector<CMovementSeries>& series, EValue kind, bool metric);
    // The unit of a value kind: "kg", "Nm", "kg/s" (units applied).
    static QString ValueUnit(EValue kind, bool metric);
    // The caption of a value kind, units applied; also the left-axis title.
    static QString ValueCaption(EValue kind, bool metric);

    // 0.7 to n + 0.3 (2.3 without entries); n counts entries, for every movement tests.
    std::pair<double, double> BottomAxis() const;

    // "#", "Person", "Bewegung", "Datum", measured, torque, actual force; one row per entry.
    CAnalysisTable ResultsTable(bool metric) const;
    // "#", "Person", "Bewegung", "Datum", the three rates and the three levels; one row per entry.
    CAnalysisTable RecruitmentTable(bool metric) const;

private:
    std::vector<CAnalysisTest> m_tests;
    std::vector<CEntry> m_selection;
    QString m_movement;
    std::vector<std::size_t> m_selectedTests;
    // The x of each entry of the selection.
    std::vector<double> m_x;
};
