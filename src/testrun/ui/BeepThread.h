#pragma once

#include <QMutex>
#include <QThread>
#include <QVector>
#include <QWaitCondition>
#include <optional>

// Plays the countdown tones on its own thread, so that the window's timer never waits for the
// sound. A tone is a generated sine sent to the default sound output; without a sound output (or
// when it refuses the format) the tone is silent, never an error or a wait.
class BeepThread : public QThread {
public:
    explicit BeepThread(QObject* parent = nullptr);
    // Ends the tone being played and the thread.
    ~BeepThread() override;

    // Plays a tone after delayMs. Returns at once; a tone still waiting for its delay or sounding is
    // cut off and replaced by this one. Starts the thread on first use.
    void Play(int frequencyHz, int durationMs, int delayMs = 0);
    // Ends the thread; a later Play starts it again.
    void Stop();

    // Tones whose delay has passed (sounded or, without a sound output, silent). For tests.
    int TonesPlayed() const;

    // One tone as it began, on the monotonic clock of QElapsedTimer::msecsSinceReference.
    struct Sounded {
        qint64 AtMs = 0;
        int FrequencyHz = 0;
        int DurationMs = 0;
    };
    // The last tones that began, oldest first (at most kHistory). For tests that check when the
    // tones of a countdown really sound.
    QVector<Sounded> History() const;
    static constexpr int kHistory = 64;

protected:
    void run() override;

private:
    struct Request {
        int FrequencyHz = 0;
        int DurationMs = 0;
        int DelayMs = 0;
    };

    // A newer tone is waiting or the thread is asked to end.
    bool Interrupted() const;
    void Sound(const Request& request);

    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    std::optional<Request> m_pending;
    bool m_stopping = false;
    int m_played = 0;
    QVector<Sounded> m_history;
};
