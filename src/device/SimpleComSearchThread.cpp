#include "device/SimpleComSearchThread.h"

#include <memory>

#include "device/CaSerialPort.h"

SimpleComSearchThread::SimpleComSearchThread(QObject* parent) : CaPortSearchThread(parent) {
    start();
}

SimpleComSearchThread::~SimpleComSearchThread() {
    StopScanning();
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
                AddPort(name);
            }
        }
        ScanCompleted();
    }
}
