#pragma once

#include <QMutex>
#include <QStringList>
#include <QThread>
#include <atomic>

// The port list of the manual choice: every candidate port (at most MaxPorts) that could be opened
// at some time since the thread started, in the order first seen. It only opens and closes the
// ports, never talks to them, and never forgets a port. Runs from creation until destroyed.
class SimpleComSearchThread final : public QThread {
public:
    static constexpr int MaxPorts = 256;

    explicit SimpleComSearchThread(QObject* parent = nullptr);
    ~SimpleComSearchThread() override;

    QStringList CopyPorts() const;
    int CompletedScans() const { return m_completedScans.load(); }
    void Terminate() { requestInterruption(); }

protected:
    void run() override;

private:
    mutable QMutex m_mutex;
    QStringList m_openablePorts;
    std::atomic<int> m_completedScans{0};
};
