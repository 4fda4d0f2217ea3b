/*
 * One worker thread plays one tone request at a time. Play stores the newest request under m_mutex
 * and wakes the thread. run waits out the delay, records the tone, and calls Sound with the mutex
 * released. Sound polls Interrupted, so a newer request or Stop cuts the tone short. Only one
 * pending request is kept. Stop sets m_stopping and joins the thread; Play clears the flag and
 * starts the thread again.
 */
#include "testrun/ui/BeepThread.h"

#include <QAbstractEventDispatcher>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMediaDevices>

#include "testrun/CSineTone.h"

BeepThread::BeepThread(QObject* parent) : QThread(parent) {}

BeepThread::~BeepThread() {
    // Joins the thread, so the QThread is never destroyed while run is still going.
    Stop();
}

void BeepThread::Play(int frequencyHz, int durationMs, int delayMs) {
    {
        QMutexLocker lock(&m_mutex);
        m_pending = Request{frequencyHz, durationMs, delayMs};
        // A Play after Stop must clear the flag, or the restarted run would leave its loop at
        // once.
        m_stopping = false;
        m_wake.wakeAll();
    }
    if (!isRunning()) {
        start();
    }
}

void BeepThread::Stop() {
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
        m_pending.reset();
        m_wake.wakeAll();
    }
    // For a thread that never started, wait returns at once.
    wait();
}

int BeepThread::TonesPlayed() const {
    QMutexLocker lock(&m_mutex);
    return m_played;
}

QVector<BeepThread::Sounded> BeepThread::History() const {
    QMutexLocker lock(&m_mutex);
    return m_history;
}

bool BeepThread::Interrupted() const {
    QMutexLocker lock(&m_mutex);
    return m_stopping || m_pending.has_value();
}

void BeepThread::run() {
    QMutexLocker lock(&m_mutex);
    // The loop holds the mutex except while waiting on m_wake and while a tone sounds.
    while (!m_stopping) {
        if (!m_pending) {
            m_wake.wait(&m_mutex);
            continue;
        }
        const Request request = *m_pending;
        m_pending.reset();
        // A delay of 0 or less gives an already expired deadline, so the tone starts without
        // waiting.
        const QDeadlineTimer delay(request.DelayMs > 0 ? request.DelayMs : 0);
        while (!m_stopping && !m_pending && !delay.hasExpired()) {
            // Woken by Play, by Stop or by the deadline; the condition is checked again after each
            // wake.
            m_wake.wait(&m_mutex, delay);
        }
        // A newer request that came during the delay replaces this one: the loop goes on with it.
        if (m_stopping || m_pending) {
            continue;
        }
        ++m_played;
        QElapsedTimer now;
        now.start();
        // Keeps only the last kHistory entries by dropping the oldest.
        if (m_history.size() == kHistory) {
            m_history.removeFirst();
        }
        m_history.append(Sounded{now.msecsSinceReference(), request.FrequencyHz, request.DurationMs});
        // Unlocked so that Play, Stop and Interrupted can take the mutex while the tone sounds.
        lock.unlock();
        Sound(request);
        lock.relock();
    }
}

void BeepThread::Sound(const Request& request) {
    const QByteArray pcm = CSineTone::Samples(request.FrequencyHz, request.DurationMs);
    if (pcm.isEmpty()) {
        return;
    }
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        return;
    }
    QAudioFormat format;
    format.setSampleRate(CSineTone::kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        return;
    }
    // A copy, because QBuffer needs a pointer to a modifiable QByteArray.
    QByteArray data = pcm;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QAudioSink sink(device, format);
    sink.start(&buffer);
    // The sink works through this thread's events; the tone ends when its samples are played, a
    // newer tone comes or the thread is asked to end.
    const QDeadlineTimer end(request.DurationMs + 250);
    while (sink.error() == QAudio::NoError && sink.state() != QAudio::StoppedState && !end.hasExpired() &&
           !Interrupted()) {
        // Idle with the whole buffer read means the samples have been played.
        if (sink.state() == QAudio::IdleState && buffer.atEnd()) {
            break;
        }
        if (QAbstractEventDispatcher* dispatcher = eventDispatcher()) {
            dispatcher->processEvents(QEventLoop::AllEvents);
        }
        msleep(5);
    }
    sink.stop();
}
