#pragma once

#include <QByteArray>
#include <QString>

// Text in the database, the settings file and the export files is Windows-1252; in memory it is
// QString. A character that Windows-1252 cannot hold is refused, never replaced by "?".
class CWin1252 {
public:
    static QString Decode(const QByteArray& bytes);
    static QString Decode(const char* bytes, int length);
    // Converts text to Windows-1252. Returns false (and leaves out empty) when a character cannot be
    // held; firstBad then receives that character.
    static bool Encode(const QString& text, QByteArray& out, QString* firstBad = nullptr);
    static bool CanEncode(const QString& text, QString* firstBad = nullptr);
    // The German message shown when a text cannot be stored.
    static QString RefusalMessage(const QString& badCharacter);
    // CanEncode; on failure shows RefusalMessage through the user dialogs and returns false.
    static bool CheckEncodable(const QString& text);
};
