#pragma once

#include <sqlite3.h>

#include <QString>
#include <functional>

#include "db/CSqlStatement.h"
#include "db/CSqlTransaction.h"
#include "db/CaZelDatabase.h"

// The table controller shared by every record table: Insert, Delete and Update of one record type,
// and the few steps every controller repeats (creating its table, running one write statement,
// inserting with a freshly allocated ID).
template <class TRecord>
class CaZelDataCtrl {
public:
    explicit CaZelDataCtrl(CaZelDatabase& database) : m_database(database) {}
    virtual bool Insert(TRecord& record) = 0;
    virtual bool Delete(const TRecord& record) = 0;
    virtual bool Update(const TRecord& record) = 0;
    virtual ~CaZelDataCtrl() = default;
    CaZelDataCtrl(const CaZelDataCtrl&) = delete;
    CaZelDataCtrl& operator=(const CaZelDataCtrl&) = delete;

    CaZelDatabase& GetDatabase() const { return m_database; }

protected:
    // Binds the row's parameters given the ID allocated for it.
    using IdBinder = std::function<bool(CSqlStatement&, int id)>;

    sqlite3* Handle() const { return m_database.GetHandle(); }

    // Creates the table when it is missing. Returns true when this call created it; a failure to
    // create is silent (the first statement on the table reports it).
    bool CreateTableIfMissing(const QString& table, const QString& createSql) {
        if (m_database.IsTableMissing(table) != 1) {
            return false;
        }
        return CSqlStatement(Handle(), createSql, CSqlStatement::Report::Silent).Execute();
    }

    using Binder = CSqlStatement::Binder;
    using RowReader = CSqlStatement::RowReader;

    // Prepares, binds and runs one statement to its end. A statement that cannot be prepared or
    // fails while running is reported with the engine's text; a failing bind returns false quietly.
    bool Execute(const QString& sql, const Binder& bind = {}) {
        return CSqlStatement::Query(Handle(), sql, bind, {});
    }

    // Runs a query and hands every row to read, in order (CSqlStatement::Query). Loads whose
    // failure is only an answer pass Report::Silent.
    bool Query(const QString& sql, const Binder& bind, const RowReader& read,
               CSqlStatement::Report report = CSqlStatement::Report::Shown) {
        return CSqlStatement::Query(Handle(), sql, bind, read, report);
    }

    // Reads the next free ID of the table and inserts the row in one transaction, so that two
    // instances never hand out the same ID. id receives the new ID only when the row was written.
    bool InsertWithNextId(const QString& table, const QString& sql, int& id, const IdBinder& bind) {
        int newId = 0;
        // One write lock from reading the ID to the insert (CSqlTransaction::Run, the transaction
        // runner of the program; inside a caller's transaction a savepoint).
        const bool written = CSqlTransaction::Run(Handle(), [&] {
            newId = m_database.GetNextId(table);
            if (newId <= 0) {
                return false;
            }
            return Execute(sql, [&](CSqlStatement& s) { return bind(s, newId); });
        });
        if (written) {
            id = newId;
        }
        return written;
    }

    CaZelDatabase& m_database;
};
