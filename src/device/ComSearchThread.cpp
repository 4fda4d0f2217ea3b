#include "device/ComSearchThread.h"

#include <QMutexLocker>

#include "device/Comrap.h"

ComSearchThread::ComSearchThread(QObject* parent) : QThread(parent) {
    start();
}

ComSearchThread::~ComSearchThread() {
    requestInterruption();
    wait();
}

QStringList ComSearchThread::CopyPorts() const {
    QMutexLocker lock(&m_mutex);
    return m_foundPorts;
}

void ComSearchThread::run() {
    while (!isInterruptionRequested()) {
        QStringList found;
        const QStringList candidates = SerialPorts().CandidatePorts().mid(0, MaxPorts);
        for (const QString& name : candidates) {
            // Each port is closed again right after its own test, so that the port is free for
            // the acquisition as soon as the operator picks it.
            Comrap port(name, 9600, 8, 0);
            if (isInterruptionRequested()) {
                return;
            }
            if (port.Wake()) {
                found.append(name);
            }
        }
        if (isInterruptionRequested()) {
            return;
        }
        {
            QMutexLocker lock(&m_mutex);
            m_foundPorts = found;
        }
        ++m_completedScans;
        QThread::msleep(50);
    }
}
