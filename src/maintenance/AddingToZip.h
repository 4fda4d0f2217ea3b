#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QThread>
#include <vector>

#include "maintenance/Zipper.h"

// The worker that adds the files of a Zipper to its open archive, one after another, in blocks of
// 16384 bytes. It stops at the first file that fails and between blocks when it is asked to
// (requestInterruption). Sizes and counters are 64-bit: database files grow beyond 4 GiB.
class AddingToZip : public QThread {
public:
    AddingToZip(Zipper& zipper, void* archive, QList<Zipper::Entry> files, qint64 zip64From);

    // Valid once the thread has finished.
    int GetStatus() const { return m_status; }
    QString GetErrorText() const { return m_errorText; }

protected:
    void run() override;

private:
    bool CopyFile(const Zipper::Entry& entry, qint64 size);
    bool AddFile(const Zipper::Entry& entry);
    bool Fail(int status, const QString& text);
    // Reports the bytes done, at most every 100 ms unless final.
    void Progress(qint64 done, bool final);

    Zipper& m_zipper;
    void* m_archive;
    QList<Zipper::Entry> m_files;
    qint64 m_zip64From;
    std::vector<char> m_buffer;
    QString m_currentName;
    qint64 m_currentTotal = 0;  // the whole work of the current entry
    qint64 m_currentBase = 0;   // what its copy has already counted
    QElapsedTimer m_sinceReport;
    bool m_reported = false;
    int m_status = Zipper::StatusOk;
    QString m_errorText;
};
