#pragma once

#include "device/CaPortSearchThread.h"

// Looks for the measurement unit in the background: wakes the unit on each candidate port in turn
// (at most MaxPorts of them, MYODEX_SERIAL_PORTS first) and publishes the ports on which a unit
// answered in the last complete scan. Runs from creation until destroyed (or terminated).
class ComSearchThread final : public CaPortSearchThread {
public:
    static constexpr int MaxPorts = 32;

    explicit ComSearchThread(QObject* parent = nullptr);
    ~ComSearchThread() override;

protected:
    void run() override;
};
