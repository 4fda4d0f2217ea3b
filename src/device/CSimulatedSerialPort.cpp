/*
 * Connects port objects to in-process simulated units. CSimulatedPorts maps names to shared
 * CSimulatedUnit objects; a CSimulatedSerialPort looks up its unit on Open and forwards each call
 * to the unit's Host methods, answering false or -1 while it holds no unit. Each unit guards its
 * state with one mutex. Written bytes go through CUnitProtocol, whose answers are appended to the
 * input buffer that the host reads, and m_arrived wakes waiters when input or presence changes.
 * Host pauses advance the unit's own clock and release split reply pieces that have fallen due.
 */
#include "device/CSimulatedSerialPort.h"

#include <QMutexLocker>
#include <cstring>

void CSimulatedUnit::SetRegister(int n, const QByteArray& value) {
    QMutexLocker lock(&m_mutex);
    m_protocol.SetRegister(n, value);
}

void CSimulatedUnit::SetRegisterAlt(int n, const QByteArray& value) {
    QMutexLocker lock(&m_mutex);
    m_protocol.SetRegisterAlt(n, value);
}

void CSimulatedUnit::SetWriteEcho(const QByteArray& value) {
    QMutexLocker lock(&m_mutex);
    m_protocol.SetWriteEcho(value);
}

void CSimulatedUnit::SetSilent(bool silent) {
    QMutexLocker lock(&m_mutex);
    m_silent = silent;
}

void CSimulatedUnit::SetStream(const QByteArray& bytes) {
    QMutexLocker lock(&m_mutex);
    m_stream = bytes;
}

void CSimulatedUnit::Queue(const QByteArray& bytes) {
    QMutexLocker lock(&m_mutex);
    m_input.append(bytes);
    m_arrived.wakeAll();
}

void CSimulatedUnit::SetPresent(bool present) {
    QMutexLocker lock(&m_mutex);
    m_present = present;
    m_arrived.wakeAll();
}

// Clearing m_late drops any second pieces still pending from an earlier split, so they cannot
// arrive under the new setting.
void CSimulatedUnit::SetReplySplit(qsizetype at, int delayMs) {
    QMutexLocker lock(&m_mutex);
    m_splitAt = at;
    m_splitDelayMs = delayMs;
    m_late.clear();
}

QList<CSimulatedUnit::Written> CSimulatedUnit::Writes() const {
    QMutexLocker lock(&m_mutex);
    return m_writes;
}

int CSimulatedUnit::Breaks() const {
    QMutexLocker lock(&m_mutex);
    return m_breaks;
}

bool CSimulatedUnit::IsOpen() const {
    QMutexLocker lock(&m_mutex);
    return m_open;
}

qint64 CSimulatedUnit::ClockMs() const {
    QMutexLocker lock(&m_mutex);
    return m_clockMs;
}

QByteArray CSimulatedUnit::Queued() const {
    QMutexLocker lock(&m_mutex);
    return m_input;
}

bool CSimulatedUnit::HostOpen() {
    QMutexLocker lock(&m_mutex);
    // Only one port may hold a unit at a time: a second HostOpen fails until HostClose, as an
    // exclusively opened device would.
    if (!m_present || m_open) {
        return false;  // unplugged, or busy with another user
    }
    m_open = true;
    return true;
}

void CSimulatedUnit::HostClose() {
    QMutexLocker lock(&m_mutex);
    m_open = false;
}

qint64 CSimulatedUnit::HostRead(char* data, qint64 maxSize) {
    QMutexLocker lock(&m_mutex);
    if (!HostUsable()) {
        return -1;
    }
    // Never blocks: it returns at most what is queued, possibly 0, and removes the bytes it copies
    // from the front of the buffer.
    const qint64 n = qMin<qint64>(maxSize, m_input.size());
    std::memcpy(data, m_input.constData(), size_t(n));
    m_input.remove(0, n);
    return n;
}

qint64 CSimulatedUnit::HostQueued() {
    QMutexLocker lock(&m_mutex);
    return HostUsable() ? m_input.size() : -1;
}

qint64 CSimulatedUnit::HostWrite(const QByteArray& bytes) {
    QMutexLocker lock(&m_mutex);
    if (!HostUsable()) {
        return -1;
    }
    // The write is recorded with the clock at that moment, before any answer, and even when the
    // unit is silent.
    m_writes.append({m_clockMs, bytes});
    // A silent unit still parses each command, so a W line changes its registers, but nothing is
    // queued for the host.
    for (const CUnitProtocol::Action& action : m_protocol.Receive(bytes)) {
        if (m_silent) {
            continue;
        }
        if (action.kind == CUnitProtocol::Kind::Go) {
            m_input.append(m_stream);
        } else if (m_splitAt > 0 && action.bytes.size() > m_splitAt) {
            m_input.append(action.bytes.left(m_splitAt));
            // With a negative delay the rest of the reply is never queued.
            if (m_splitDelayMs >= 0) {
                m_late.append({m_clockMs + m_splitDelayMs, action.bytes.mid(m_splitAt)});
            }
        } else {
            m_input.append(action.bytes);
        }
    }
    // Wakes a waiting HostWaitForInput even when nothing was queued; the waiter then returns
    // whether input is present.
    m_arrived.wakeAll();
    return bytes.size();
}

bool CSimulatedUnit::HostBreak(bool on) {
    QMutexLocker lock(&m_mutex);
    if (!HostUsable()) {
        return false;
    }
    if (on) {
        ++m_breaks;
    }
    return true;
}

bool CSimulatedUnit::HostPurge() {
    QMutexLocker lock(&m_mutex);
    if (!HostUsable()) {
        return false;
    }
    m_input.clear();
    return true;
}

bool CSimulatedUnit::HostWaitForInput(int timeoutMs) {
    QMutexLocker lock(&m_mutex);
    // The wait releases the mutex so writers can proceed, and it ends on any wakeAll or the
    // timeout, so a wake without input returns false early. An unusable unit still waits out the
    // whole timeout, so a caller polling in a loop does not spin.
    if (HostUsable() && m_input.isEmpty()) {
        m_arrived.wait(&m_mutex, ulong(timeoutMs));
    } else if (!HostUsable()) {
        m_arrived.wait(&m_mutex, ulong(timeoutMs));
        return false;
    }
    // Rechecked after waking, since another thread may have unplugged the unit or emptied its
    // input meanwhile.
    return HostUsable() && !m_input.isEmpty();
}

void CSimulatedUnit::HostPause(int ms) {
    QMutexLocker lock(&m_mutex);
    // Time moves only here. The pending pieces are in due order, because one split setting uses a
    // single delay and the clock never goes back, so the loop can stop at the first piece not yet
    // due.
    m_clockMs += ms;
    while (!m_late.isEmpty() && m_late.first().dueMs <= m_clockMs) {
        m_input.append(m_late.takeFirst().bytes);
        m_arrived.wakeAll();
    }
}

CSimulatedSerialPort::~CSimulatedSerialPort() {
    Close();
}

bool CSimulatedSerialPort::Open(const QString& name) {
    Close();
    // Fails for an unknown or removed name, and for a unit already open through another port.
    std::shared_ptr<CSimulatedUnit> unit = m_ports.Find(name);
    if (!unit || !unit->HostOpen()) {
        return false;
    }
    // The shared pointer keeps the unit alive if the provider removes it while it is open; removal
    // marks it absent, so every later call on this port fails.
    m_unit = std::move(unit);
    return true;
}

void CSimulatedSerialPort::Close() {
    if (m_unit) {
        m_unit->HostClose();
        m_unit.reset();
    }
}

// Line settings change nothing in the simulation; only whether a unit is held matters.
bool CSimulatedSerialPort::Configure(int, quint8, quint8) {
    return m_unit != nullptr;
}

qint64 CSimulatedSerialPort::Read(char* data, qint64 maxSize) {
    return m_unit ? m_unit->HostRead(data, maxSize) : -1;
}

qint64 CSimulatedSerialPort::BytesQueued() {
    return m_unit ? m_unit->HostQueued() : -1;
}

bool CSimulatedSerialPort::ClearError() {
    return m_unit != nullptr;
}

qint64 CSimulatedSerialPort::Write(const QByteArray& bytes) {
    return m_unit ? m_unit->HostWrite(bytes) : -1;
}

bool CSimulatedSerialPort::FlushOutput() {
    return m_unit != nullptr;
}

bool CSimulatedSerialPort::SetBreak() {
    return m_unit && m_unit->HostBreak(true);
}

bool CSimulatedSerialPort::ClearBreak() {
    return m_unit && m_unit->HostBreak(false);
}

bool CSimulatedSerialPort::PurgeInput() {
    return m_unit && m_unit->HostPurge();
}

bool CSimulatedSerialPort::WaitForInput(int timeoutMs) {
    return m_unit && m_unit->HostWaitForInput(timeoutMs);
}

void CSimulatedSerialPort::Pause(int ms) {
    if (m_unit) {
        m_unit->HostPause(ms);
    }
}

// Adding under an existing name replaces the map entry; a port already open on the old unit keeps
// using that unit.
std::shared_ptr<CSimulatedUnit> CSimulatedPorts::Add(const QString& name) {
    QMutexLocker lock(&m_mutex);
    auto unit = std::make_shared<CSimulatedUnit>();
    m_units.insert(name, unit);
    if (!m_candidates.contains(name)) {
        m_candidates.append(name);
    }
    return unit;
}

void CSimulatedPorts::Remove(const QString& name) {
    QMutexLocker lock(&m_mutex);
    // take returns a null pointer for an unknown name, so removing the same name twice does
    // nothing.
    if (const auto unit = m_units.take(name)) {
        unit->SetPresent(false);
    }
}

void CSimulatedPorts::SetCandidates(const QStringList& names) {
    QMutexLocker lock(&m_mutex);
    m_candidates = names;
}

std::unique_ptr<CaSerialPort> CSimulatedPorts::CreatePort() {
    // Each port keeps a reference to this provider, which therefore must outlive the ports it
    // creates.
    return std::make_unique<CSimulatedSerialPort>(*this);
}

QStringList CSimulatedPorts::CandidatePorts() {
    QMutexLocker lock(&m_mutex);
    return m_candidates;
}

std::shared_ptr<CSimulatedUnit> CSimulatedPorts::Find(const QString& name) const {
    QMutexLocker lock(&m_mutex);
    return m_units.value(name);
}
