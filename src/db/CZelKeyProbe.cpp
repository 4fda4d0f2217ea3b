#include "db/CZelKeyProbe.h"

#include "db/CaZelDatabase.h"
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

}  // namespace

CZelKeyProbe::Result CZelKeyProbe::Probe(CaZelDatabase& db, const QString& path,
                                         const std::optional<QByteArray>& firstKey,
                                         const QByteArray& builtInKey, CaUserDialogs& dialogs) {
    if (!OpenWith(db, path, firstKey)) {
        db.Close();
        return {Outcome::CannotOpen, 0};
    }
    if (db.IsReadable()) {
        return {Outcome::Opened, 0};
    }
    if (!OpenWith(db, path, builtInKey)) {
        db.Close();
        return {Outcome::WrongPassword, 1};
    }
    if (db.IsReadable()) {
        return {Outcome::Opened, 1};
    }
    QString password;
    QByteArray typed;
    if (dialogs.EnterPassword(password) && !password.isEmpty() && CWin1252::Encode(password, typed) &&
        OpenWith(db, path, typed) && db.IsReadable()) {
        return {Outcome::Opened, 2};
    }
    db.Close();
    return {Outcome::WrongPassword, 2};
}
