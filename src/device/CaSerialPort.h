#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

// One serial port as the unit protocol needs it: opened by its system name, 8-bit bytes, a read
// that returns at once with whatever is queued, a synchronous write, break, and discarding of
// queued input. Comrap is written against this interface so that the protocol also runs against
// the in-process simulated unit.
class CaSerialPort {
public:
    virtual ~CaSerialPort() = default;

    // Opens the port for exclusive read and write access. False when it does not exist or is busy.
    virtual bool Open(const QString& name) = 0;
    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;

    // Line settings: the baud rate, data bits and parity (0 none, 1 odd, 2 even); one stop bit, no
    // flow control, DTR and RTS off, raw bytes.
    virtual bool Configure(int baudRate, quint8 byteSize, quint8 parity) = 0;

    // Copies up to maxSize queued bytes into data without waiting. Returns the count (0 when nothing
    // is queued) or -1 on a read error.
    virtual qint64 Read(char* data, qint64 maxSize) = 0;
    // The number of bytes queued for reading, or -1 when the port is in error.
    virtual qint64 BytesQueued() = 0;
    // Clears a pending error state of the line.
    virtual bool ClearError() = 0;
    // Writes all bytes; returns the number written, -1 on error.
    virtual qint64 Write(const QByteArray& bytes) = 0;
    // Waits until the written bytes have left the port.
    virtual bool FlushOutput() = 0;
    virtual bool SetBreak() = 0;
    virtual bool ClearBreak() = 0;
    // Discards everything queued for reading.
    virtual bool PurgeInput() = 0;

    // Waits up to timeoutMs for input to arrive. True when something can be read. A port that has
    // gone away returns false after the timeout, so that a caller looping on it does not spin.
    virtual bool WaitForInput(int timeoutMs) = 0;
    // The protocol's pauses between a command and its reply. The real port sleeps; the simulated
    // one advances its own clock so that tests of retries need no real time.
    virtual void Pause(int ms) = 0;
};

// Where ports come from: the real serial ports of the machine, or simulated units in tests.
class CaSerialPortProvider {
public:
    virtual ~CaSerialPortProvider() = default;
    // A new, closed port.
    virtual std::unique_ptr<CaSerialPort> CreatePort() = 0;
    // The names of the ports worth trying, in the order they are tried.
    virtual QStringList CandidatePorts() = 0;
};

// The provider in use: the machine's serial ports until another one is installed.
CaSerialPortProvider& SerialPorts();
// Installs a provider (not owned; it must outlive its use). nullptr restores the machine's ports.
void SetSerialPorts(CaSerialPortProvider* provider);
