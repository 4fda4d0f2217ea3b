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

// Per connection: how many guards hold its write lock, and what waits to be shown.
struct Hold {
    int guards = 0;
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
    std::vector<HeldText> texts;
    {
        std::lock_guard<std::mutex> lock(HoldMutex());
        auto entry = Holds().find(m_db);
        if (entry == Holds().end() || --entry->second.guards > 0) {
            return;
        }
        texts = std::move(entry->second.texts);
        Holds().erase(entry);
    }
    for (const HeldText& held : texts) {
        Show(held);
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
    EndHold();
    return true;
}

void CSqlTransaction::Message(sqlite3* db, const QString& text) {
    Say(db, {false, text});
}

void CSqlTransaction::Error(sqlite3* db, const QString& text) {
    Say(db, {true, text});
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
