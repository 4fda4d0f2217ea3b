#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <cstddef>
#include <vector>

#include "analysis/CAnalysisTable.h"
#include "analysis/CAnalysisTest.h"

// What the analysis of one test shows, as plain data: the header lines, the results table, the
// ratio table, the ratio bars and the order of the pie's slices. The window, the report and the
// export all take them from here, so they print exactly what the window shows.
class CZelAnalysisTables {
public:
    // One ratio bar: "a / b" and a ÷ b × 100.
    struct CRatioBar {
        QString Label;
        double Value = 0.0;
        std::size_t First = 0;   // index into the best-results test
        std::size_t Second = 0;  // index into the best-results test
    };

    // The header's label captions with the texts shown beside them, in this order: "Getestete
    // Person:", "Gerät:", "Name der Gruppe:", "Geburtsdatum:", "Geschlecht:", "Testdatum:",
    // "Supervisor:", the height, the weight ("Größe [cm]:" / "Größe [ft, in]:", "Gewicht [kg]:" /
    // "Gewicht [lbs]:"), "Hebelarm:", "Zusätzliche Info:".
    static QList<QPair<QString, QString>> HeaderItems(const CAnalysisTest& test, bool metric);
    // "Testdatum:": date and time, the date alone at midnight, the time alone on day 0.
    static QString TestDate(double created);
    static QString LeverArmText(const CAnalysisTest& test, bool metric);

    // Where a table goes: the analysis export keeps its measured force to one decimal as its files
    // always had it; the window and the printed report show kilograms as measured or typed, with
    // one or two decimals (a typed 20,45 kg reads "20,45", not "20,4").
    enum class EUse { Export, Shown };
    // The results table: "Am besten" rows first in a repeated test, then every performance. Without
    // a conversion the two "Tatsächlich" columns are left out.
    static CAnalysisTable ResultsTable(const CAnalysisTest& test, const CAnalysisTest& best, bool metric,
                                       EUse use = EUse::Export);
    // The value of a ratio: the actual force, the measured force without a conversion (the unit
    // cancels out).
    static double RatioValue(const CAnalysisTest& best, std::size_t index);
    // value(a) ÷ value(b) × 100 as "120,5%"; "-" on the diagonal and for a divisor of 0 or less.
    static QString RatioText(const CAnalysisTest& best, std::size_t a, std::size_t b);
    // Every performance of the best-results test against every other.
    static CAnalysisTable RatioTable(const CAnalysisTest& best);
    // The bars of related movements (left against right, agonist against antagonist); a pair whose
    // divisor is 0 or less draws no bar.
    static std::vector<CRatioBar> RatioBars(const CAnalysisTest& best);
    // The indexes of the best-results test in pie order: related movements next to each other, each
    // performance exactly once.
    static std::vector<std::size_t> PieOrder(const CAnalysisTest& best);

    // The name up to the first blank (the whole name when that is empty) and the name after it (the
    // whole name without a blank).
    static QString FirstWord(const QString& name);
    static QString RestWords(const QString& name);
};
