#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QWaitCondition>
#include <memory>

#include "device/CUnitProtocol.h"
#include "device/CaSerialPort.h"

// A measurement unit inside the process, at the far end of a simulated port. It answers like the
// real unit (CUnitProtocol), records what it was sent, and keeps its own clock: the protocol's
// pauses advance that clock instead of sleeping, so retries and their spacing can be checked
// without real time. Go delivers the prepared stream lines at once. All members are thread-safe.
class CSimulatedUnit {
public:
    struct Written {
        qint64 atMs;  // the unit's clock when the bytes arrived
        QByteArray bytes;
    };

    void SetRegister(int n, const QByteArray& value);
    void SetRegisterAlt(int n, const QByteArray& value);
    void SetWriteEcho(const QByteArray& value);
    // A unit that hears but never answers.
    void SetSilent(bool silent);
    // The bytes Go produces (normally data lines), queued at once when Go arrives.
    void SetStream(const QByteArray& bytes);
    // Bytes that arrive now, whatever was sent.
    void Queue(const QByteArray& bytes);
    // Unplugged: the port no longer opens, and a port open on it fails every call.
    void SetPresent(bool present);
    // Replies arrive in two pieces: the first `at` bytes at once, the rest once the unit's clock
    // has advanced by delayMs (never when delayMs is negative). 0 restores whole replies.
    void SetReplySplit(qsizetype at, int delayMs);

    QList<Written> Writes() const;
    int Breaks() const;
    bool IsOpen() const;
    qint64 ClockMs() const;
    QByteArray Queued() const;

private:
    friend class CSimulatedSerialPort;
    friend class CSimulatedPorts;

    bool HostOpen();
    void HostClose();
    qint64 HostRead(char* data, qint64 maxSize);
    qint64 HostQueued();
    qint64 HostWrite(const QByteArray& bytes);
    bool HostBreak(bool on);
    bool HostPurge();
    bool HostWaitForInput(int timeoutMs);
    void HostPause(int ms);
    bool HostUsable() const { return m_open && m_present; }

    mutable QMutex m_mutex;
    QWaitCondition m_arrived;
    CUnitProtocol m_protocol;
    QByteArray m_input;  // what the host can read
    QByteArray m_stream;
    QList<Written> m_writes;
    struct Late {
        qint64 dueMs;
        QByteArray bytes;
    };
    QList<Late> m_late;  // the second pieces of split replies, in the order they are due
    qsizetype m_splitAt = 0;
    int m_splitDelayMs = 0;
    qint64 m_clockMs = 0;
    int m_breaks = 0;
    bool m_silent = false;
    bool m_present = true;
    bool m_open = false;
};

// A port that reaches a simulated unit by name through CSimulatedPorts.
class CSimulatedSerialPort final : public CaSerialPort {
public:
    explicit CSimulatedSerialPort(class CSimulatedPorts& ports) : m_ports(ports) {}
    ~CSimulatedSerialPort() override;

    bool Open(const QString& name) override;
    bool IsOpen() const override { return m_unit != nullptr; }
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
    CSimulatedPorts& m_ports;
    std::shared_ptr<CSimulatedUnit> m_unit;
};

// A set of named simulated units, installed with SetSerialPorts in place of the machine's ports.
class CSimulatedPorts final : public CaSerialPortProvider {
public:
    // Adds (or replaces) the unit behind a name; the name also becomes a candidate.
    std::shared_ptr<CSimulatedUnit> Add(const QString& name);
    // Removes the unit; the name stays a candidate (a port whose unit was unplugged).
    void Remove(const QString& name);
    // The candidates in search order; by default the names in the order they were added.
    void SetCandidates(const QStringList& names);

    std::unique_ptr<CaSerialPort> CreatePort() override;
    QStringList CandidatePorts() override;

private:
    friend class CSimulatedSerialPort;
    std::shared_ptr<CSimulatedUnit> Find(const QString& name) const;

    mutable QMutex m_mutex;
    QMap<QString, std::shared_ptr<CSimulatedUnit>> m_units;
    QStringList m_candidates;
};
