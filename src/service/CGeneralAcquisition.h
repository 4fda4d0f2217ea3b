#pragma once

#include <QString>
#include <QVector>
#include <functional>
#include <memory>

class COMThread;

// The free recording of the general data acquisition: the force for a chosen number of seconds on
// one port, without storing anything. It owns the acquisition thread; its callbacks run on the
// thread that started the recording. A unit that sends nothing for a second counts as lost.
class CGeneralAcquisition {
public:
    using Callback = std::function<void()>;
    static constexpr int MinSeconds = 1;
    static constexpr int MaxSeconds = 120;
    static constexpr qint64 LostAfterMs = 1000;

    CGeneralAcquisition();
    ~CGeneralAcquisition();
    CGeneralAcquisition(const CGeneralAcquisition&) = delete;
    CGeneralAcquisition& operator=(const CGeneralAcquisition&) = delete;

    // New samples arrived (Samples has grown); the recording is complete.
    void SetOnData(Callback callback) { m_onData = std::move(callback); }
    void SetOnFinished(Callback callback) { m_onFinished = std::move(callback); }

    // Starts a recording of `seconds` (1 to 120) on the port. False, with nothing running, when the
    // port does not open or Go cannot be sent.
    bool Start(const QString& portName, int seconds);
    bool IsRunning() const { return m_running; }
    // True once, when the unit has sent nothing for LostAfterMs: the recording is then ended and
    // the port closed.
    bool CheckLost();
    // Ends a recording and closes the port.
    void Abort();

    // The samples of the current or last recording, kilograms, 20 ms apart.
    const QVector<double>& Samples() const { return m_samples; }
    // The largest sample (0 when none is above 0) and the newest (0 when none).
    double Maximum() const { return m_maximum; }
    double Current() const { return m_samples.isEmpty() ? 0.0 : m_samples.last(); }
    // Milliseconds of a monotonic clock, for telling a lost unit; tests install their own.
    void SetClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

private:
    void TakeSamples();
    void Finished();

    std::unique_ptr<COMThread> m_thread;
    QVector<double> m_samples;
    double m_maximum = 0;
    qint64 m_lastDataMs = 0;
    bool m_running = false;
    std::function<qint64()> m_clock;
    Callback m_onData;
    Callback m_onFinished;
};
