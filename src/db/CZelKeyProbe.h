#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class CaZelDatabase;
class CaUserDialogs;

// Finds how a database file is encrypted by trying, in this order, the key the caller names (none
// means without a key), the built-in key and a password typed into the password prompt. The start-up,
// a change of database and a file whose key another program changed all open files this way; each
// caller ends in its own way, and all of them take the words for a failed probe from FailureMessage.
class CZelKeyProbe {
public:
    enum class Outcome {
        Opened,         // the connection holds the file and reads it
        CannotOpen,     // the engine refused the path itself
        WrongPassword,  // neither key opened it, and the password was wrong or not given
        Damaged,        // a key fits, but the engine finds the file damaged (cut short, for example)
        NotCreated,     // the file holds no database, and the user did not want a new one made in it
    };
    struct Result {
        Outcome outcome = Outcome::CannotOpen;
        // The key that opened it: 0 none (or the caller's own key), 1 built-in, 2 password.
        int mode = 0;
        // The engine's own words for a damaged file ("database disk image is malformed").
        QString engineText;
    };

    // Leaves the connection open with the key that worked, or closed after a failure. The built-in
    // key is tried only when the first key did not read the file; the prompt only after the built-in
    // key did not. The password text becomes Windows-1252 bytes, as earlier versions keyed their files.
    // A key that reads a damaged file ends the search: no other key can read it either, and the
    // prompt would only end in a wrong password. A file that existed but in which the engine finds
    // no database (0 or 1 byte, as after a failed copy) is not silently made a new database: the user
    // is asked first, and on No nothing is written to it.
    static Result Probe(CaZelDatabase& db, const QString& path, const std::optional<QByteArray>& firstKey,
                        const QByteArray& builtInKey, CaUserDialogs& dialogs);

    // The message for a failed probe of the file at path: "Falsches Passwort!" only for a key that
    // does not fit, the damage with the engine's words for a damaged file. Empty when the caller has
    // its own words (a path the engine refuses) or nothing is to be said (opened, or the user declined).
    static QString FailureMessage(const Result& result, const QString& path);
};
