#pragma once

#include "device/CaPortSearchThread.h"

// The port list of the manual choice: every candidate port (at most MaxPorts) that could be opened
// at some time since the thread started, in the order first seen. It only opens and closes the
// ports, never talks to them, and never forgets a port. Runs from creation until destroyed.
class SimpleComSearchThread final : public CaPortSearchThread {
public:
    static constexpr int MaxPorts = 256;

    explicit SimpleComSearchThread(QObject* parent = nullptr);
    ~SimpleComSearchThread() override;

protected:
    void run() override;
};
