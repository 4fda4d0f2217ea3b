#include "db/CSqlTransaction.h"

#include "db/CSqlStatement.h"

CSqlTransaction::CSqlTransaction(sqlite3* db) : m_db(db) {
    m_active = m_db && CSqlStatement(m_db, QStringLiteral("BEGIN IMMEDIATE;")).Execute();
}

CSqlTransaction::~CSqlTransaction() {
    // A failed statement may already have ended the transaction; rolling back then would only fail.
    if (m_active && !sqlite3_get_autocommit(m_db)) {
        CSqlStatement(m_db, QStringLiteral("ROLLBACK;"), CSqlStatement::Report::Silent).Execute();
    }
}

bool CSqlTransaction::Commit() {
    if (!m_active) {
        return false;
    }
    if (!CSqlStatement(m_db, QStringLiteral("COMMIT;")).Execute()) {
        return false;
    }
    m_active = false;
    return true;
}
