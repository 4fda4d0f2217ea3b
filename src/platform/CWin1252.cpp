/*
 * Converts between QString and Windows-1252 bytes, one character per byte. Bytes below 0x80 and
 * from 0xA0 keep their value as the code point, and the 32 bytes in between are looked up in
 * kHighTable. Encode runs the reverse lookup for each UTF-16 unit and stops at the first unit that
 * has no byte. CanEncode and CheckEncodable both build on Encode, and CheckEncodable also shows
 * RefusalMessage through UserDialogs.
 */
#include "platform/CWin1252.h"

#include "platform/CaUserDialogs.h"

namespace {

// Code points of the bytes 0x80..0x9F. The five bytes Windows leaves undefined map to the C1 control
// of the same value, as the system's own conversion does, so every byte reads back unchanged.
constexpr char16_t kHighTable[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Maps one UTF-16 unit to one byte. Units up to 0x7F and from 0xA0 to 0xFF are their own byte. Any
// other unit, surrogates included, is searched in kHighTable, and a unit found at index i becomes
// byte 0x80 + i. Returns false when no entry matches.
bool EncodeChar(char16_t c, char& out) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        out = static_cast<char>(c);
        return true;
    }
    for (int i = 0; i < 32; ++i) {
        if (kHighTable[i] == c) {
            out = static_cast<char>(0x80 + i);
            return true;
        }
    }
    return false;
}

}  // namespace

QString CWin1252::Decode(const QByteArray& bytes) {
    return Decode(bytes.constData(), int(bytes.size()));
}

QString CWin1252::Decode(const char* bytes, int length) {
    QString text;
    if (!bytes || length <= 0) {
        return text;
    }
    // Each byte gives exactly one character, so the text is sized once and filled in place.
    text.resize(length);
    QChar* out = text.data();
    for (int i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHighTable[b - 0x80]) : QChar(char16_t(b));
    }
    return text;
}

bool CWin1252::Encode(const QString& text, QByteArray& out, QString* firstBad) {
    QByteArray result;
    result.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // result holds one byte per UTF-16 unit, so EncodeChar writes straight into result[i], and
        // a text of n units becomes n bytes.
        if (!EncodeChar(text.at(i).unicode(), result[i])) {
            if (firstBad) {
                // A surrogate pair is one character for the user.
                const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size();
                *firstBad = text.mid(i, pair ? 2 : 1);
            }
            // On failure out is cleared rather than left holding the bytes encoded so far.
            out.clear();
            return false;
        }
    }
    out = result;
    return true;
}

bool CWin1252::CanEncode(const QString& text, QString* firstBad) {
    QByteArray ignored;
    return Encode(text, ignored, firstBad);
}

QString CWin1252::RefusalMessage(const QString& badCharacter) {
    return QStringLiteral(
               "Das Zeichen \"%1\" kann nicht gespeichert werden.\n"
               "Bitte verwenden Sie nur Zeichen westeuropäischer Sprachen.")
        .arg(badCharacter);
}

bool CWin1252::CheckEncodable(const QString& text) {
    QString bad;
    if (CanEncode(text, &bad)) {
        return true;
    }
    UserDialogs().Error(RefusalMessage(bad));
    return false;
}
