#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <functional>

#include "device/CSimulatedSerialPort.h"

// Installs a set of simulated units in place of the machine's serial ports for one test.
class SimulatedPortsTest : public ::testing::Test {
protected:
    void SetUp() override { SetSerialPorts(&ports); }
    void TearDown() override { SetSerialPorts(nullptr); }

    CSimulatedPorts ports;
};

// Runs the event loop (hand-overs from worker threads arrive through it) until the condition
// holds or the generous timeout has passed. Returns the condition's last value.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 20000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// n data lines with the given value in tenths of a kilogram.
inline QByteArray DataLines(int n, int tenths) {
    QByteArray lines;
    for (int i = 0; i < n; ++i) {
        lines += CUnitProtocol::DataLine(tenths);
    }
    return lines;
}
