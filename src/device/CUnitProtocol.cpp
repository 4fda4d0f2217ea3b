/*
 * Implements the unit's side of the line protocol. Receive collects bytes in m_pending until a CR
 * or LF, passes each complete line to Answer and gathers the resulting actions in order. Answer
 * reads and writes the two register maps that the constructor seeds, and Marker and DataLine
 * format reply markers and data lines.
 */
#include "device/CUnitProtocol.h"

#include <algorithm>
#include <cstdlib>

CUnitProtocol::CUnitProtocol() {
    // Values of a unit fresh from the workshop.
    m_registers = {
        {38, "23"}, {42, "2350"}, {112, "180"}, {114, "4150"}, {116, "5"}, {120, "01500"},
    };
    m_registersAlt = {
        {122, "100"}, {123, "20"}, {124, "5"}, {125, "3"}, {126, "50"}, {127, "20"},
    };
}

QByteArray CUnitProtocol::Marker(int n) {
    // Only numbers below 100 get an extra zero: 5 gives "M05", 42 gives "M042", 120 gives "M120".
    return (n < 100 ? QByteArray("M0") : QByteArray("M")) + QByteArray::number(n);
}

QByteArray CUnitProtocol::DataLine(int tenths) {
    tenths = std::clamp(tenths, -9999, 99999);
    const QByteArray digits = QByteArray::number(std::abs(tenths));
    // Example: 123 gives "00123" and -5 gives "-0005"; the clamp keeps both forms within five
    // characters, from "-9999" to "99999".
    const QByteArray field = tenths < 0 ? "-" + digits.rightJustified(4, '0') : digits.rightJustified(5, '0');
    return "D " + field + "\r\n";
}

QList<CUnitProtocol::Action> CUnitProtocol::Receive(const QByteArray& bytes) {
    QList<Action> actions;
    for (const char c : bytes) {
        if (c != '\r' && c != '\n') {
            m_pending.append(c);
            continue;
        }
        if (m_pending.isEmpty()) {
            continue;  // the second half of a CR LF or LF CR pair
        }
        Action action = Answer(m_pending);
        action.command = m_pending;
        m_pending.clear();
        // An unknown or malformed command yields an empty Reply, which is dropped; Go and Stop
        // actions are always kept.
        if (action.kind != Kind::Reply || !action.bytes.isEmpty()) {
            actions.append(action);
        }
    }
    // A stream of bytes without any line end is noise, not a command.
    if (m_pending.size() > 64) {
        m_pending.clear();
    }
    return actions;
}

CUnitProtocol::Action CUnitProtocol::Answer(const QByteArray& command) {
    // command is never empty here, because Receive calls Answer only with a non-empty pending
    // line.
    const char verb = command.at(0);
    const QByteArray rest = command.mid(1);
    bool isNumber = false;
    switch (verb) {
        case 'Q':
            return {Kind::Stop, "Q\r\n", {}};
        case 'G':
            return {Kind::Go, {}, {}};
        case 'R': {
            const int n = rest.toInt(&isNumber);
            if (isNumber && m_registers.contains(n)) {
                return {Kind::Reply, Marker(n) + '=' + m_registers.value(n) + "\r\n", {}};
            }
            break;
        }
        case 'r': {
            const int n = rest.toInt(&isNumber);
            if (isNumber && m_registersAlt.contains(n)) {
                return {
                    Kind::Reply, 'm' + QByteArray::number(n) + '=' + m_registersAlt.value(n) + "\r\n", {}};
            }
            break;
        }
        case 'W': {
            const int eq = rest.indexOf('=');
            // For "W42=2400", eq is 2 and n is 42. Without an '=', eq is -1 and the check below
            // fails. Any register number is stored, including one not seeded, and "W42=" stores an
            // empty value.
            const int n = rest.left(eq).toInt(&isNumber);
            if (eq > 0 && isNumber) {
                m_registers[n] = rest.mid(eq + 1);
                const QByteArray echo = m_writeEcho.isEmpty() ? rest.mid(eq + 1) : m_writeEcho;
                return {Kind::Reply, Marker(n) + '=' + echo + "\r\n", {}};
            }
            break;
        }
        default:
            break;
    }
    // The unit ignores what it does not understand.
    return {Kind::Reply, {}, {}};
}
