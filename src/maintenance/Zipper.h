#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class AddingToZip;

// Writes one zip archive (deflate) on minizip. The files are added by a worker thread, so that the
// window showing the progress stays responsive; the callbacks run on the thread that owns the
// Zipper (the window thread), queued, never blocking the worker.
//
// Life of one archive: OpenArchive, AddFiles (the worker runs), the done callback, CloseArchive.
// While the worker runs every call except Stop is refused.
class Zipper : public QObject {
public:
    // Result codes of the last operation; 0 when all went well.
    enum EStatus {
        StatusOk = 0,
        StatusCreateFailed = 1,  // the archive file could not be created
        StatusCloseFailed = 2,   // writing the central directory or closing the file failed
        StatusEntryFailed = 3,   // a file to add could not be opened, or its entry not started
        StatusNoBuffer = 4,      // the read buffer could not be allocated
        StatusStreamFailed = 5,  // a file to add could not be opened for reading
        StatusReadFailed = 6,    // reading a file to add failed before its end
        StatusWriteFailed = 7,   // writing into the archive (or into a copy) failed
        StatusCancelled = 10,    // the user cancelled
        StatusNoThread = 11,     // the worker could not be started
    };

    // One file to add.
    struct Entry {
        // The file that is read into the archive.
        QString sourcePath;
        // The entry's name inside the archive (a bare file name).
        QString entryName;
        // The date the entry carries.
        QDateTime modified;
        // When copyFrom is an open descriptor, the worker first copies its bytes into sourcePath (a
        // new file) and then adds that copy: the owner holds the original still only while it is
        // copied, and learns through the copied callback when it may let it go. The descriptor is
        // borrowed; the worker never closes it and no longer reads it once the callback is queued.
        int copyFrom = -1;
    };

    // (entry name, bytes done, bytes of this entry's whole work). An entry with a copy counts its
    // bytes twice, once for the copy and once for the compression. At most every 100 ms, and once
    // when an entry's work is complete.
    using ProgressCallback = std::function<void(const QString&, qint64, qint64)>;
    // The worker has ended with this status.
    using DoneCallback = std::function<void(int)>;
    // The copy of the entry with this name is complete.
    using CopiedCallback = std::function<void(const QString&)>;

    Zipper();
    // Stops a running worker and waits for it; an open archive is closed.
    ~Zipper() override;

    bool SetProgressCallback(ProgressCallback callback);
    bool SetDoneCallback(DoneCallback callback);
    bool SetCopiedCallback(CopiedCallback callback);

    // Creates (or truncates) the file and opens a new archive in it.
    bool OpenArchive(const QString& path);
    // Starts the worker on a copy of the list.
    bool AddFiles(const QList<Entry>& files);
    // Writes the central directory and the end record and closes the file; an archive that was
    // never opened closes without a word. The file's contents are on the disk when this succeeds.
    bool CloseArchive();
    // Asks the running worker to stop; it ends with StatusCancelled.
    void Stop();

    bool IsRunning() const { return m_thread != nullptr; }
    bool IsOpen() const { return m_archive != nullptr; }
    int GetStatus() const { return m_status; }
    // Why the last operation failed, in German, with the system's reason where there is one.
    QString GetErrorText() const { return m_errorText; }
    QString GetArchiveName() const { return m_archiveName; }

    // Entries from this size on are written with zip64 headers. The classic headers hold sizes up to
    // 4 GiB; the margin leaves room for deflate's growth on data that does not compress.
    static constexpr qint64 kZip64From = 0xFFFFFFFFLL - (qint64(1) << 24);
    void SetZip64From(qint64 bytes) { m_zip64From = bytes; }

private:
    friend class AddingToZip;
    // Called by the worker.
    void ReportProgress(const QString& name, qint64 done, qint64 total);
    void ReportCopied(const QString& name);
    void WorkerFinished();

    QString m_archiveName;
    void* m_archive = nullptr;  // minizip's zipFile
    std::unique_ptr<AddingToZip> m_thread;
    int m_status = StatusOk;
    QString m_errorText;
    QList<Entry> m_files;
    qint64 m_zip64From = kZip64From;
    ProgressCallback m_progress;
    DoneCallback m_done;
    CopiedCallback m_copied;
};
