/*
 * Speaks the unit's line protocol over one port from the current provider. Commands go out through
 * WriteText, which empties stale input first. ContinueLine gathers replies byte by byte until it
 * reaches a CRLF or finds the queue empty. Transact repeats a register command until a complete
 * line with the expected text arrives, and RegisterValue, IsEcho and ToInt turn that line into a
 * result.
 */
#include "device/Comrap.h"

#include <QVarLengthArray>
#include <limits>

namespace {
// How often a register command is sent before the unit counts as silent, and the pause the unit
// needs to answer one.
constexpr int RegisterAttempts = 6;
constexpr int ReplyPauseMs = 20;
// How many more pauses a reply that has begun gets to arrive in full: twelve bytes take 12.5 ms at
// 9600 baud, so this is plenty for a unit that answers at all.
constexpr int RestWaits = 3;
}  // namespace

Comrap::Comrap(const QString& portName, int baudRate, quint8 byteSize, quint8 parity) : m_portName(portName) {
    // A port that fails to open is destroyed at the return, so m_port stays null and every method
    // below fails early.
    std::unique_ptr<CaSerialPort> port = SerialPorts().CreatePort();
    if (!port->Open(portName)) {
        return;
    }
    // A failing set-up after a successful open is not fatal: the port is used as it is.
    port->PurgeInput();
    port->Configure(baudRate, byteSize, parity);
    m_port = std::move(port);
}

Comrap::~Comrap() = default;

bool Comrap::WriteText(const QByteArray& text) {
    if (!m_port) {
        return false;
    }
    // Drains and flushes before writing, so a reply read after this write cannot be left over from
    // an earlier command.
    DrainInput();
    FlushOutput();
    m_port->ClearError();
    return m_port->Write(text) == text.size();
}

QByteArray Comrap::ReadLine() {
    QByteArray line;
    ContinueLine(line);
    return line;
}

bool Comrap::ContinueLine(QByteArray& line) {
    if (!m_port) {
        return false;
    }
    m_port->ClearError();
    for (;;) {
        char byte = 0;
        // Reads one byte at a time, so it stops right after the terminator and leaves any
        // following line queued.
        const qint64 n = m_port->Read(&byte, 1);
        if (n < 0) {
            m_port->ClearError();
            line.clear();
            return false;
        }
        // With nothing more queued, the line is returned as it stands, possibly unfinished;
        // Transact relies on this to wait for the rest.
        if (n == 0) {
            return true;
        }
        line.append(byte);
        if (line.endsWith("\r\n")) {
            return true;
        }
    }
}

void Comrap::DrainInput() {
    if (!m_port) {
        return;
    }
    m_port->ClearError();
    const qint64 queued = m_port->BytesQueued();
    if (queued <= 0) {
        return;
    }
    QVarLengthArray<char, 4096> buffer(queued + 1);
    m_port->Read(buffer.data(), queued);
}

bool Comrap::FlushOutput() {
    return m_port && m_port->FlushOutput();
}

bool Comrap::PurgeInput() {
    return m_port && m_port->PurgeInput();
}

bool Comrap::WaitForInput(int timeoutMs) {
    if (!m_port) {
        return false;
    }
    return m_port->WaitForInput(timeoutMs);
}

bool Comrap::Wake() {
    if (!m_port || !m_port->SetBreak()) {
        return false;
    }
    m_port->ClearBreak();
    WriteText("Q\r\n");
    bool answered = false;
    // Up to five reads, each after a 10 ms pause, so the unit has about 50 ms to answer the stop.
    for (int i = 0; i < 5 && !answered; ++i) {
        m_port->Pause(10);
        answered = !ReadLine().isEmpty();
    }
    if (!answered) {
        return false;
    }
    // A unit that answered Q but gives no valid register 42 still counts as not found.
    const int battery = ReadRegister(42);
    if (battery == NoValue) {
        return false;
    }
    m_batteryLevel = battery;
    return true;
}

void Comrap::StopStreaming() {
    if (!m_port) {
        return;
    }
    // Only a failed write is retried; once a write succeeds, the reply is read once and the loop
    // ends, reply or not.
    for (int attempt = 0; attempt < StopStreamingMaxWrites; ++attempt) {
        if (WriteText("Q\r\n")) {
            m_port->Pause(ReplyPauseMs);
            ReadLine();
            return;
        }
        m_port->Pause(50);
    }
}

QByteArray Comrap::Transact(const QByteArray& command, const QByteArray& until) {
    QByteArray reply;
    // Purged once up front; each retry's WriteText drains again, which discards any partial reply
    // of the previous attempt.
    PurgeInput();
    // For ReadRegister(42), until is M042, so a reply M042=2350 with CRLF ends the loop.
    const auto answered = [&] { return reply.endsWith("\r\n") && reply.contains(until); };
    // Callers must have checked m_port, because the pauses below use it unguarded.
    for (int attempt = 0; attempt < RegisterAttempts && !answered(); ++attempt) {
        WriteText(command);
        m_port->Pause(ReplyPauseMs);
        reply = ReadLine();
        // The reply has begun but not ended: wait for its rest here. Sending the command again
        // would discard what has arrived, and cutting the line would shorten the value.
        for (int wait = 0; wait < RestWaits && !reply.isEmpty() && !reply.endsWith("\r\n"); ++wait) {
            m_port->Pause(ReplyPauseMs);
            ContinueLine(reply);
        }
    }
    return reply;
}

int Comrap::RegisterValue(const QByteArray& reply, const QByteArray& marker) {
    if (!reply.endsWith("\r\n")) {
        return NoValue;
    }
    const QByteArray key = marker + '=';
    const qsizetype at = reply.indexOf(key);
    if (at < 0) {
        return NoValue;
    }
    // The value runs up to the line's two terminator characters.
    const qsizetype begin = at + key.size();
    // For M042=2350 with CRLF (size 11), the key is found at 0 with size 5, so begin is 5, end is
    // 9 and the value text is 2350.
    const qsizetype end = reply.size() - 2;
    int value = 0;
    if (end <= begin || !ToInt(QByteArrayView(reply).sliced(begin, end - begin), value)) {
        return NoValue;
    }
    return value;
}

bool Comrap::IsEcho(const QByteArray& reply, int n, const QByteArray& value) {
    const QByteArray echo = RegisterMarker(n) + '=' + value + "\r\n";
    const qsizetype at = reply.indexOf(RegisterMarker(n) + '=');
    // Everything from the marker to the end must equal the echo, so trailing text or a zero-padded
    // value fails.
    return at >= 0 && QByteArrayView(reply).sliced(at) == echo;
}

int Comrap::ReadRegister(int n) {
    if (!m_port) {
        return NoValue;
    }
    const QByteArray marker = RegisterMarker(n);
    return RegisterValue(Transact('R' + QByteArray::number(n) + "\r\n", marker), marker);
}

int Comrap::ReadRegisterAlt(int n) {
    if (!m_port) {
        return NoValue;
    }
    const QByteArray marker = 'm' + QByteArray::number(n);
    return RegisterValue(Transact('r' + QByteArray::number(n) + "\r\n", marker), marker);
}

bool Comrap::WriteRegister(int n, const QByteArray& value) {
    if (!m_port) {
        return false;
    }
    // The loop's until is the full marker=value text, so retries continue until that echo appears;
    // IsEcho then checks that nothing follows it.
    const QByteArray reply =
        Transact('W' + QByteArray::number(n) + '=' + value + "\r\n", RegisterMarker(n) + '=' + value);
    return IsEcho(reply, n, value);
}

QByteArray Comrap::RegisterMarker(int n) {
    // Below 100 a single 0 is put in front: 42 gives M042, but 5 gives M05.
    return (n < 100 ? QByteArray("M0") : QByteArray("M")) + QByteArray::number(n);
}

bool Comrap::ToInt(QByteArrayView text, int& value) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) {
        return false;
    }
    qint64 result = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            return false;
        }
        result = result * 10 + (c - '0');
        // Stops as soon as the magnitude passes 2^31, so long digit strings cannot overflow the
        // qint64; 2^31 itself is kept so that -2147483648 parses.
        if (result > qint64(1) << 31) {
            return false;
        }
    }
    result = negative ? -result : result;
    // Only the positive side can exceed int here, so +2147483648 is rejected.
    if (result > std::numeric_limits<int>::max()) {
        return false;
    }
    value = int(result);
    return true;
}
