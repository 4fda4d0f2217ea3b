#pragma once

#include <QMutex>
#include <QStringList>
#include <QThread>
#include <atomic>

// What both background port searches share: the published port list, which a reader copies as a
// whole so that it never sees one half-written, and the count of completed scans.
class CaPortSearchThread : public QThread {
public:
    // The published ports, in scan order.
    QStringList CopyPorts() const;
    // How many scans have completed; lets a caller wait for a result that reflects the present.
    int CompletedScans() const { return m_completedScans.load(); }
    void Terminate() { requestInterruption(); }

protected:
    explicit CaPortSearchThread(QObject* parent) : QThread(parent) {}
    // Each search stops its own thread in its destructor, while its scan can still run.
    void StopScanning();

    void PublishPorts(const QStringList& ports);
    void AddPort(const QString& port);
    void ScanCompleted() { ++m_completedScans; }

private:
    mutable QMutex m_mutex;
    QStringList m_ports;
    std::atomic<int> m_completedScans{0};
};
