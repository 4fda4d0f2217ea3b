#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>

// The measurement unit's side of its line protocol: assembles command lines from received bytes
// and answers them as the unit does. The in-process simulated unit and the simulator program both
// answer through this class, so the two cannot drift apart.
//
//   "Q"          stop streaming; one line back
//   "R" n        "M" nnn "=" value   (nnn is "0" + n below 100, else n)
//   "r" n        "m" n "=" value     (the second register set, no padding)
//   "W" n "=" v  stores v and echoes "M" nnn "=" v
//   "G"          start streaming data lines
// A command ends with CR, LF or both in either order ("G\n\r" comes from the calibration).
class CUnitProtocol {
public:
    enum class Kind { Reply, Go, Stop };
    struct Action {
        Kind kind;
        QByteArray bytes;    // what the unit sends back (empty for Go)
        QByteArray command;  // the command line that asked for it, without its terminator
    };

    CUnitProtocol();

    void SetRegister(int n, const QByteArray& value) { m_registers[n] = value; }
    void SetRegisterAlt(int n, const QByteArray& value) { m_registersAlt[n] = value; }
    QByteArray Register(int n) const { return m_registers.value(n); }
    // Makes every write echo this value instead of the one written (a unit that stored something
    // else). Empty restores the true echo.
    void SetWriteEcho(const QByteArray& value) { m_writeEcho = value; }

    // Feeds received bytes; returns what the complete command lines among them ask for, in order.
    QList<Action> Receive(const QByteArray& bytes);

    // The marker of register n in replies: "M042" for 42, "M120" for 120.
    static QByteArray Marker(int n);
    // One data line: "D", a blank, the force in tenths of a kilogram in five characters
    // ("00123", "-0005"), CR LF. Values beyond five characters are clipped.
    static QByteArray DataLine(int tenths);

private:
    Action Answer(const QByteArray& command);

    QMap<int, QByteArray> m_registers;
    QMap<int, QByteArray> m_registersAlt;
    QByteArray m_writeEcho;
    QByteArray m_pending;
};
