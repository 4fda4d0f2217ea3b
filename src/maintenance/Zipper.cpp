/*
 * Drives one minizip archive from the owner's thread and hands the file work to an AddingToZip
 * worker thread. OpenArchive creates the archive, and AddFiles starts the worker on the entry
 * list. The worker reports through ReportProgress and ReportCopied; when it ends, a queued
 * finished signal reaches WorkerFinished, which collects its status and calls the done callback.
 * CloseArchive then writes the archive's end and forces it to disk. Setters and operations are
 * refused while a worker exists, so callbacks and the archive handle do not change under it.
 */
#include "maintenance/Zipper.h"

#include <fcntl.h>
#include <minizip/zip.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>
#include <new>

#include "maintenance/AddingToZip.h"

namespace {

QString SystemText(int error) {
    char buffer[256];
    // The message is copied into a QString before the local buffer goes out of scope.
    return QString::fromLocal8Bit(strerror_r(error, buffer, sizeof buffer));
}

}  // namespace

Zipper::Zipper() = default;

Zipper::~Zipper() {
    // The worker is stopped and joined before the archive is closed, because it was given the
    // archive handle.
    if (m_thread) {
        m_thread->requestInterruption();
        m_thread->wait();
        m_thread.reset();
    }
    if (m_archive) {
        zipClose(m_archive, nullptr);
        m_archive = nullptr;
    }
}

bool Zipper::SetProgressCallback(ProgressCallback callback) {
    if (IsRunning()) {
        return false;
    }
    m_progress = std::move(callback);
    return true;
}

bool Zipper::SetDoneCallback(DoneCallback callback) {
    if (IsRunning()) {
        return false;
    }
    m_done = std::move(callback);
    return true;
}

bool Zipper::SetCopiedCallback(CopiedCallback callback) {
    if (IsRunning()) {
        return false;
    }
    m_copied = std::move(callback);
    return true;
}

bool Zipper::OpenArchive(const QString& path) {
    if (IsRunning() || IsOpen()) {
        return false;
    }
    m_archiveName = path;
    m_errorText.clear();
    // errno is cleared so that a failure without a system reason ends the message with a period,
    // not with a stale reason.
    errno = 0;
    m_archive = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!m_archive) {
        const int error = errno;
        m_status = StatusCreateFailed;
        m_errorText = QStringLiteral("Die Datei „%1“ konnte nicht angelegt werden%2")
                          .arg(path, error ? QStringLiteral(": ") + SystemText(error) : QStringLiteral("."));
        return false;
    }
    m_status = StatusOk;
    return true;
}

bool Zipper::AddFiles(const QList<Entry>& files) {
    if (IsRunning() || !IsOpen()) {
        return false;
    }
    m_files = files;
    m_status = StatusOk;
    m_errorText.clear();
    try {
        m_thread = std::make_unique<AddingToZip>(*this, m_archive, m_files, m_zip64From);
    } catch (const std::bad_alloc&) {
        m_status = StatusNoThread;
        m_errorText = QStringLiteral("Der Arbeitsfaden konnte nicht gestartet werden.");
        return false;
    }
    // The worker's end reaches this thread queued, after every progress it reported.
    connect(
        m_thread.get(), &QThread::finished, this, [this] { WorkerFinished(); }, Qt::QueuedConnection);
    m_thread->start();
    return true;
}

bool Zipper::CloseArchive() {
    if (IsRunning()) {
        return false;
    }
    if (!m_archive) {
        return true;
    }
    errno = 0;
    const int closed = zipClose(m_archive, nullptr);
    // errno is saved right after zipClose, because the fsync step may overwrite it.
    int error = errno;
    m_archive = nullptr;
    bool ok = closed == ZIP_OK;
    if (ok) {
        // The archive is only worth its name once its bytes are on the disk.
        const int fd = ::open(QFile::encodeName(m_archiveName).constData(), O_RDONLY | O_CLOEXEC);
        // The file is reopened by name after closing; a failed open or fsync turns success into
        // StatusCloseFailed.
        ok = fd >= 0 && ::fsync(fd) == 0;
        error = ok ? 0 : errno;
        if (fd >= 0) {
            ::close(fd);
        }
    }
    if (!ok) {
        m_status = StatusCloseFailed;
        m_errorText =
            QStringLiteral("Die zip-Datei „%1“ konnte nicht abgeschlossen werden%2")
                .arg(m_archiveName, error ? QStringLiteral(": ") + SystemText(error) : QStringLiteral("."));
    }
    return ok;
}

void Zipper::Stop() {
    if (m_thread) {
        m_thread->requestInterruption();
    }
}

void Zipper::ReportProgress(const QString& name, qint64 done, qint64 total) {
    if (m_progress) {
        m_progress(name, done, total);
    }
}

void Zipper::ReportCopied(const QString& name) {
    if (m_copied) {
        m_copied(name);
    }
}

void Zipper::WorkerFinished() {
    if (!m_thread) {
        return;
    }
    // finished can arrive before the thread has fully returned, so wait joins it before its status
    // is read and the object is destroyed.
    m_thread->wait();
    m_status = m_thread->GetStatus();
    m_errorText = m_thread->GetErrorText();
    // The worker is released before the done callback, so IsRunning is false inside it and the
    // callback may already call CloseArchive.
    m_thread.reset();
    if (m_done) {
        m_done(m_status);
    }
}
