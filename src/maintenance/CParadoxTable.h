#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

// One table of the old Paradox database (a .DB file), read as a whole with pxlib.
//
// The file is read into memory and its structure is checked before pxlib sees it: pxlib trusts the
// header (field counts, block numbers, name lengths), so a damaged or truncated file would make it
// read past its buffers or follow a block chain forever. A file that does not check out is refused
// with a reason; one that does is handed to pxlib from the checked copy in memory.
class CParadoxTable {
public:
    struct CField {
        QString name;
        int type = 0;    // pxlib's field type (pxfAlpha, pxfLong, ...)
        int length = 0;  // bytes in the record
        int offset = 0;  // position in the record
    };

    // Largest table file read; the old tables are a few hundred kilobytes.
    static constexpr qint64 kMaxFileSize = 256LL * 1024 * 1024;

    // The path of <baseName>.DB in the folder, its name matched without regard to case (the old
    // program ran where "GROUPS.DB" and "groups.db" are the same file); empty when there is none.
    static QString FindTableFile(const QString& folder, const QString& baseName);

    // Reads the file. False with ErrorText() when it cannot be read or is damaged; the table is then
    // empty.
    bool Open(const QString& path);
    // Reads a table from bytes (the file's contents), as Open does after reading the file.
    bool OpenBytes(const QByteArray& bytes);

    const QString& ErrorText() const { return m_error; }
    const std::vector<CField>& Fields() const { return m_fields; }
    // The field's index, its name matched without regard to case; -1 when the table has none.
    int FieldIndex(const QString& name) const;
    int RecordCount() const { return int(m_records.size()); }
    // The code page the texts were stored in (from the table's header; 1252 when it names none).
    int CodePage() const { return m_codePage; }
    // Memo texts longer than the part kept in the record: their rest is in the table's .MB file,
    // which is not read, so only their beginning is in Value().
    int TruncatedTexts() const { return m_truncatedTexts; }

    // The value of a field of a record: an invalid QVariant for an empty (null) field; a QString for
    // texts (converted from the table's code page); a double for numbers, money and logical fields
    // (1 or 0); a double day number (days since 30 December 1899) for dates, times of day and
    // time stamps; a QByteArray for binary fields.
    const QVariant& Value(int record, int field) const;
    // The same by field name; an invalid QVariant when the table has no such field.
    QVariant Value(int record, const QString& fieldName) const;

private:
    struct CLayout;
    bool Check(const QByteArray& bytes, CLayout& layout);
    bool ReadRecords(const QByteArray& bytes, const CLayout& layout);
    bool Fail(const QString& text);

    QString m_error;
    std::vector<CField> m_fields;
    std::vector<std::vector<QVariant>> m_records;
    int m_codePage = 1252;
    int m_truncatedTexts = 0;
};
