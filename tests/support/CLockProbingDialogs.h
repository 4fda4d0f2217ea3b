#pragma once

#include <sqlite3.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/CQuietUserDialogs.h"

// Dialogs that note, each time something is shown, whether another program could write to the
// file at that moment: a second connection tries to take the write lock without waiting. A box
// shown while the lock is held keeps every other program waiting until the user has read it.
class CLockProbingDialogs final : public CQuietUserDialogs {
public:
    struct Shown {
        QString kind;  // "message" or "error"
        QString text;
        bool lockFree;
    };

    explicit CLockProbingDialogs(const QString& path) : m_previous(&UserDialogs()) {
        sqlite3_open(QFile::encodeName(path).constData(), &m_other);
        SetUserDialogs(this);
    }
    ~CLockProbingDialogs() override {
        SetUserDialogs(m_previous);
        sqlite3_close(m_other);
    }
    CLockProbingDialogs(const CLockProbingDialogs&) = delete;
    CLockProbingDialogs& operator=(const CLockProbingDialogs&) = delete;

    QStringList Texts() const {
        QStringList texts;
        for (const Shown& s : shown) {
            texts << s.text;
        }
        return texts;
    }
    // The texts that were shown while the write lock was held.
    QStringList ShownUnderLock() const {
        QStringList texts;
        for (const Shown& s : shown) {
            if (!s.lockFree) {
                texts << s.text;
            }
        }
        return texts;
    }

    std::vector<Shown> shown;

private:
    void Note(const QString& kind, const QString& text) override {
        // No busy handler on this connection: a held lock answers "busy" at once.
        const bool free = sqlite3_exec(m_other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (free) {
            sqlite3_exec(m_other, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        shown.push_back({kind, text, free});
    }

    CaUserDialogs* m_previous;
    sqlite3* m_other = nullptr;
};
