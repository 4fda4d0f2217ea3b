#pragma once

#include <QMutex>
#include <QStringList>
#include <QThread>
#include <atomic>

// Looks for the measurement unit in the background: wakes the unit on each candidate port in turn
// (at most MaxPorts of them, MYODEX_SERIAL_PORTS first) and publishes the ports on which a unit
// answered in the last complete scan. Runs from creation until destroyed (or terminated).
class ComSearchThread final : public QThread {
public:
    static constexpr int MaxPorts = 32;

    explicit ComSearchThread(QObject* parent = nullptr);
    ~ComSearchThread() override;

    // The ports of the last complete scan, in scan order. A copy: the scan replaces the list as a
    // whole, so a reader never sees one half-written.
    QStringList CopyPorts() const;
    // How many scans have completed; lets a caller wait for a result that reflects the present.
    int CompletedScans() const { return m_completedScans.load(); }
    void Terminate() { requestInterruption(); }

protected:
    void run() override;

private:
    mutable QMutex m_mutex;
    QStringList m_foundPorts;
    std::atomic<int> m_completedScans{0};
};
