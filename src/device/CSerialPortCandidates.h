#pragma once

#include <QString>
#include <QStringList>

// The ports the device search tries, by their device paths: the ones named in the environment
// variable MYODEX_SERIAL_PORTS first (separated by ':' or ','), then the USB serial adapters
// (ttyUSB), the USB modem-class devices (ttyACM), then every other serial port of the machine.
// Each group is in numeric order (ttyS2 before ttyS10); a path appears once.
class CSerialPortCandidates {
public:
    // The list for this machine: the environment and the serial ports known to the kernel.
    static QStringList List();
    // The same ordering from given parts: the variable's value and the kernel's tty names (ttyUSB0).
    static QStringList Order(const QString& environmentValue, const QStringList& ttyNames);
    // The kernel's serial ports: the ttys under /sys/class/tty that belong to a device.
    static QStringList SystemTtyNames();
};
