#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class CaZelDatabase;
class CaUserDialogs;

// Finds how a database file is encrypted by trying, in this order, the key the caller names (none
// means without a key), the built-in key and a password typed into the password prompt. The start-up,
// a change of database and a file whose key another program changed all open files this way; each
// caller shows its own messages and ends in its own way.
class CZelKeyProbe {
public:
    enum class Outcome {
        Opened,         // the connection holds the file and reads it
        CannotOpen,     // the engine refused the path itself
        WrongPassword,  // neither key opened it, and the password was wrong or not given
    };
    struct Result {
        Outcome outcome = Outcome::CannotOpen;
        // The key that opened it: 0 none (or the caller's own key), 1 built-in, 2 password.
        int mode = 0;
    };

    // Leaves the connection open with the key that worked, or closed after a failure. The built-in
    // key is tried only when the first key did not read the file; the prompt only after the built-in
    // key did not. The password text becomes Windows-1252 bytes, as earlier versions keyed their files.
    static Result Probe(CaZelDatabase& db, const QString& path, const std::optional<QByteArray>& firstKey,
                        const QByteArray& builtInKey, CaUserDialogs& dialogs);
};
