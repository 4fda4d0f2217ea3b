#pragma once

#include <QString>
#include <memory>

// An INI file in Windows syntax: sections, "key=value" lines, 8-bit Windows-1252 text, key order
// kept as found and new keys appended. Section and key names compare case-insensitively.
class CIniFile {
public:
    enum class ELoad { Ok, Missing, Failed };

    CIniFile();
    ~CIniFile();
    CIniFile(const CIniFile&) = delete;
    CIniFile& operator=(const CIniFile&) = delete;

    // Reads the file. A missing file leaves the contents empty and is not an error.
    ELoad Load(const QString& path);
    // Writes the whole file; an interrupted write leaves the previous file as it was.
    bool Save(const QString& path) const;

    bool HasKey(const char* section, const char* key) const;
    QString ReadString(const char* section, const char* key, const QString& def) const;
    // Whole decimal numbers, or hexadecimal with "$" or "0x"; anything else gives def.
    int ReadInteger(const char* section, const char* key, int def) const;
    // Non-zero integers are true.
    bool ReadBool(const char* section, const char* key, bool def) const;

    // Refuses (false) a text that Windows-1252 cannot hold; the old value stays.
    bool WriteString(const char* section, const char* key, const QString& value);
    void WriteInteger(const char* section, const char* key, int value);
    void WriteBool(const char* section, const char* key, bool value);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
