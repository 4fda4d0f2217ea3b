/*
 * Picks the serial port provider: the installed one when set, otherwise the machine's own ports.
 */
#include "device/CaSerialPort.h"

#include "device/CPosixSerialPort.h"

namespace {
CPosixSerialPortProvider g_machinePorts;
CaSerialPortProvider* g_provider = nullptr;
}  // namespace

CaSerialPortProvider& SerialPorts() {
    return g_provider ? *g_provider : g_machinePorts;
}

void SetSerialPorts(CaSerialPortProvider* provider) {
    g_provider = provider;
}
