#pragma once

#include <QByteArray>
#include <QMutex>
#include <QThread>
#include <QVector>
#include <QWaitCondition>
#include <functional>
#include <memory>

#include "device/Comrap.h"

// The acquisition thread of a measuring window: reads the unit's data lines, turns them into
// samples in kilograms and hands progress (OnData) and completion (OnFinished) to the thread that
// created it, waiting until the handler has returned. While the worker waits in such a hand-over,
// or while it is suspended, the owner reads Samples without a lock.
//
// Life, as the owner drives it: create (suspended), set the callbacks and durations, OpenPort;
// per recording Resume then Start; in OnFinished Suspend and Stop; at the end clear the callbacks
// and destroy the thread (which ends the worker and closes the port).
//
// Each Start begins a new run with its own number. The worker may still be busy with the previous
// run's last lines when the owner resumes it and calls Start; every hand-over carries the number
// of the run whose lines it reports, and one of an earlier run reaches no callback. So a window
// never sees the previous run's counters as the first data of the next recording.
class COMThread final : public QThread {
public:
    using Callback = std::function<void()>;

    // Samples per second: the unit sends one data line every 20 ms.
    static constexpr int SamplesPerSecond = 50;
    // How long the worker sleeps on a quiet port before it looks at its flags again.
    static constexpr int IdleWaitMs = 20;

    explicit COMThread(QObject* parent = nullptr);
    ~COMThread() override;

    // Opens the owned port with 9600 baud, 8 data bits, no parity. Call while suspended.
    void OpenPort(const QString& portName);
    Comrap* Port() const { return m_port.get(); }

    void SetMeasureSeconds(int seconds) { m_measureSeconds = seconds; }
    void SetLeadInSeconds(int seconds) { m_leadInSeconds = seconds; }
    int MeasureSeconds() const { return m_measureSeconds; }
    int LeadInSeconds() const { return m_leadInSeconds; }
    // Run on the creating thread; an empty callback is not called.
    void SetOnData(Callback callback);
    void SetOnFinished(Callback callback);

    // Begins a new run: empties Samples, resets SampleCount and sends Go. False when the write
    // failed.
    bool Start();
    // The number of the run the last Start began (0 before the first).
    quint64 Run() const;
    // Stops the unit and discards what it had sent. Call while the worker is suspended.
    void Stop();
    // The largest stored sample; 0 when none is above 0.
    double MaxSample() const;
    // The stored samples of the current run, in kilograms.
    const QVector<double>& Samples() const { return m_samples; }
    // Data lines parsed since the last Start, stored or not.
    int SampleCount() const { return m_sampleCount; }
    // The same count, safe to read from the owner's thread while the worker runs: it tells a window
    // whether the unit still streams.
    int ReceivedLines() const;

    // Lets the worker run (starting it the first time).
    void Resume();
    // Parks the worker. From the owner's thread outside a callback this returns once the worker has
    // stopped touching the port and the samples; inside a callback it returns at once and the
    // worker parks as soon as the callback has returned.
    void Suspend();
    bool IsSuspended() const;
    // Asks the worker to end; wakes it from suspension and from a hand-over in progress.
    void Terminate();
    bool IsTerminated() const;

    // The parser, for the worker and for tests that feed it directly: appends received text and
    // parses every complete data line in it. Returns true when at least one line was consumed.
    bool Receive(const QByteArray& text);
    const QByteArray& Buffer() const { return m_buffer; }

protected:
    void run() override;

private:
    enum class Which { Data, Finished };
    // What one piece of received text did, read under the data lock in one go.
    struct Parsed {
        bool Consumed = false;   // at least one line was taken
        bool Finished = false;   // the run has all its samples
        bool LeadInOver = false; // the lines of the unit's lead-in are all discarded
        quint64 Run = 0;         // the run these lines belong to
    };
    // Appends the text and parses it (takes the data lock).
    Parsed Parse(const QByteArray& text);
    // One hand-over in flight, shared by the worker and the call posted to the owner. The call
    // outlives the thread object when the owner destroys the thread inside the callback.
    struct HandOverCall {
        QMutex mutex;
        QWaitCondition finished;
        bool done = false;       // the callback has returned
        bool abandoned = false;  // termination: the worker no longer waits, the call does nothing
    };
    // Runs the callback on the owner's thread and waits for it to return; then parks if the
    // owner suspended the worker meanwhile. A hand-over of a run that is no longer the current one
    // when it reaches the owner's thread calls nothing.
    void HandOver(Which which, quint64 run);
    // Parks while suspended. False once termination was requested.
    bool CheckPoint();
    // Parses the data lines in the buffer (the caller holds m_dataMutex); stops early and tells
    // the caller to hand over completion.
    bool ParseBuffer(bool& finished);

    std::unique_ptr<Comrap> m_port;
    QVector<double> m_samples;
    QByteArray m_buffer;
    int m_measureSeconds = 0;
    int m_leadInSeconds = 0;
    int m_sampleCount = 0;
    quint64 m_run = 0;

    // Guards the samples, the count, the run number and the buffer between the worker and Start.
    mutable QMutex m_dataMutex;

    // Guards the flags and the callbacks below.
    mutable QMutex m_mutex;
    QWaitCondition m_stateChanged;
    Callback m_onData;
    Callback m_onFinished;
    std::shared_ptr<HandOverCall> m_call;  // the hand-over in flight, if any
    bool m_suspended = true;
    bool m_parked = false;
    bool m_inHandOver = false;
    bool m_terminated = false;
};
