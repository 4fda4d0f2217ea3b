#pragma once

#include <QString>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Reads the performance rows of many tests for an export, test by test in the order the file lists
// them, without a query per test: a first pass over the look-up index finds where each test's rows
// lie in the table, and the rows are then read in runs of tests whose rows follow each other in the
// file, each run with one statement that walks the table in its stored order. Tests saved in the
// order the export lists them (the usual case: one person after the other) make one run after the
// other over the whole table, as fast as reading it once.
//
// A run holds the database's read lock only while it is read; between runs other programs may write.
// The samples of the current test are kept, nothing more.
class CExportRowReader {
public:
    struct CRow {
        int MovementID = -1;
        double Result = -999.0;
        // Into Samples(): the row's force curve.
        size_t First = 0;
        size_t Count = 0;
    };

    // testIds in the order of the file; an ID may appear more than once.
    CExportRowReader(sqlite3* db, std::vector<int> testIds);
    ~CExportRowReader();
    CExportRowReader(const CExportRowReader&) = delete;
    CExportRowReader& operator=(const CExportRowReader&) = delete;

    // The rows of the next test of the list, in their stored order; a test without rows has none.
    // False, with the engine's text in why, when they cannot be read; the reader is then spent.
    bool Next(std::vector<CRow>& rows, QString& why);
    // The samples of the rows Next returned last.
    const double* Samples() const { return m_samples.get(); }

private:
    struct CRange {
        long long First = 0;
        long long Last = -1;
        long long Count = 0;
    };
    bool Plan(QString& why);
    bool Fail(QString& why);

    sqlite3* m_db;
    std::vector<int> m_ids;
    std::vector<CRange> m_ranges;
    // The first test of the run each test belongs to.
    std::vector<size_t> m_runOf;
    std::vector<size_t> m_runEnd;
    size_t m_next = 0;
    bool m_planned = false;
    bool m_failed = false;
    sqlite3_stmt* m_walk = nullptr;
    // Whether the walk stands on a row not yet taken, and which run it walks.
    bool m_onRow = false;
    bool m_walkDone = true;
    size_t m_walkRun = size_t(-1);
    // Grown as needed and never cleared: a raw data export copies every curve through it.
    std::unique_ptr<double[]> m_samples;
    size_t m_samplesUsed = 0;
    size_t m_samplesCapacity = 0;
};
