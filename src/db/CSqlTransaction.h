#pragma once

#include <sqlite3.h>

#include <QString>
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

    // The transaction runner of the program: runs work in one write transaction; inside a
    // transaction the caller already holds, as a savepoint that is taken back when work fails.
    // False leaves nothing of the work in the file.
    static bool Run(sqlite3* db, const std::function<bool()>& work);

    // For the few callers that begin and end a transaction themselves (the connection's
    // BeginTransaction, Commit and Rollback): the same BEGIN IMMEDIATE, and messages held the same
    // way until the transaction has ended. Failures are reported with the engine's text.
    static bool Begin(sqlite3* db);
    static bool End(sqlite3* db, bool commit);

    // True when the transaction was begun (a failure to begin has been reported).
    bool IsActive() const { return m_active; }
    // Commits; a failing commit is reported and the destructor rolls back.
    bool Commit();

    // The plain message window and the error box for everything said while a transaction may be
    // open: while a guard of this connection holds the write lock, the text waits until that guard
    // has committed or rolled back. A box that waits for the user must not keep every other program
    // writing to the file waiting until its busy timeout fails it. Texts keep their order.
    static void Message(sqlite3* db, const QString& text);
    static void Error(sqlite3* db, const QString& text);

private:
    // Shows what was held for this connection once no guard of it is open any more.
    void EndHold();

    sqlite3* m_db;
    bool m_active = false;
    bool m_holding = false;
};
