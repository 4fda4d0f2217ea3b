#pragma once

#include <QString>
#include <vector>

struct CAnalysisTest;
class CZelTest;

// The file names the save dialogs of the reports and exports propose, and the folder they open in:
// who and what was measured and when, so that a folder of reports sorts and reads by itself.
class CZelSaveNames {
public:
    // "Müller Anna - Eingangstest - 2026-12-13": person, test and the day of the test.
    static QString ForTest(const CAnalysisTest& test);
    // The tests of a comparison: the person when all are of one, else the group when all are of one,
    // then "Vergleich" and the given day (today).
    static QString ForComparison(const std::vector<CAnalysisTest>& tests, double day);
    // The results export of a person or a group, by the same rule with "Ergebnisse".
    static QString ForResults(const std::vector<CZelTest*>& tests, double day);
    // The documents folder the program was given on its first start.
    static QString DocumentsFolder();
};
