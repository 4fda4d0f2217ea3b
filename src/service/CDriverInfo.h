#pragma once

#include <QString>

// The line about the USB-serial driver that the identification shows: whether the kernel has the
// FTDI module "ftdi_sio", with the running kernel's version. It informs only; the search for the
// unit does not depend on it.
class CDriverInfo {
public:
    // The line for this machine.
    static QString DriverLine();
    // The line for a machine whose files start at root ("/" here; a test folder in tests).
    static QString DriverLine(const QString& root, const QString& kernelRelease);
    // The module is loaded or built in, or installed for the kernel.
    static bool ModulePresent(const QString& root, const QString& kernelRelease);
};
