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
    using Binder = std::function<bool(CSqlStatement&)>;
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

    // Prepares, binds and runs one statement to its end. A statement that cannot be prepared or
    // fails while running is reported with the engine's text; a failing bind returns false quietly.
    bool Execute(const QString& sql, const Binder& bind = {}) {
        CSqlStatement statement(Handle(), sql);
        if (!statement.IsValid()) {
            return false;
        }
        if (bind && !bind(statement)) {
            return false;
        }
        return statement.Execute();
    }

    using RowReader = std::function<void(CSqlStatement&)>;

    // Runs a query and hands every row to read, in order. False when it cannot be prepared, a bind
    // fails or a step fails; the rows read before a failure have been handed over. Loads whose
    // failure is only an answer pass Report::Silent.
    bool Query(const QString& sql, const Binder& bind, const RowReader& read,
               CSqlStatement::Report report = CSqlStatement::Report::Shown) {
        CSqlStatement statement(Handle(), sql, report);
        if (!statement.IsValid()) {
            return false;
        }
        if (bind && !bind(statement)) {
            return false;
        }
        for (;;) {
            switch (statement.Step()) {
                case CSqlStatement::StepResult::Row:
                    read(statement);
                    continue;
                case CSqlStatement::StepResult::Done:
                    return true;
                case CSqlStatement::StepResult::Error:
                    return false;
            }
        }
    }

    // Runs work in one write transaction, or inside the caller's when one is open already. Either
    // way a failing work leaves nothing of itself behind: inside the caller's transaction a
    // savepoint takes back our part and leaves the rest to the caller.
    bool InTransaction(const std::function<bool()>& work) { return CSqlTransaction::Run(Handle(), work); }

    // Reads the next free ID of the table and inserts the row in one transaction, so that two
    // instances never hand out the same ID. id receives the new ID only when the row was written.
    bool InsertWithNextId(const QString& table, const QString& sql, int& id, const IdBinder& bind) {
        int newId = 0;
        const bool written = InTransaction([&] {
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
