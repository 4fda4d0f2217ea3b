/*
 * Runs in its own thread and streams each Zipper entry into the already open minizip archive. For
 * an entry with a source descriptor, it first copies that descriptor's content to the entry's
 * sourcePath, tells the Zipper the descriptor is no longer needed, and then compresses the copy.
 * Otherwise it compresses sourcePath directly. Progress and copy notices reach the Zipper as
 * queued calls, while the outcome stays in m_status and m_errorText for reading after the thread
 * ends.
 */
#include "maintenance/AddingToZip.h"

#include <fcntl.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <QDate>
#include <QFile>
#include <QTime>
#include <cerrno>
#include <cstring>
#include <new>

namespace {

constexpr qint64 kBlock = 16384;

QString SystemText(int error) {
    char buffer[256];
    // The GNU variant: returns the text, which may or may not be the buffer.
    return QString::fromLocal8Bit(strerror_r(error, buffer, sizeof buffer));
}

// Wraps the path in German low-high quotation marks for the error texts.
QString Quoted(const QString& path) {
    return QStringLiteral("„%1“").arg(path);
}

// Fills a block as far as the file goes; fewer bytes than asked only at its end. -1 on a read error.
qint64 ReadBlock(int fd, char* buffer, qint64 size) {
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, buffer + got, size_t(size - got));
        // A read interrupted by a signal is retried instead of failing the entry.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        // End of file ends the block early; the caller sees a short count, and 0 on its next call.
        if (n == 0) {
            break;
        }
        got += n;
    }
    return got;
}

bool WriteAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A write that moves zero bytes counts as failure, so the loop cannot spin forever.
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// The entry's date in local time, as the two DOS words hold it (years 1980 to 2107).
zip_fileinfo FileInfo(const QDateTime& modified) {
    // An invalid time falls back to now, and a year before 1980, which the DOS fields cannot hold,
    // becomes midnight on 1 January 1980.
    QDateTime local = (modified.isValid() ? modified : QDateTime::currentDateTime()).toLocalTime();
    if (local.date().year() < 1980) {
        local = QDateTime(QDate(1980, 1, 1), QTime(0, 0));
    }
    zip_fileinfo info;
    std::memset(&info, 0, sizeof info);
    info.tmz_date.tm_sec = uInt(local.time().second());
    info.tmz_date.tm_min = uInt(local.time().minute());
    info.tmz_date.tm_hour = uInt(local.time().hour());
    info.tmz_date.tm_mday = uInt(local.date().day());
    // tm_mon counts months from 0, so January is stored as 0.
    info.tmz_date.tm_mon = uInt(local.date().month() - 1);
    info.tmz_date.tm_year = uInt(local.date().year());
    return info;
}

}  // namespace

AddingToZip::AddingToZip(Zipper& zipper, void* archive, QList<Zipper::Entry> files, qint64 zip64From)
    : m_zipper(zipper), m_archive(archive), m_files(std::move(files)), m_zip64From(zip64From) {}

void AddingToZip::run() {
    try {
        // Allocating inside the thread turns a lack of memory into a status instead of an
        // exception escaping run.
        m_buffer.resize(size_t(kBlock));
    } catch (const std::bad_alloc&) {
        Fail(Zipper::StatusNoBuffer, QStringLiteral("Der Lesepuffer konnte nicht angelegt werden."));
        return;
    }
    for (const Zipper::Entry& entry : m_files) {
        if (isInterruptionRequested()) {
            Fail(Zipper::StatusCancelled, QString());
            return;
        }
        // The per-entry progress state is reset, so the first report of each entry goes out at
        // once despite the 100 ms limit.
        m_currentName = entry.entryName;
        m_currentBase = 0;
        m_reported = false;
        // copyFrom is an open descriptor whose content is first copied to sourcePath and then
        // compressed from there; a negative value means sourcePath is compressed directly.
        if (entry.copyFrom >= 0) {
            struct stat info;
            if (::fstat(entry.copyFrom, &info) != 0) {
                Fail(Zipper::StatusReadFailed, QStringLiteral("Die Datei %1 konnte nicht gelesen werden: %2")
                                                   .arg(Quoted(entry.entryName), SystemText(errno)));
                return;
            }
            // The copy and the compression each count the file's size, so the total is twice that;
            // a 1000-byte file reports 0 to 1000 while copying and 1000 to 2000 while compressing.
            m_currentTotal = 2 * qint64(info.st_size);
            if (!CopyFile(entry, qint64(info.st_size))) {
                return;
            }
            // From here on the original is not read again: its owner may let it go.
            const QString name = entry.entryName;
            // The report is queued to the Zipper's thread; the lambda captures the Zipper pointer
            // and a copy of the name, not this thread's members.
            Zipper* zipper = &m_zipper;
            QMetaObject::invokeMethod(
                zipper, [zipper, name] { zipper->ReportCopied(name); }, Qt::QueuedConnection);
        }
        if (!AddFile(entry)) {
            return;
        }
    }
    // A request that arrives after the last block still marks the run as cancelled.
    if (isInterruptionRequested()) {
        Fail(Zipper::StatusCancelled, QString());
    }
}

bool AddingToZip::CopyFile(const Zipper::Entry& entry, qint64 size) {
    // O_EXCL makes the copy fail when sourcePath already exists, so no existing file is
    // overwritten, and mode 0600 gives access to the owner only.
    const int out = ::open(QFile::encodeName(entry.sourcePath).constData(),
                           O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        return Fail(Zipper::StatusWriteFailed, QStringLiteral("Die Kopie %1 konnte nicht angelegt werden: %2")
                                                   .arg(Quoted(entry.sourcePath), SystemText(errno)));
    }
    qint64 offset = 0;
    while (true) {
        if (isInterruptionRequested()) {
            ::close(out);
            return Fail(Zipper::StatusCancelled, QString());
        }
        // pread reads at an explicit offset and leaves the descriptor's file position unchanged.
        const ssize_t n = ::pread(entry.copyFrom, m_buffer.data(), size_t(kBlock), off_t(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            // errno is saved before close, which may change it.
            const int error = errno;
            ::close(out);
            return Fail(Zipper::StatusReadFailed,
                        QStringLiteral("Die Datei %1 konnte nicht gelesen werden: %2")
                            .arg(Quoted(entry.entryName), SystemText(error)));
        }
        if (n == 0) {
            break;
        }
        if (!WriteAll(out, m_buffer.data(), n)) {
            const int error = errno;
            ::close(out);
            return Fail(Zipper::StatusWriteFailed,
                        QStringLiteral("In die Kopie %1 konnte nicht geschrieben werden: %2")
                            .arg(Quoted(entry.sourcePath), SystemText(error)));
        }
        offset += n;
        // Capped at size, so a file that grew since fstat does not push the copy's share past half
        // the total.
        Progress(qMin(offset, size), false);
    }
    if (::close(out) != 0) {
        return Fail(Zipper::StatusWriteFailed,
                    QStringLiteral("In die Kopie %1 konnte nicht geschrieben werden: %2")
                        .arg(Quoted(entry.sourcePath), SystemText(errno)));
    }
    // The compression counts after the copy, whatever the copy's length turned out to be.
    m_currentBase = offset;
    m_currentTotal = 2 * offset;
    return true;
}

bool AddingToZip::AddFile(const Zipper::Entry& entry) {
    const int in = ::open(QFile::encodeName(entry.sourcePath).constData(), O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (in < 0 || ::fstat(in, &info) != 0) {
        const int error = errno;
        if (in >= 0) {
            ::close(in);
        }
        return Fail(Zipper::StatusEntryFailed, QStringLiteral("Die Datei %1 konnte nicht geöffnet werden: %2")
                                                   .arg(Quoted(entry.sourcePath), SystemText(error)));
    }
    const qint64 size = qint64(info.st_size);
    // Only without a copy does the file's own size make the whole total; with one, CopyFile has
    // already set it.
    if (entry.copyFrom < 0) {
        m_currentTotal = size;
    }

    // Names outside ASCII are stored as UTF-8 and flagged so (general purpose bit 11).
    const QByteArray name = entry.entryName.toUtf8();
    bool ascii = true;
    for (char c : name) {
        ascii = ascii && (uchar(c) < 0x80);
    }
    const zip_fileinfo fileInfo = FileInfo(entry.modified);
    // Raw deflate at the default level; the last argument turns on Zip64 for this entry when its
    // size is at least m_zip64From.
    if (zipOpenNewFileInZip4_64(m_archive, name.constData(), &fileInfo, nullptr, 0, nullptr, 0, nullptr,
                                Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                Z_DEFAULT_STRATEGY, nullptr, 0, 0, ascii ? 0 : (1 << 11),
                                size >= m_zip64From ? 1 : 0) != ZIP_OK) {
        ::close(in);
        return Fail(Zipper::StatusEntryFailed,
                    QStringLiteral("Der Eintrag %1 konnte in der zip-Datei nicht angelegt werden.")
                        .arg(Quoted(entry.entryName)));
    }

    qint64 done = 0;
    bool cancelled = false;
    int status = Zipper::StatusOk;
    QString text;
    while (true) {
        if (isInterruptionRequested()) {
            cancelled = true;
            break;
        }
        const qint64 got = ReadBlock(in, m_buffer.data(), kBlock);
        if (got < 0) {
            status = Zipper::StatusReadFailed;
            text = QStringLiteral("Die Datei %1 konnte nicht gelesen werden: %2")
                       .arg(Quoted(entry.sourcePath), SystemText(errno));
            break;
        }
        if (got == 0) {
            break;
        }
        // errno is cleared so that a failure without a system error gets the text ending in a
        // period, not an older unrelated error.
        errno = 0;
        if (zipWriteInFileInZip(m_archive, m_buffer.data(), unsigned(got)) != ZIP_OK) {
            const int error = errno;
            status = Zipper::StatusWriteFailed;
            text = QStringLiteral("In die zip-Datei konnte nicht geschrieben werden%1")
                       .arg(error ? QStringLiteral(": ") + SystemText(error) : QStringLiteral("."));
            break;
        }
        done += got;
        Progress(m_currentBase + done, false);
    }
    ::close(in);
    // The entry is closed even after a failure or cancel, so the archive is not left with an open
    // entry; the close result matters only when nothing failed before.
    errno = 0;
    const int closed = zipCloseFileInZip(m_archive);
    const int closeError = errno;
    // The first failure wins: a read or write error is reported over a cancel, and a cancel over a
    // close error.
    if (status != Zipper::StatusOk) {
        return Fail(status, text);
    }
    if (cancelled) {
        return Fail(Zipper::StatusCancelled, QString());
    }
    if (closed != ZIP_OK) {
        return Fail(
            Zipper::StatusWriteFailed,
            QStringLiteral("In die zip-Datei konnte nicht geschrieben werden%1")
                .arg(closeError ? QStringLiteral(": ") + SystemText(closeError) : QStringLiteral(".")));
    }
    // The final report bypasses the 100 ms limit, so the finished count of each entry is always
    // delivered.
    Progress(m_currentBase + done, true);
    return true;
}

bool AddingToZip::Fail(int status, const QString& text) {
    // Fail only records the outcome; callers return its false, which carries the failure up to
    // run, and run stops there.
    m_status = status;
    m_errorText = text;
    return false;
}

void AddingToZip::Progress(qint64 done, bool final) {
    // Throttling applies only after an entry's first report, since m_reported is reset for each
    // entry.
    if (!final && m_reported && m_sinceReport.elapsed() < 100) {
        return;
    }
    m_reported = true;
    m_sinceReport.start();
    Zipper* zipper = &m_zipper;
    const QString name = m_currentName;
    // Raising total to done when the file turned out larger than counted keeps a report from
    // showing more done than total.
    const qint64 total = qMax(m_currentTotal, done);
    QMetaObject::invokeMethod(
        zipper, [zipper, name, done, total] { zipper->ReportProgress(name, done, total); },
        Qt::QueuedConnection);
}
