#pragma once

#include "device/CaSerialPort.h"

// A serial port of the machine through termios. The port is opened non-blocking and exclusive
// (TIOCEXCL and an advisory lock), so that a second program, or the device search while the
// acquisition runs, finds it busy.
class CPosixSerialPort final : public CaSerialPort {
public:
    CPosixSerialPort() = default;
    ~CPosixSerialPort() override;
    CPosixSerialPort(const CPosixSerialPort&) = delete;
    CPosixSerialPort& operator=(const CPosixSerialPort&) = delete;

    bool Open(const QString& name) override;
    bool IsOpen() const override { return m_fd >= 0; }
    void Close() override;
    bool Configure(int baudRate, quint8 byteSize, quint8 parity) override;
    qint64 Read(char* data, qint64 maxSize) override;
    qint64 BytesQueued() override;
    bool ClearError() override;
    qint64 Write(const QByteArray& bytes) override;
    bool FlushOutput() override;
    bool SetBreak() override;
    bool ClearBreak() override;
    bool PurgeInput() override;
    bool WaitForInput(int timeoutMs) override;
    void Pause(int ms) override;

private:
    int m_fd = -1;
};

// The machine's serial ports.
class CPosixSerialPortProvider final : public CaSerialPortProvider {
public:
    std::unique_ptr<CaSerialPort> CreatePort() override;
    QStringList CandidatePorts() override;
};
