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

bool CSqlTransaction::Run(sqlite3* db, const std::function<bool()>& work) {
    if (sqlite3_get_autocommit(db)) {
        CSqlTransaction transaction(db);
        return transaction.IsActive() && work() && transaction.Commit();
    }
    if (!CSqlStatement(db, QStringLiteral("SAVEPOINT zel_ctrl_work;")).Execute()) {
        return false;
    }
    if (work()) {
        return CSqlStatement(db, QStringLiteral("RELEASE zel_ctrl_work;")).Execute();
    }
    // Some failures end the whole transaction in the engine; then there is nothing to take back.
    if (!sqlite3_get_autocommit(db)) {
        CSqlStatement(db, QStringLiteral("ROLLBACK TO zel_ctrl_work;"), CSqlStatement::Report::Silent)
            .Execute();
        CSqlStatement(db, QStringLiteral("RELEASE zel_ctrl_work;"), CSqlStatement::Report::Silent).Execute();
    }
    return false;
}
