/*
 * Reads the performance rows of a list of tests in two phases. Plan finds each listed test's first
 * and last rowid and row count. It then groups neighbouring tests into runs whose ranges ascend
 * with gaps of at most kLargestGap rows, and at most kLargestRun tests per run. Next plans lazily
 * on its first call, then returns one test per call. It steps one rowid-range statement per run,
 * keeping that statement's position between calls while a run lasts. Any failure goes through Fail
 * and leaves the reader spent.
 */
#include "analysis/export/CExportRowReader.h"

#include <sqlite3.h>

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

// Above this many tests the look-up index is read whole instead of once per test.
constexpr size_t kWholeIndexFrom = 2000;
// Rows of other tests a run walks over rather than starting a new statement; a new statement costs
// about as much as reading a few rows.
constexpr long long kLargestGap = 16;
// Tests per run at most, so that the read lock is given up now and then during a long export.
constexpr size_t kLargestRun = 256;

}  // namespace

CExportRowReader::CExportRowReader(sqlite3* db, std::vector<int> testIds) : m_db(db), m_ids(std::move(testIds)) {}

// m_walk is null when Plan never ran or after Fail; sqlite3_finalize accepts null.
CExportRowReader::~CExportRowReader() {
    sqlite3_finalize(m_walk);
}

// Always returns false, so callers can write return Fail(why). The message is taken before
// finalizing so it describes the failed call. m_failed makes every later Next refuse.
bool CExportRowReader::Fail(QString& why) {
    why = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("Keine Datenbank");
    m_failed = true;
    sqlite3_finalize(m_walk);
    m_walk = nullptr;
    return false;
}

bool CExportRowReader::Plan(QString& why) {
    m_planned = true;
    if (!m_db) {
        return Fail(why);
    }
    // m_ranges is parallel to m_ids, so a repeated ID gets the same range at each of its places; a
    // test without rows keeps Count 0.
    m_ranges.assign(m_ids.size(), CRange());
    sqlite3_stmt* stmt = nullptr;
    // From 2000 tests on, one grouped scan of the whole table replaces one look-up per test. Rows
    // whose TestID is not an integer are skipped, and listed tests absent from the table keep the
    // empty default range.
    if (m_ids.size() >= kWholeIndexFrom) {
        std::unordered_map<int, CRange> wanted;
        wanted.reserve(m_ids.size());
        for (const int id : m_ids) {
            wanted.emplace(id, CRange());
        }
        if (sqlite3_prepare_v2(m_db,
                               "SELECT TestID, min(rowid), max(rowid), count(*) FROM MyodexTestPerformances "
                               "GROUP BY TestID",
                               -1, &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return Fail(why);
        }
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (sqlite3_column_type(stmt, 0) != SQLITE_INTEGER) {
                continue;
            }
            const auto found = wanted.find(sqlite3_column_int(stmt, 0));
            if (found != wanted.end()) {
                found->second = {sqlite3_column_int64(stmt, 1), sqlite3_column_int64(stmt, 2),
                                 sqlite3_column_int64(stmt, 3)};
            }
        }
        if (rc != SQLITE_DONE) {
            sqlite3_finalize(stmt);
            return Fail(why);
        }
        sqlite3_finalize(stmt);
        for (size_t i = 0; i < m_ids.size(); ++i) {
            m_ranges[i] = wanted[m_ids[i]];
        }
    } else {
        if (sqlite3_prepare_v2(m_db,
                               "SELECT min(rowid), max(rowid), count(*) FROM MyodexTestPerformances "
                               "WHERE TestID = ?",
                               -1, &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return Fail(why);
        }
        for (size_t i = 0; i < m_ids.size(); ++i) {
            sqlite3_bind_int(stmt, 1, m_ids[i]);
            // The aggregate yields one row even for a test without rows: min and max are NULL
            // (read as 0) and count is 0. So anything but SQLITE_ROW is an error; reset lets the
            // statement run again with the next ID.
            if (sqlite3_step(stmt) != SQLITE_ROW) {
                sqlite3_finalize(stmt);
                return Fail(why);
            }
            m_ranges[i] = {sqlite3_column_int64(stmt, 0), sqlite3_column_int64(stmt, 1),
                           sqlite3_column_int64(stmt, 2)};
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
    }

    // Runs: tests whose rows lie one after the other in the table, with small gaps at most.
    m_runOf.assign(m_ids.size(), 0);
    m_runEnd.assign(m_ids.size(), 0);
    size_t runStart = 0;
    size_t inRun = 0;
    long long runLast = -1;
    bool runEmpty = true;
    // Example: ranges 1–10, 15–20 and 40–50. The second test joins (gap 4 ≤ 16); the third starts
    // a new run (gap 19). That gives m_runOf 0,0,2 and m_runEnd 2,2,3. Tests without rows never
    // close a run and take the current one.
    for (size_t i = 0; i < m_ids.size(); ++i) {
        const CRange& range = m_ranges[i];
        if (range.Count > 0) {
            // Requiring First > runLast means a repeated ID, or rows stored out of list order,
            // always starts a new run.
            const bool joins = !runEmpty && range.First > runLast && range.First - runLast - 1 <= kLargestGap &&
                               inRun < kLargestRun;
            if (!joins && !runEmpty) {
                for (size_t k = runStart; k < i; ++k) {
                    m_runEnd[k] = i;
                }
                runStart = i;
                inRun = 0;
            }
            runEmpty = false;
            runLast = range.Last;
            ++inRun;
        }
        m_runOf[i] = runStart;
    }
    for (size_t k = runStart; k < m_ids.size(); ++k) {
        m_runEnd[k] = m_ids.size();
    }
    // Prepared once here and rebound for each run, so Next never prepares a statement.
    if (sqlite3_prepare_v2(m_db,
                           "SELECT rowid, TestID, MovementID, Result, Data FROM MyodexTestPerformances "
                           "WHERE rowid BETWEEN ? AND ?",
                           -1, &m_walk, nullptr) != SQLITE_OK) {
        return Fail(why);
    }
    return true;
}

bool CExportRowReader::Next(std::vector<CRow>& rows, QString& why) {
    rows.clear();
    // Reset on every call, so Samples() holds only this test's curves and row offsets start at 0.
    m_samplesUsed = 0;
    if (m_failed) {
        why = QStringLiteral("Das Lesen wurde abgebrochen.");
        return false;
    }
    if (!m_planned && !Plan(why)) {
        return false;
    }
    if (m_next >= m_ids.size()) {
        return true;
    }
    const size_t index = m_next++;
    const CRange& range = m_ranges[index];
    const int id = m_ids[index];
    const size_t run = m_runOf[index];
    // Also true for a test without rows at the end of a run, so the walk is still reset there.
    const bool lastOfRun = m_runEnd[index] == index + 1;
    if (range.Count > 0) {
        // The walk starts at this run's first test with rows. Its upper bound is the last rowid of
        // the run's last test that has rows.
        if (m_walkRun != run) {
            // The run's rows from its first test's first row to its last test's last row.
            long long last = range.Last;
            for (size_t k = index; k < m_runEnd[index]; ++k) {
                if (m_ranges[k].Count > 0) {
                    last = m_ranges[k].Last;
                }
            }
            sqlite3_reset(m_walk);
            sqlite3_bind_int64(m_walk, 1, range.First);
            sqlite3_bind_int64(m_walk, 2, last);
            m_walkRun = run;
            const int rc = sqlite3_step(m_walk);
            // SQLITE_DONE here means the range holds no rows at all, for example after rows were
            // deleted since the plan.
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
                return Fail(why);
            }
            m_onRow = rc == SQLITE_ROW;
        }
        while (m_onRow) {
            const long long rowid = sqlite3_column_int64(m_walk, 0);
            // Rows beyond this test's last rowid belong to later tests of the run. The walk stays
            // on that row, with m_onRow still true, for the next call.
            if (rowid > range.Last) {
                break;
            }
            // A row of another test in between, or one written since the plan, is passed over.
            if (rowid >= range.First && sqlite3_column_type(m_walk, 1) == SQLITE_INTEGER &&
                sqlite3_column_int(m_walk, 1) == id) {
                CRow& row = rows.emplace_back();
                row.MovementID = sqlite3_column_int(m_walk, 2);
                row.Result = sqlite3_column_double(m_walk, 3);
                const auto* blob = static_cast<const char*>(sqlite3_column_blob(m_walk, 4));
                // A NULL Data gives zero samples; a blob length that is not a multiple of eight
                // drops its trailing bytes.
                const size_t count = size_t(sqlite3_column_bytes(m_walk, 4)) / sizeof(double);
                row.First = m_samplesUsed;
                row.Count = count;
                // Capacity at least doubles, and the samples already taken are copied over because
                // earlier rows of this call refer to them by offset. Example: capacity 1000, used
                // 900, a row of 300 grows it to max(1200, 2000) = 2000.
                if (m_samplesUsed + count > m_samplesCapacity) {
                    const size_t capacity = std::max(m_samplesUsed + count, 2 * m_samplesCapacity);
                    auto grown = std::make_unique_for_overwrite<double[]>(capacity);
                    if (m_samplesUsed > 0) {
                        std::memcpy(grown.get(), m_samples.get(), m_samplesUsed * sizeof(double));
                    }
                    m_samples = std::move(grown);
                    m_samplesCapacity = capacity;
                }
                m_samplesUsed += count;
                // The curve is stored as bare little-endian doubles.
                if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
                    // The guard skips the copy for a NULL blob, whose pointer is null.
                    if (count > 0) {
                        std::memcpy(&m_samples[row.First], blob, count * sizeof(double));
                    }
                } else {
                    for (size_t k = 0; k < count; ++k) {
                        const quint64 bits = qFromLittleEndian<quint64>(blob + k * sizeof(double));
                        std::memcpy(&m_samples[row.First + k], &bits, sizeof(double));
                    }
                }
            }
            const int rc = sqlite3_step(m_walk);
            if (rc == SQLITE_DONE) {
                m_onRow = false;
            } else if (rc != SQLITE_ROW) {
                return Fail(why);
            }
        }
    }
    // Resetting after the run's last test ends the statement's read, so the lock is free until the
    // next run starts its walk.
    if (lastOfRun && m_walkRun == run) {
        // The run is read: the read lock goes until the next one.
        sqlite3_reset(m_walk);
        m_walkRun = size_t(-1);
        m_onRow = false;
    }
    return true;
}
