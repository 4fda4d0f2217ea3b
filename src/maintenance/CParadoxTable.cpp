#include "maintenance/CParadoxTable.h"

#include <iconv.h>
// pxlib's header declares C functions without saying so.
extern "C" {
#include <paradox.h>
}

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

#include "platform/CWin1252.h"

namespace {

// Days from 1 January of the year 1 (day 1 of the old tables' dates) to 30 December 1899 (day 0 of
// this program's day numbers).
constexpr double kDayNumberOffset = 693594.0;
constexpr double kMillisecondsPerDay = 86400000.0;

// The fixed part of a table header, and the part that follows it in tables of version 4 and later.
constexpr int kHeaderSize = 0x58;
constexpr int kDataHeaderSize = 0x20;
// Every data block starts with the next and previous block numbers and the size of its data.
constexpr int kBlockHeadSize = 6;
// Field names longer than this are cut by pxlib; the name must end within it.
constexpr int kMaxFieldName = 299;

unsigned U8(const QByteArray& b, int pos) {
    return static_cast<unsigned char>(b[pos]);
}
unsigned U16(const QByteArray& b, int pos) {
    return U8(b, pos) | (U8(b, pos + 1) << 8);
}
quint32 U32(const QByteArray& b, int pos) {
    return quint32(U16(b, pos)) | (quint32(U16(b, pos + 2)) << 16);
}

// Big-endian bytes of a value field with the sign bit flipped; all zero means an empty field.
bool ReadFlipped(const char* data, int length, quint64& raw) {
    raw = 0;
    bool any = false;
    for (int i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        any = any || byte != 0;
        raw = (raw << 8) | byte;
    }
    if (!any) {
        return false;
    }
    raw ^= quint64(1) << (length * 8 - 1);
    return true;
}

bool KnownFieldType(int type) {
    switch (type) {
        case pxfAlpha:
        case pxfDate:
        case pxfShort:
        case pxfLong:
        case pxfCurrency:
        case pxfNumber:
        case pxfLogical:
        case pxfMemoBLOb:
        case pxfBLOb:
        case pxfFmtMemoBLOb:
        case pxfOLE:
        case pxfGraphic:
        case pxfTime:
        case pxfTimestamp:
        case pxfAutoInc:
        case pxfBCD:
        case pxfBytes:
            return true;
        default:
            return false;
    }
}

// The length a field of the type must have, or 0 when any length is allowed.
int FixedLength(int type) {
    switch (type) {
        case pxfShort:
            return 2;
        case pxfDate:
        case pxfLong:
        case pxfTime:
        case pxfAutoInc:
            return 4;
        case pxfCurrency:
        case pxfNumber:
        case pxfTimestamp:
            return 8;
        case pxfLogical:
            return 1;
        case pxfBCD:
            return 17;
        default:
            return 0;
    }
}

// pxlib reports through this; the last text is kept for the refusal message.
void CollectError(pxdoc_t* /*doc*/, int /*level*/, const char* message, void* data) {
    if (data && message) {
        *static_cast<QString*>(data) = QString::fromLocal8Bit(message);
    }
}

struct CPxDocDeleter {
    void operator()(pxdoc_t* doc) const { PX_delete(doc); }
};
struct CFileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// Converts texts of one code page; Windows-1252 is converted by the program's own converter.
class CCodePageDecoder {
public:
    explicit CCodePageDecoder(int codePage) {
        if (codePage != 1252) {
            const QByteArray name = "CP" + QByteArray::number(codePage);
            m_cd = iconv_open("UTF-8", name.constData());
        }
    }
    ~CCodePageDecoder() {
        if (Valid()) {
            iconv_close(m_cd);
        }
    }
    CCodePageDecoder(const CCodePageDecoder&) = delete;
    CCodePageDecoder& operator=(const CCodePageDecoder&) = delete;

    bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    QString Decode(const char* bytes, int length) {
        if (!Valid()) {
            return CWin1252::Decode(bytes, length);
        }
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        QByteArray in(bytes, length);
        QByteArray out;
        out.resize(length * 4 + 8);
        char* inPtr = in.data();
        size_t inLeft = size_t(length);
        char* outPtr = out.data();
        size_t outLeft = size_t(out.size());
        while (inLeft > 0) {
            if (iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1)) {
                break;
            }
            if (errno == E2BIG) {
                break;  // cannot happen with four bytes per input byte
            }
            // A byte the code page does not define becomes the replacement character, which the
            // database cannot hold either: the importer reports it instead of dropping it.
            static const char kReplacement[] = "\xEF\xBF\xBD";
            if (outLeft < 3) {
                break;
            }
            std::memcpy(outPtr, kReplacement, 3);
            outPtr += 3;
            outLeft -= 3;
            ++inPtr;
            --inLeft;
        }
        out.resize(int(outPtr - out.data()));
        return QString::fromUtf8(out);
    }

private:
    iconv_t m_cd = reinterpret_cast<iconv_t>(-1);
};

QVariant DecodeValue(const char* data, const CParadoxTable::CField& field, CCodePageDecoder& decoder,
                     int& truncated);

}  // namespace

struct CParadoxTable::CLayout {
    int recordSize = 0;
    int headerSize = 0;
    int blockSize = 0;
    int records = 0;  // records counted in the checked block chain
};

QString CParadoxTable::FindTableFile(const QString& folder, const QString& baseName) {
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) {
        return {};
    }
    const QString wanted = baseName + QStringLiteral(".db");
    // The exact name first, so that of two files differing only in case the expected one wins.
    const QString exact = dir.filePath(baseName.toUpper() + QStringLiteral(".DB"));
    if (QFileInfo(exact).isFile()) {
        return exact;
    }
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0) {
            return dir.filePath(name);
        }
    }
    return {};
}

bool CParadoxTable::Fail(const QString& text) {
    m_error = text;
    m_fields.clear();
    m_records.clear();
    return false;
}

bool CParadoxTable::Open(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Fail(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    if (file.size() > kMaxFileSize) {
        return Fail(QStringLiteral("Die Datei %1 ist zu groß für eine Tabelle der alten Datenbank.")
                        .arg(QDir::toNativeSeparators(path)));
    }
    const QByteArray bytes = file.readAll();
    if (bytes.size() != file.size()) {
        return Fail(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    return OpenBytes(bytes);
}

bool CParadoxTable::OpenBytes(const QByteArray& bytes) {
    m_error.clear();
    m_fields.clear();
    m_records.clear();
    m_codePage = 1252;
    m_truncatedTexts = 0;
    CLayout layout;
    if (!Check(bytes, layout)) {
        return false;
    }
    return ReadRecords(bytes, layout);
}

bool CParadoxTable::Check(const QByteArray& b, CLayout& layout) {
    const QString damaged = QStringLiteral("Die Tabelle ist beschädigt oder keine Paradox-Tabelle (%1).");
    const qint64 size = b.size();
    if (size < kHeaderSize) {
        return Fail(damaged.arg(QStringLiteral("Kopf unvollständig")));
    }
    layout.recordSize = int(U16(b, 0));
    layout.headerSize = int(U16(b, 2));
    const int fileType = int(U8(b, 4));
    const int maxTableSize = int(U8(b, 5));
    const int numFields = int(qint16(U16(b, 33)));
    const quint32 encryption1 = U32(b, 37);
    const int versionId = int(U8(b, 57));
    // Only data tables: indexed (0) and not indexed (2).
    if (fileType != pxfFileTypIndexDB && fileType != pxfFileTypNonIndexDB) {
        return Fail(damaged.arg(QStringLiteral("Dateityp %1").arg(fileType)));
    }
    if (maxTableSize != 1 && maxTableSize != 2 && maxTableSize != 3 && maxTableSize != 4 &&
        maxTableSize != 8 && maxTableSize != 16 && maxTableSize != 32) {
        return Fail(damaged.arg(QStringLiteral("Blockgröße %1").arg(maxTableSize)));
    }
    if (versionId < 3 || versionId > 15) {
        return Fail(damaged.arg(QStringLiteral("Version %1").arg(versionId)));
    }
    layout.blockSize = maxTableSize * 0x400;
    if (layout.recordSize <= 0 || layout.recordSize + kBlockHeadSize > layout.blockSize) {
        return Fail(damaged.arg(QStringLiteral("Satzlänge %1").arg(layout.recordSize)));
    }
    if (layout.headerSize <= 0 || layout.headerSize > size) {
        return Fail(damaged.arg(QStringLiteral("Kopflänge %1").arg(layout.headerSize)));
    }
    if (numFields <= 0 || numFields > 255) {
        return Fail(damaged.arg(QStringLiteral("Feldanzahl %1").arg(numFields)));
    }
    // The same reading of the version as pxlib's: version 4 and later carry the data header and the
    // code page; version 7 has longer table names.
    const bool dataHeader = versionId >= 5 && versionId <= 12;
    const int tableNameLength = versionId == 12 ? 261 : 79;
    int pos = kHeaderSize;
    if (dataHeader) {
        if (pos + kDataHeaderSize > layout.headerSize) {
            return Fail(damaged.arg(QStringLiteral("Kopf unvollständig")));
        }
        const int codePage = int(U16(b, 0x6A));
        if (codePage != 0) {
            m_codePage = codePage;
        }
        if (encryption1 == 0xFF00FF00u && U32(b, 0x5C) != 0) {
            return Fail(QStringLiteral("Die Tabelle ist verschlüsselt und kann nicht gelesen werden."));
        }
        pos += kDataHeaderSize;
    }
    // Without the data header the second key word pxlib would look at is not in the file.
    if (encryption1 != 0 && (encryption1 != 0xFF00FF00u || !dataHeader)) {
        return Fail(QStringLiteral("Die Tabelle ist verschlüsselt und kann nicht gelesen werden."));
    }
    // Field types and lengths, the table name pointer, one name pointer per field, the table name.
    const qint64 fixedEnd = qint64(pos) + numFields * 2 + 4 + numFields * 4 + tableNameLength;
    if (fixedEnd > layout.headerSize) {
        return Fail(damaged.arg(QStringLiteral("Kopf unvollständig")));
    }
    int offset = 0;
    for (int i = 0; i < numFields; ++i) {
        CField field;
        field.type = int(U8(b, pos + 2 * i));
        field.length = int(U8(b, pos + 2 * i + 1));
        if (!KnownFieldType(field.type)) {
            return Fail(damaged.arg(QStringLiteral("Feldtyp %1").arg(field.type)));
        }
        // pxlib counts a BCD field as 17 bytes whatever its declared precision.
        if (field.type == pxfBCD) {
            field.length = 17;
        }
        const int fixed = FixedLength(field.type);
        if (field.length <= 0 || (fixed != 0 && field.length != fixed) ||
            ((field.type == pxfMemoBLOb || field.type == pxfBLOb || field.type == pxfFmtMemoBLOb ||
              field.type == pxfOLE || field.type == pxfGraphic) &&
             field.length < 10)) {
            return Fail(damaged.arg(QStringLiteral("Feldlänge %1").arg(field.length)));
        }
        field.offset = offset;
        offset += field.length;
        m_fields.push_back(field);
    }
    if (offset != layout.recordSize) {
        return Fail(damaged.arg(QStringLiteral("Satzlänge %1 statt %2").arg(layout.recordSize).arg(offset)));
    }
    const int tableName = int(fixedEnd) - tableNameLength;
    if (std::memchr(b.constData() + tableName, '\0', size_t(tableNameLength)) == nullptr) {
        return Fail(damaged.arg(QStringLiteral("Tabellenname")));
    }
    // The field names follow, each ended by a zero byte inside the header.
    pos = int(fixedEnd);
    for (CField& field : m_fields) {
        const int room = std::min(kMaxFieldName, layout.headerSize - pos);
        const void* end = room > 0 ? std::memchr(b.constData() + pos, '\0', size_t(room)) : nullptr;
        if (!end) {
            return Fail(damaged.arg(QStringLiteral("Feldnamen")));
        }
        const int length = int(static_cast<const char*>(end) - (b.constData() + pos));
        field.name = QString::fromLatin1(b.constData() + pos, length);
        pos += length + 1;
    }
    // The chain of data blocks: every block inside the file, none twice, ended by block number 0.
    // pxlib follows it without a limit, so a loop would never end.
    const qint64 blocksInFile = (size - layout.headerSize) / layout.blockSize;
    const int fileBlocks = int(U16(b, 12));
    std::set<unsigned> seen;
    unsigned block = U16(b, 14);
    int walked = 0;
    while (block != 0) {
        if (block > blocksInFile || !seen.insert(block).second) {
            return Fail(damaged.arg(QStringLiteral("Datenblock %1").arg(block)));
        }
        const qint64 start = layout.headerSize + qint64(block - 1) * layout.blockSize;
        const int addDataSize = int(qint16(U16(b, int(start) + 4)));
        int records = 0;
        if (addDataSize >= 0) {
            records = addDataSize / layout.recordSize + 1;
        } else if (addDataSize != -layout.recordSize) {
            return Fail(damaged.arg(QStringLiteral("Datenblock %1").arg(block)));
        }
        if (qint64(records) * layout.recordSize > layout.blockSize - kBlockHeadSize) {
            return Fail(damaged.arg(QStringLiteral("Datenblock %1").arg(block)));
        }
        // pxlib indexes the first fileBlocks blocks of the chain; records beyond are not reachable.
        if (walked < fileBlocks) {
            layout.records += records;
        }
        ++walked;
        block = U16(b, int(start));
    }
    return true;
}

bool CParadoxTable::ReadRecords(const QByteArray& bytes, const CLayout& layout) {
    QString pxError;
    std::unique_ptr<pxdoc_t, CPxDocDeleter> doc(PX_new3(CollectError, nullptr, nullptr, nullptr, &pxError));
    if (!doc) {
        return Fail(QStringLiteral("Die Tabelle kann nicht gelesen werden (kein Speicher)."));
    }
    // pxlib reads from the checked copy, so the file may change meanwhile without harm.
    QByteArray copy = bytes;
    std::unique_ptr<FILE, CFileCloser> stream(fmemopen(copy.data(), size_t(copy.size()), "rb"));
    if (!stream) {
        return Fail(QStringLiteral("Die Tabelle kann nicht gelesen werden."));
    }
    if (PX_open_fp(doc.get(), stream.get()) < 0) {
        return Fail(QStringLiteral("Die Tabelle kann nicht gelesen werden: %1").arg(pxError));
    }
    if (PX_get_num_fields(doc.get()) != int(m_fields.size()) ||
        PX_get_recordsize(doc.get()) != layout.recordSize) {
        return Fail(QStringLiteral("Die Tabelle ist beschädigt oder keine Paradox-Tabelle (Felder)."));
    }
    CCodePageDecoder decoder(m_codePage);
    if (!decoder.Valid() && m_codePage != 1252) {
        // A code page this system cannot convert: the texts are read as Windows text, which is what
        // the old program's Windows tables held.
        m_codePage = 1252;
    }
    std::vector<char> record(size_t(layout.recordSize));
    for (int recno = 0; recno < layout.records; ++recno) {
        int deleted = 0;
        pxdatablockinfo_t info{};
        if (!PX_get_record2(doc.get(), recno, record.data(), &deleted, &info)) {
            continue;
        }
        std::vector<QVariant>& values = m_records.emplace_back();
        values.reserve(m_fields.size());
        for (const CField& field : m_fields) {
            values.push_back(DecodeValue(record.data() + field.offset, field, decoder, m_truncatedTexts));
        }
    }
    return true;
}

namespace {

QVariant DecodeValue(const char* data, const CParadoxTable::CField& field, CCodePageDecoder& decoder,
                     int& truncated) {
    quint64 raw = 0;
    switch (field.type) {
        case pxfAlpha: {
            const void* end = std::memchr(data, '\0', size_t(field.length));
            const int length = end ? int(static_cast<const char*>(end) - data) : field.length;
            return length > 0 ? QVariant(decoder.Decode(data, length)) : QVariant();
        }
        case pxfMemoBLOb:
        case pxfFmtMemoBLOb: {
            // The record holds the beginning of the text; a longer one continues in the .MB file,
            // which is not read: such texts are counted so that the user learns of them.
            const int leader = field.length - 10;
            quint32 size = 0;
            for (int i = 3; i >= 0; --i) {
                size = (size << 8) | static_cast<unsigned char>(data[leader + 4 + i]);
            }
            if (size > quint32(leader)) {
                ++truncated;
            }
            const void* end = std::memchr(data, '\0', size_t(leader));
            const int length = end ? int(static_cast<const char*>(end) - data) : leader;
            return length > 0 ? QVariant(decoder.Decode(data, length)) : QVariant();
        }
        case pxfShort:
            if (!ReadFlipped(data, 2, raw)) {
                return {};
            }
            return double(qint16(quint16(raw)));
        case pxfLong:
        case pxfAutoInc:
            if (!ReadFlipped(data, 4, raw)) {
                return {};
            }
            return double(qint32(quint32(raw)));
        case pxfDate:
            if (!ReadFlipped(data, 4, raw)) {
                return {};
            }
            return double(qint32(quint32(raw))) - kDayNumberOffset;
        case pxfTime:
            if (!ReadFlipped(data, 4, raw)) {
                return {};
            }
            return double(qint32(quint32(raw))) / kMillisecondsPerDay;
        case pxfLogical:
            if (data[0] == 0) {
                return {};
            }
            return (static_cast<unsigned char>(data[0]) & 0x7F) != 0 ? 1.0 : 0.0;
        case pxfCurrency:
        case pxfNumber:
        case pxfTimestamp: {
            quint64 bits = 0;
            bool any = false;
            for (int i = 0; i < 8; ++i) {
                const auto byte = static_cast<unsigned char>(data[i]);
                any = any || byte != 0;
                bits = (bits << 8) | byte;
            }
            if (!any) {
                return {};
            }
            // Positive numbers are stored with the sign bit set, negative ones with every bit inverted.
            bits = (bits & (quint64(1) << 63)) ? (bits & ~(quint64(1) << 63)) : ~bits;
            double value = 0;
            std::memcpy(&value, &bits, sizeof value);
            if (field.type == pxfTimestamp) {
                return value / kMillisecondsPerDay - kDayNumberOffset;
            }
            return value;
        }
        default:
            return QByteArray(data, field.length);
    }
}

}  // namespace

int CParadoxTable::FieldIndex(const QString& name) const {
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            return int(i);
        }
    }
    return -1;
}

const QVariant& CParadoxTable::Value(int record, int field) const {
    static const QVariant kNone;
    if (record < 0 || record >= RecordCount() || field < 0 || field >= int(m_fields.size())) {
        return kNone;
    }
    return m_records[size_t(record)][size_t(field)];
}

QVariant CParadoxTable::Value(int record, const QString& fieldName) const {
    return Value(record, FieldIndex(fieldName));
}
