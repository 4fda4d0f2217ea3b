#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

#include "device/CaSerialPort.h"

// The program's only access to the measurement unit: one open serial port and the unit's
// protocol transactions on it. Every user (acquisition thread, device search, identification,
// calibration) creates its own instance for one port and destroys it when done.
//
// Nothing here throws or shows a message: a port that did not open makes every call fail
// quietly (false, empty text, NoValue), and the caller says so in its own words.
class Comrap {
public:
    // The result of a register transaction that got no usable answer.
    static constexpr int NoValue = -999;
    // StopStreaming gives up after this many failed writes: a unit that was unplugged must not
    // keep the program in the retry loop.
    static constexpr int StopStreamingMaxWrites = 10;

    // Opens the port by its system name (for example /dev/ttyUSB0) with the given line settings,
    // one stop bit. Parity: 0 none, 1 odd, 2 even.
    Comrap(const QString& portName, int baudRate, quint8 byteSize, quint8 parity);
    ~Comrap();
    Comrap(const Comrap&) = delete;
    Comrap& operator=(const Comrap&) = delete;

    // True when the port opened.
    bool IsOpen() const { return m_port != nullptr; }
    const QString& PortName() const { return m_portName; }
    // Register 42 as read by the last successful Wake; 0 until then.
    int BatteryLevel() const { return m_batteryLevel; }

    // Discards pending input, then writes the whole text. Every command therefore throws away
    // stale replies and data lines; a caller that wants a reply reads it after the write.
    bool WriteText(const QByteArray& text);
    // At most one line, never waiting: a complete line with its "\r\n" (what follows stays queued),
    // or the part of a line that has arrived so far, possibly nothing. Empty on a read error.
    QByteArray ReadLine();
    // Reads and discards everything queued.
    void DrainInput();
    bool FlushOutput();
    bool PurgeInput();
    // Waits up to timeoutMs for input; lets a reader sleep instead of polling an empty port.
    bool WaitForInput(int timeoutMs);

    // Break, Stop, a reply within five reads 10 ms apart, then register 42 into BatteryLevel.
    bool Wake();
    // Stop ("Q"), then one reply line read and discarded.
    void StopStreaming();
    // Register n ("R" n), NoValue when no reply carries its marker within six attempts.
    int ReadRegister(int n);
    // Register n of the second set ("r" n), NoValue on failure.
    int ReadRegisterAlt(int n);
    // Writes register n ("W" n "=" value); true only on the exact echo ("01500" is not "1500").
    bool WriteRegister(int n, const QByteArray& value);

    // The marker a reply about register n carries: "M042" for 42, "M120" for 120.
    static QByteArray RegisterMarker(int n);
    // A signed decimal integer, as the unit writes its numbers: leading blanks, an optional sign,
    // at least one digit, nothing after.
    static bool ToInt(QByteArrayView text, int& value);
    // The value of a register reply: the text after `marker` "=" up to the line's "\r\n". NoValue
    // when the marker is missing, the value does not convert, or the line is not complete: a
    // reply cut short by the read would otherwise give a shorter number ("M042=23" for 2350).
    static int RegisterValue(const QByteArray& reply, const QByteArray& marker);
    // True when the reply is the unit's echo of writing `value` to register n: the marker, "=",
    // exactly the written text and "\r\n", nothing between.
    static bool IsEcho(const QByteArray& reply, int n, const QByteArray& value);

private:
    // The command/reply loop shared by the register transactions: purge, then up to six times
    // write, wait 20 ms, read one line, until a complete line contains `until`. A line that has
    // only begun is waited for, not cut off. Returns the last line.
    QByteArray Transact(const QByteArray& command, const QByteArray& until);
    // Appends what has arrived of the current line: up to and including its "\r\n", or what is
    // queued. False on a read error, which empties the line.
    bool ContinueLine(QByteArray& line);

    std::unique_ptr<CaSerialPort> m_port;  // null when the port did not open
    QString m_portName;
    int m_batteryLevel = 0;
};
