#include "device/SimpleComSearchThread.h"

#include <QMutexLocker>

#include "device/CaSerialPort.h"

SimpleComSearchThread::SimpleComSearchThread(QObject* parent) : QThread(parent) {
    start();
}

SimpleComSearchThread::~SimpleComSearchThread() {
    requestInterruption();
    wait();
}

QStringList SimpleComSearchThread::CopyPorts() const {
    QMutexLocker lock(&m_mutex);
    return m_openablePorts;
}

void SimpleComSearchThread::run() {
    while (!isInterruptionRequested()) {
        QThread::msleep(100);
        const QStringList candidates = SerialPorts().CandidatePorts().mid(0, MaxPorts);
        for (const QString& name : candidates) {
            if (isInterruptionRequested()) {
                return;
            }
            // Opened exactly as Comrap opens it, so a busy port is left out in the same way.
            std::unique_ptr<CaSerialPort> port = SerialPorts().CreatePort();
            if (port->Open(name)) {
                port->Close();
                QMutexLocker lock(&m_mutex);
                if (!m_openablePorts.contains(name)) {
                    m_openablePorts.append(name);
                }
            }
        }
        ++m_completedScans;
    }
}
