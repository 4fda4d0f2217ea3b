#include "db/CRollbackKeyCheck.h"

#include <sqlite3.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

const QByteArray kJournalMagic = QByteArray::fromHex("d9d505f920a163d7");

quint32 BigEndian32(const QByteArray& bytes, qint64 offset) {
    return qFromBigEndian<quint32>(bytes.constData() + offset);
}

// The journal's first header, with its record count set to "count by the file's size", and its
// first record; empty when there is no journal with a record.
struct CFirstRecord {
    QByteArray journal;
    quint32 page = 0;
    quint32 pageSize = 0;
    quint32 databasePages = 0;
};

CFirstRecord ReadFirstRecord(const QString& journalPath) {
    QFile file(journalPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // Header: magic, record count, checksum seed, database pages before the transaction, sector
    // size, page size; it fills one sector. Records: page number, page, checksum.
    const QByteArray header = file.read(28);
    if (header.size() < 28 || !header.startsWith(kJournalMagic) || BigEndian32(header, 8) == 0) {
        return {};
    }
    const quint32 sector = BigEndian32(header, 20);
    const quint32 pageSize = BigEndian32(header, 24);
    if (sector < 32 || sector > 65536 || pageSize < 512 || pageSize > 65536 ||
        (pageSize & (pageSize - 1)) != 0 || !file.seek(sector)) {
        return {};
    }
    const QByteArray record = file.read(8 + qint64(pageSize));
    if (record.size() != 8 + qint64(pageSize) || BigEndian32(record, 0) == 0) {
        return {};
    }
    CFirstRecord first;
    first.journal = header;
    qToBigEndian<quint32>(0xffffffffu, first.journal.data() + 8);
    first.journal.resize(sector, '\0');
    first.journal += record;
    first.page = BigEndian32(record, 0);
    first.pageSize = pageSize;
    first.databasePages = BigEndian32(header, 16);
    return first;
}

}  // namespace

CRollbackKeyCheck::Verdict CRollbackKeyCheck::Check(
    const QString& databasePath,
    const std::function<sqlite3*(const QString& path, int pageSize)>& openScratch, int& pageSize) {
    const CFirstRecord first = ReadFirstRecord(databasePath + QStringLiteral("-journal"));
    if (first.journal.isEmpty() || first.page > first.databasePages) {
        // No record that a rollback would write back.
        return Verdict::NoJournal;
    }
    const QTemporaryDir scratch;
    if (!scratch.isValid()) {
        // Nowhere to try the key: better refuse it than risk the file.
        return Verdict::KeyWrong;
    }
    const QString scratchPath = scratch.filePath(QStringLiteral("check.s3db"));
    const qint64 offset = qint64(first.page - 1) * first.pageSize;
    QByteArray noise(first.pageSize, Qt::Uninitialized);
    for (char& byte : noise) {
        byte = char(QRandomGenerator::global()->bounded(256));
    }
    {
        // The scratch database stays sparse but for the noise on the page the record restores.
        QFile database(scratchPath);
        QFile journal(scratchPath + QStringLiteral("-journal"));
        if (!database.open(QIODevice::WriteOnly) ||
            !database.resize(qint64(first.databasePages) * first.pageSize) || !database.seek(offset) ||
            database.write(noise) != noise.size() || !journal.open(QIODevice::WriteOnly) ||
            journal.write(first.journal) != first.journal.size()) {
            return Verdict::KeyWrong;
        }
    }
    sqlite3* handle = openScratch(scratchPath, int(first.pageSize));
    if (!handle) {
        return Verdict::KeyWrong;
    }
    // Any read rolls the hot journal back first; what it then reads does not matter here.
    sqlite3_exec(handle, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    sqlite3_close(handle);
    QFile database(scratchPath);
    if (!database.open(QIODevice::ReadOnly) || !database.seek(offset)) {
        return Verdict::KeyWrong;
    }
    if (database.read(first.pageSize) == noise) {
        return Verdict::KeyWrong;
    }
    pageSize = int(first.pageSize);
    return Verdict::KeyFits;
}
