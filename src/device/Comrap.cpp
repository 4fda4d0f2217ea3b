#include "device/Comrap.h"

#include <QVarLengthArray>
#include <limits>

namespace {
// How often a register command is sent before the unit counts as silent, and the pause the unit
// needs to answer one.
constexpr int RegisterAttempts = 6;
constexpr int ReplyPauseMs = 20;
}  // namespace

Comrap::Comrap(const QString& portName, int baudRate, quint8 byteSize, quint8 parity) : m_portName(portName) {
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
    DrainInput();
    FlushOutput();
    m_port->ClearError();
    return m_port->Write(text) == text.size();
}

QByteArray Comrap::ReadLine() {
    QByteArray line;
    if (!m_port) {
        return line;
    }
    m_port->ClearError();
    for (;;) {
        char byte = 0;
        const qint64 n = m_port->Read(&byte, 1);
        if (n < 0) {
            m_port->ClearError();
            return {};
        }
        if (n == 0) {
            return line;
        }
        line.append(byte);
        if (line.endsWith("\r\n")) {
            return line;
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
    for (int i = 0; i < 5 && !answered; ++i) {
        m_port->Pause(10);
        answered = !ReadLine().isEmpty();
    }
    if (!answered) {
        return false;
    }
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
    PurgeInput();
    for (int attempt = 0; attempt < RegisterAttempts && !reply.contains(until); ++attempt) {
        WriteText(command);
        m_port->Pause(ReplyPauseMs);
        reply = ReadLine();
    }
    return reply;
}

int Comrap::ValueAfter(const QByteArray& reply, const QByteArray& marker) {
    const QByteArray key = marker + '=';
    const qsizetype at = reply.indexOf(key);
    if (at < 0) {
        return NoValue;
    }
    // The value runs up to the line's two terminator characters.
    const qsizetype begin = at + key.size();
    const qsizetype end = reply.size() - 2;
    int value = 0;
    if (end <= begin || !ToInt(QByteArrayView(reply).sliced(begin, end - begin), value)) {
        return NoValue;
    }
    return value;
}

int Comrap::ReadRegister(int n) {
    if (!m_port) {
        return NoValue;
    }
    const QByteArray marker = RegisterMarker(n);
    return ValueAfter(Transact('R' + QByteArray::number(n) + "\r\n", marker), marker);
}

int Comrap::ReadRegisterAlt(int n) {
    if (!m_port) {
        return NoValue;
    }
    const QByteArray marker = 'm' + QByteArray::number(n);
    return ValueAfter(Transact('r' + QByteArray::number(n) + "\r\n", marker), marker);
}

bool Comrap::WriteRegister(int n, const QByteArray& value) {
    if (!m_port) {
        return false;
    }
    const QByteArray marker = RegisterMarker(n);
    const QByteArray reply =
        Transact('W' + QByteArray::number(n) + '=' + value + "\r\n", marker + '=' + value);
    const QByteArray key = marker + '=';
    const qsizetype at = reply.indexOf(key);
    if (at < 0) {
        return false;
    }
    const qsizetype begin = at + key.size();
    return reply.mid(begin, reply.size() - 2 - begin) == value;
}

QByteArray Comrap::RegisterMarker(int n) {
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
        if (result > qint64(1) << 31) {
            return false;
        }
    }
    result = negative ? -result : result;
    if (result > std::numeric_limits<int>::max()) {
        return false;
    }
    value = int(result);
    return true;
}
