#include "device/ComSearchThread.h"

#include "device/Comrap.h"

ComSearchThread::ComSearchThread(QObject* parent) : CaPortSearchThread(parent) {
    start();
}

ComSearchThread::~ComSearchThread() {
    StopScanning();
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
        PublishPorts(found);
        ScanCompleted();
        QThread::msleep(50);
    }
}
