#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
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

// The simulator program on a pseudo-terminal for the length of a test; Path is the device to open.
class SimulatorProcess {
public:
    SimulatorProcess(const QString& program, const QStringList& arguments) {
        m_process.start(program, arguments);
        if (m_process.waitForStarted(10000)) {
            QDeadlineTimer deadline(10000);
            while (!m_process.canReadLine() && !deadline.hasExpired()) {
                m_process.waitForReadyRead(100);
            }
            m_path = QString::fromLocal8Bit(m_process.readLine().trimmed());
        }
    }
    ~SimulatorProcess() {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    const QString& Path() const { return m_path; }
    // What the simulator logged with --verbose so far.
    QByteArray Log() { return m_log += m_process.readAllStandardError(); }

private:
    QProcess m_process;
    QString m_path;
    QByteArray m_log;
};
