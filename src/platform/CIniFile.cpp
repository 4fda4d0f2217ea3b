/*
 * Wraps a SimpleIni object behind a private implementation. Load replaces the whole contents with
 * the file's bytes, reads and writes work on the in-memory data as 8-bit strings, and Save writes
 * the serialised text in one commit. Strings cross between QString and Windows-1252 through
 * CWin1252 at read and write time, while numbers and flags are written as plain ASCII digits.
 */
#include "platform/CIniFile.h"

// Text stays 8-bit (Windows-1252): no conversion layer is wanted.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <string>

#include "platform/CWin1252.h"

struct CIniFile::Impl {
    // The three false arguments turn off UTF-8 handling, duplicate keys and multi-line values.
    CSimpleIniCaseA ini{false, false, false};
};

CIniFile::CIniFile() : m_impl(std::make_unique<Impl>()) {
    // Windows writes "key=value" without blanks around the sign.
    m_impl->ini.SetSpaces(false);
}

CIniFile::~CIniFile() = default;

CIniFile::ELoad CIniFile::Load(const QString& path) {
    // Resetting first means every result, Missing and Failed included, leaves empty contents
    // instead of the previous file's.
    m_impl->ini.Reset();
    QFile file(path);
    if (!file.exists()) {
        return ELoad::Missing;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return ELoad::Failed;
    }
    const QByteArray bytes = file.readAll();
    // A read error after a successful open also counts as Failed.
    if (file.error() != QFileDevice::NoError) {
        return ELoad::Failed;
    }
    return m_impl->ini.LoadData(bytes.constData(), size_t(bytes.size())) < 0 ? ELoad::Failed : ELoad::Ok;
}

bool CIniFile::Save(const QString& path) const {
    std::string text;
    if (m_impl->ini.Save(text) < 0) {
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(text.data(), qint64(text.size()));
    // If writing failed, commit returns false and the existing file is kept.
    return file.commit();
}

bool CIniFile::HasKey(const char* section, const char* key) const {
    return m_impl->ini.GetValue(section, key) != nullptr;
}

QString CIniFile::ReadString(const char* section, const char* key, const QString& def) const {
    const char* value = m_impl->ini.GetValue(section, key);
    // def is used only for an absent key; a key that is present but empty gives an empty string.
    return value ? CWin1252::Decode(QByteArray(value)) : def;
}

int CIniFile::ReadInteger(const char* section, const char* key, int def) const {
    const char* value = m_impl->ini.GetValue(section, key);
    if (!value) {
        return def;
    }
    QByteArray text = QByteArray(value).trimmed();
    bool negative = false;
    // The sign comes before the hex prefix, so "-$10" reads as -16.
    if (text.startsWith('-') || text.startsWith('+')) {
        negative = text.startsWith('-');
        text.remove(0, 1);
    }
    int base = 10;
    if (text.startsWith('$')) {
        text.remove(0, 1);
        base = 16;
    } else if (text.startsWith("0x") || text.startsWith("0X")) {
        text.remove(0, 2);
        base = 16;
    }
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok, base);
    // A second sign after the prefix, as in "$-5" or "--5", is rejected, as is a bare prefix such
    // as "$".
    if (!ok || text.isEmpty() || text.startsWith('-') || text.startsWith('+')) {
        return def;
    }
    const qlonglong signedNumber = negative ? -number : number;
    // For example, "$FFFFFFFF" is 4294967295, which is above INT_MAX and gives def, not -1.
    if (signedNumber < INT_MIN || signedNumber > INT_MAX) {
        return def;
    }
    return int(signedNumber);
}

bool CIniFile::ReadBool(const char* section, const char* key, bool def) const {
    // Text such as "yes" or "true" is not an integer and so gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool CIniFile::WriteString(const char* section, const char* key, const QString& value) {
    QByteArray bytes;
    // On failure nothing is stored and the key keeps its previous value.
    if (!CWin1252::Encode(value, bytes)) {
        return false;
    }
    m_impl->ini.SetValue(section, key, bytes.constData());
    return true;
}

void CIniFile::WriteInteger(const char* section, const char* key, int value) {
    m_impl->ini.SetValue(section, key, QByteArray::number(value).constData());
}

void CIniFile::WriteBool(const char* section, const char* key, bool value) {
    m_impl->ini.SetValue(section, key, value ? "1" : "0");
}
