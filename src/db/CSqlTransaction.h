#pragma once

#include <sqlcipher/sqlite3.h>

#include <functional>

// A write transaction for the lifetime of the object: BEGIN IMMEDIATE on construction, rolled back
// on destruction unless Commit succeeded. IMMEDIATE takes the write lock at once, so a second
// instance waits in the busy handler instead of failing halfway through.
class CSqlTransaction {
public:
    explicit CSqlTransaction(sqlite3* db);
    ~CSqlTransaction();
    CSqlTransaction(const CSqlTransaction&) = delete;
    CSqlTransaction& operator=(const CSqlTransaction&) = delete;

    // Runs work in one write transaction; inside a transaction the caller already holds, as a
    // savepoint that is taken back when work fails. False leaves nothing of the work in the file.
    static bool Run(sqlite3* db, const std::function<bool()>& work);

    // True when the transaction was begun (a failure to begin has been reported).
    bool IsActive() const { return m_active; }
    // Commits; a failing commit is reported and the destructor rolls back.
    bool Commit();

private:
    sqlite3* m_db;
    bool m_active = false;
};
