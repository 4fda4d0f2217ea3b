/*
 * Runs one recording at a time through a COMThread created by each Start. The thread reports
 * through callbacks. TakeSamples copies only the samples beyond those already held, updating the
 * maximum and the time of the last data. Finished or Abort tears the thread down, and CheckLost,
 * called by the owner, compares the clock with that last-data time.
 */
#include "service/CGeneralAcquisition.h"

#include <QElapsedTimer>
#include <algorithm>

#include "device/COMThread.h"

CGeneralAcquisition::CGeneralAcquisition() {
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    m_clock = [elapsed] { return elapsed->elapsed(); };
}

CGeneralAcquisition::~CGeneralAcquisition() {
    Abort();
}

bool CGeneralAcquisition::Start(const QString& portName, int seconds) {
    // A previous recording is ended and its thread released before a new one is made.
    Abort();
    m_samples.clear();
    m_maximum = 0;
    m_thread = std::make_unique<COMThread>();
    m_thread->SetLeadInSeconds(0);
    m_thread->SetMeasureSeconds(std::clamp(seconds, MinSeconds, MaxSeconds));
    m_thread->SetOnData([this] { TakeSamples(); });
    m_thread->SetOnFinished([this] { Finished(); });
    m_thread->OpenPort(portName);
    if (!m_thread->Port() || !m_thread->Port()->IsOpen()) {
        Abort();
        return false;
    }
    m_thread->Resume();
    // The lost-unit clock starts here, so the unit gets LostAfterMs for its first data.
    m_lastDataMs = m_clock();
    m_running = true;
    if (!m_thread->Start()) {
        Abort();
        return false;
    }
    return true;
}

void CGeneralAcquisition::TakeSamples() {
    // The worker waits while this runs, so its samples can be read without a lock.
    const QVector<double>& samples = m_thread->Samples();
    // Starting at the count already held means each call copies only what the worker added since
    // the last call.
    for (qsizetype i = m_samples.size(); i < samples.size(); ++i) {
        m_samples.append(samples[i]);
        m_maximum = std::max(m_maximum, samples[i]);
    }
    m_lastDataMs = m_clock();
    if (m_onData) {
        m_onData();
    }
}

void CGeneralAcquisition::Finished() {
    TakeSamples();
    m_thread->Suspend();
    m_thread->Stop();
    m_running = false;
    if (m_onFinished) {
        m_onFinished();
    }
}

bool CGeneralAcquisition::CheckLost() {
    if (!m_running || m_clock() - m_lastDataMs <= LostAfterMs) {
        return false;
    }
    Abort();
    return true;
}

void CGeneralAcquisition::Abort() {
    m_running = false;
    if (!m_thread) {
        return;
    }
    // The callbacks are cleared before Terminate and wait, so a late notification from the worker
    // does not reach this object while its thread is released.
    m_thread->SetOnData({});
    m_thread->SetOnFinished({});
    m_thread->Terminate();
    m_thread->wait();
    m_thread.reset();
}
