#include "db/CZelKeyProbe.h"

#include <QDir>
#include <QFileInfo>

#include "db/CSqlStatement.h"
#include "db/CaZelDatabase.h"
#include "platform/CFolders.h"
#include "platform/CWin1252.h"
#include "platform/CaUserDialogs.h"

namespace {

bool OpenWith(CaZelDatabase& db, const QString& path, const std::optional<QByteArray>& key) {
    db.Close();
    if (key && !key->isEmpty()) {
        db.SetKey(*key);
    } else {
        // Without a key means without one: a key held from an earlier file would make a plain file
        // look unreadable.
        db.ClearKey();
    }
    return db.Open(path);
}

enum class ERead { Reads, NotThisKey, Damaged };

// The engine answers "file is not a database" for a key that does not fit and "database disk image is
// malformed" for a file whose first page reads but does not match the rest, as when pages are cut off
// its end (the header counts more pages than the file holds).
ERead Read(CaZelDatabase& db) {
    if (db.IsReadable()) {
        return ERead::Reads;
    }
    return (db.GetErrorCode() & 0xff) == SQLITE_CORRUPT ? ERead::Damaged : ERead::NotThisKey;
}

CZelKeyProbe::Result Damaged(CaZelDatabase& db, int mode) {
    CZelKeyProbe::Result result{CZelKeyProbe::Outcome::Damaged, mode, db.GetErrorMessage()};
    db.Close();
    return result;
}

// The engine takes a file of 0 or 1 byte for an empty database and would make the tables in it.
bool HoldsNoPages(CaZelDatabase& db) {
    CSqlStatement count(db.GetHandle(), QStringLiteral("PRAGMA page_count"), CSqlStatement::Report::Silent);
    return count.Step() == CSqlStatement::StepResult::Row && count.ColumnInt(0) == 0;
}

// An existing file without a database in it becomes one only when the user says so; the question
// comes before anything is written, and on No the file is left as it is.
CZelKeyProbe::Result Opened(CaZelDatabase& db, int mode, bool existed, CaUserDialogs& dialogs) {
    if (existed && HoldsNoPages(db) &&
        !dialogs.Question(QStringLiteral("Die Datei %1 enthält keine Datenbank.\n"
                                         "Soll darin eine neue, leere Datenbank angelegt werden?")
                              .arg(QDir::toNativeSeparators(db.GetPath())),
                          false)) {
        db.Close();
        return {CZelKeyProbe::Outcome::NotCreated, mode, {}};
    }
    return {CZelKeyProbe::Outcome::Opened, mode, {}};
}

// What reading with the key just set tells: opened or damaged, or nothing when the file is not
// encrypted with this key.
std::optional<CZelKeyProbe::Result> Settle(CaZelDatabase& db, int mode, bool existed, CaUserDialogs& dialogs) {
    switch (Read(db)) {
        case ERead::Reads:
            return Opened(db, mode, existed, dialogs);
        case ERead::Damaged:
            return Damaged(db, mode);
        case ERead::NotThisKey:
            break;
    }
    return std::nullopt;
}

}  // namespace

CZelKeyProbe::Result CZelKeyProbe::Probe(CaZelDatabase& db, const QString& path,
                                         const std::optional<QByteArray>& firstKey,
                                         const QByteArray& builtInKey, CaUserDialogs& dialogs) {
    // Asked before the engine creates a missing file: a file it creates is meant to be a new database.
    const bool existed = QFileInfo::exists(CFolders::ExpandAllUsersProfile(path));
    if (!OpenWith(db, path, firstKey)) {
        db.Close();
        return {Outcome::CannotOpen, 0, {}};
    }
    if (const std::optional<Result> settled = Settle(db, 0, existed, dialogs)) {
        return *settled;
    }
    if (!OpenWith(db, path, builtInKey)) {
        db.Close();
        return {Outcome::WrongPassword, 1, {}};
    }
    if (const std::optional<Result> settled = Settle(db, 1, existed, dialogs)) {
        return *settled;
    }
    QString password;
    QByteArray typed;
    if (dialogs.EnterPassword(password) && !password.isEmpty() && CWin1252::Encode(password, typed) &&
        OpenWith(db, path, typed)) {
        if (const std::optional<Result> settled = Settle(db, 2, existed, dialogs)) {
            return *settled;
        }
    }
    db.Close();
    return {Outcome::WrongPassword, 2, {}};
}

QString CZelKeyProbe::FailureMessage(const Result& result, const QString& path) {
    switch (result.outcome) {
        case Outcome::WrongPassword:
            return QStringLiteral("Falsches Passwort!");
        case Outcome::Damaged:
            return QStringLiteral(
                       "Die Datenbank %1 ist beschädigt: %2.\n"
                       "Stellen Sie sie aus einer Sicherheitskopie wieder her.")
                .arg(QDir::toNativeSeparators(CFolders::ExpandAllUsersProfile(path)), result.engineText);
        case Outcome::Opened:
        case Outcome::CannotOpen:
        case Outcome::NotCreated:
            break;
    }
    return {};
}
