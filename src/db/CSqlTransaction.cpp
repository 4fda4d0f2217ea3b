#include "db/CSqlTransaction.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "db/CSqlStatement.h"
#include "platform/CaUserDialogs.h"

namespace {

struct HeldText {
    bool error;
    QString text;
};

// Per connection: how many guards hold its write lock, whether a transaction begun by Begin is
// open, and what waits to be shown.
struct Hold {
    int guards = 0;
    bool begun = false;
    std::vector<HeldText> texts;
};

std::mutex& HoldMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<sqlite3*, Hold>& Holds() {
    static std::map<sqlite3*, Hold> holds;
    return holds;
}

void Show(const HeldText& held) {
    if (held.error) {
        UserDialogs().Error(held.text);
    } else {
        UserDialogs().Message(held.text);
    }
}

void Say(sqlite3* db, HeldText held) {
    {
        std::lock_guard<std::mutex> lock(HoldMutex());
        auto entry = Holds().find(db);
        // Once something waits, later texts wait behind it, so that the user reads them in order.
        if (entry != Holds().end() && (!sqlite3_get_autocommit(db) || !entry->second.texts.empty())) {
            entry->second.texts.push_back(std::move(held));
            return;
        }
    }
    Show(held);
}

// Shows what was held for db when nothing holds its lock any more. A transaction begun by Begin that
// the engine no longer has open (ended by a failure, or its handle was closed and the address used
// again) holds nothing back.
void Release(sqlite3* db, std::map<sqlite3*, Hold>::iterator entry, std::unique_lock<std::mutex>& lock) {
    if (entry->second.guards > 0 || (entry->second.begun && !sqlite3_get_autocommit(db))) {
        return;
    }
    std::vector<HeldText> texts = std::move(entry->second.texts);
    Holds().erase(entry);
    lock.unlock();
    for (const HeldText& held : texts) {
        Show(held);
    }
}

}  // namespace

CSqlTransaction::CSqlTransaction(sqlite3* db) : m_db(db) {
    m_active = m_db && CSqlStatement(m_db, QStringLiteral("BEGIN IMMEDIATE;")).Execute();
    if (m_active) {
        std::lock_guard<std::mutex> lock(HoldMutex());
        ++Holds()[m_db].guards;
        m_holding = true;
    }
}

CSqlTransaction::~CSqlTransaction() {
    // A failed statement may already have ended the transaction; rolling back then would only fail.
    if (m_active && !sqlite3_get_autocommit(m_db)) {
        CSqlStatement(m_db, QStringLiteral("ROLLBACK;"), CSqlStatement::Report::Silent).Execute();
    }
    EndHold();
}

void CSqlTransaction::EndHold() {
    if (!m_holding) {
        return;
    }
    m_holding = false;
    std::unique_lock<std::mutex> lock(HoldMutex());
    auto entry = Holds().find(m_db);
    if (entry == Holds().end()) {
        return;
    }
    --entry->second.guards;
    Release(m_db, entry, lock);
}

bool CSqlTransaction::Commit() {
    if (!m_active) {
        return false;
    }
    if (!CSqlStatement(m_db, QStringLiteral("COMMIT;")).Execute()) {
        return false;
    }
    m_active = false;
    EndHold();
    return true;
}

void CSqlTransaction::Message(sqlite3* db, const QString& text) {
    Say(db, {false, text});
}

void CSqlTransaction::Error(sqlite3* db, const QString& text) {
    Say(db, {true, text});
}

bool CSqlTransaction::Begin(sqlite3* db) {
    if (!db || !CSqlStatement(db, QStringLiteral("BEGIN IMMEDIATE;")).Execute()) {
        return false;
    }
    std::lock_guard<std::mutex> lock(HoldMutex());
    Holds()[db].begun = true;
    return true;
}

bool CSqlTransaction::End(sqlite3* db, bool commit) {
    if (!db) {
        return false;
    }
    const bool ended =
        CSqlStatement(db, commit ? QStringLiteral("COMMIT;") : QStringLiteral("ROLLBACK;")).Execute();
    // A failing commit (busy) leaves the transaction open and the messages waiting; a transaction
    // the engine ended on its own after a failure has ended all the same.
    if (!sqlite3_get_autocommit(db)) {
        return ended;
    }
    std::unique_lock<std::mutex> lock(HoldMutex());
    auto entry = Holds().find(db);
    if (entry != Holds().end()) {
        entry->second.begun = false;
        Release(db, entry, lock);
    }
    return ended;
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
