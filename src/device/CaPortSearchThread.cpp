/*
 * Keeps the port list behind one mutex: the search thread replaces or extends it, while readers
 * copy it whole.
 */
#include "device/CaPortSearchThread.h"

#include <QMutexLocker>

QStringList CaPortSearchThread::CopyPorts() const {
    QMutexLocker lock(&m_mutex);
    return m_ports;
}

void CaPortSearchThread::StopScanning() {
    requestInterruption();
    // Blocks until run has returned.
    wait();
}

void CaPortSearchThread::PublishPorts(const QStringList& ports) {
    QMutexLocker lock(&m_mutex);
    m_ports = ports;
}

void CaPortSearchThread::AddPort(const QString& port) {
    QMutexLocker lock(&m_mutex);
    if (!m_ports.contains(port)) {
        m_ports.append(port);
    }
}
