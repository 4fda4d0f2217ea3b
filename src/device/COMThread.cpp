#include "device/COMThread.h"

#include <QMetaObject>
#include <QMutexLocker>

#include "device/CDataLine.h"

COMThread::COMThread(QObject* parent) : QThread(parent) {}

COMThread::~COMThread() {
    Terminate();
    if (isRunning()) {
        wait();
    }
    m_port.reset();
}

void COMThread::OpenPort(const QString& portName) {
    m_port = std::make_unique<Comrap>(portName, 9600, 8, 0);
}

void COMThread::SetOnData(Callback callback) {
    QMutexLocker lock(&m_mutex);
    m_onData = std::move(callback);
}

void COMThread::SetOnFinished(Callback callback) {
    QMutexLocker lock(&m_mutex);
    m_onFinished = std::move(callback);
}

bool COMThread::Start() {
    {
        QMutexLocker lock(&m_dataMutex);
        m_samples.clear();
        m_sampleCount = 0;
        ++m_run;
        // A line the last run left half-read must not be completed by the first bytes of this one.
        m_buffer.clear();
    }
    return m_port && m_port->WriteText("G\r\n");
}

void COMThread::Stop() {
    if (!m_port) {
        return;
    }
    m_port->StopStreaming();
    m_port->PurgeInput();
}

quint64 COMThread::Run() const {
    QMutexLocker lock(&m_dataMutex);
    return m_run;
}

int COMThread::ReceivedLines() const {
    QMutexLocker lock(&m_dataMutex);
    return m_sampleCount;
}

double COMThread::MaxSample() const {
    double m = 0;
    for (const double s : m_samples) {
        if (s >= m) {
            m = s;
        }
    }
    return m;
}

void COMThread::Resume() {
    QMutexLocker lock(&m_mutex);
    m_suspended = false;
    m_stateChanged.wakeAll();
    if (!isRunning() && !isFinished()) {
        start();
    }
}

void COMThread::Suspend() {
    QMutexLocker lock(&m_mutex);
    m_suspended = true;
    if (QThread::currentThread() == this || !isRunning()) {
        return;
    }
    // A worker in a hand-over is blocked until the owner returns to its event loop: waiting for it
    // to park here would wait for ourselves.
    while (!m_parked && !m_inHandOver && !m_terminated && isRunning()) {
        m_stateChanged.wait(&m_mutex, 100);
    }
}

bool COMThread::IsSuspended() const {
    QMutexLocker lock(&m_mutex);
    return m_suspended;
}

void COMThread::Terminate() {
    QMutexLocker lock(&m_mutex);
    m_terminated = true;
    m_stateChanged.wakeAll();
    // The worker stops waiting for a hand-over in flight, so that the owner can destroy the thread
    // from its own thread without waiting for itself; a call that runs after that does nothing.
    if (m_call) {
        QMutexLocker callLock(&m_call->mutex);
        m_call->abandoned = true;
        m_call->finished.wakeAll();
    }
}

bool COMThread::IsTerminated() const {
    QMutexLocker lock(&m_mutex);
    return m_terminated;
}

bool COMThread::CheckPoint() {
    QMutexLocker lock(&m_mutex);
    if (m_suspended && !m_terminated) {
        m_parked = true;
        m_stateChanged.wakeAll();
        while (m_suspended && !m_terminated) {
            m_stateChanged.wait(&m_mutex);
        }
        m_parked = false;
    }
    return !m_terminated;
}

void COMThread::HandOver(Which which, quint64 run) {
    // Runs on the owner's thread, where Start runs too: a run begun after these lines were parsed
    // cannot begin between this check and the callback.
    const auto fetch = [this, which, run]() -> Callback {
        if (Run() != run) {
            return {};
        }
        QMutexLocker lock(&m_mutex);
        return which == Which::Data ? m_onData : m_onFinished;
    };
    if (QThread::currentThread() == thread()) {
        // Called on the owner's own thread (a test feeding the parser): nothing to hand over.
        if (IsTerminated()) {
            return;
        }
        if (const Callback callback = fetch()) {
            callback();
        }
        return;
    }
    auto call = std::make_shared<HandOverCall>();
    {
        QMutexLocker lock(&m_mutex);
        if (m_terminated || !(which == Which::Data ? m_onData : m_onFinished)) {
            return;
        }
        // Marked before the call is posted: the owner may run it, and suspend us from inside it,
        // before this thread gets to run again.
        m_call = call;
        m_inHandOver = true;
        m_stateChanged.wakeAll();
    }
    // Posted to this object, so the call is dropped if the thread object is gone before it runs.
    QMetaObject::invokeMethod(
        this,
        [call, fetch] {
            {
                QMutexLocker lock(&call->mutex);
                if (call->abandoned) {
                    return;
                }
            }
            // Fetched here, on the owner's thread: callbacks cleared meanwhile are not called.
            if (const Callback callback = fetch()) {
                callback();
            }
            // The owner may have destroyed the thread object inside the callback (its destructor
            // abandoned this call and waited for the worker to end): from here on only the call
            // itself may be touched.
            QMutexLocker lock(&call->mutex);
            call->done = true;
            call->finished.wakeAll();
        },
        Qt::QueuedConnection);

    {
        QMutexLocker lock(&call->mutex);
        while (!call->done && !call->abandoned) {
            call->finished.wait(&call->mutex);
        }
    }
    {
        QMutexLocker lock(&m_mutex);
        m_call.reset();
        m_inHandOver = false;
    }
    // The owner suspends the worker inside OnFinished; park before touching anything again.
    CheckPoint();
}

bool COMThread::ParseBuffer(bool& finished) {
    bool consumed = false;
    finished = false;
    for (;;) {
        int tenths = 0;
        const CDataLine::ETaken taken = CDataLine::Take(m_buffer, tenths);
        if (taken == CDataLine::ETaken::None) {
            return consumed;
        }
        if (taken == CDataLine::ETaken::Value) {
            ++m_sampleCount;
            if (m_sampleCount >= m_leadInSeconds * SamplesPerSecond) {
                m_samples.append(tenths * 0.1);
            }
        }
        consumed = true;
        if (m_samples.size() >= m_measureSeconds * SamplesPerSecond) {
            finished = true;
            return consumed;
        }
    }
}

COMThread::Parsed COMThread::Parse(const QByteArray& text) {
    QMutexLocker lock(&m_dataMutex);
    Parsed parsed;
    m_buffer.append(text);
    parsed.Consumed = ParseBuffer(parsed.Finished);
    parsed.LeadInOver = m_sampleCount >= m_leadInSeconds * SamplesPerSecond;
    parsed.Run = m_run;
    return parsed;
}

bool COMThread::Receive(const QByteArray& text) {
    const Parsed parsed = Parse(text);
    if (parsed.Finished) {
        HandOver(Which::Finished, parsed.Run);
    }
    return parsed.Consumed;
}

void COMThread::run() {
    while (CheckPoint()) {
        Comrap* port = m_port.get();
        if (!port) {
            QMutexLocker lock(&m_mutex);
            if (!m_terminated) {
                m_stateChanged.wait(&m_mutex, IdleWaitMs);
            }
            continue;
        }
        const QByteArray text = port->ReadLine();
        // A complete line may have more behind it; anything else means the queue ran dry.
        const bool dry = !text.endsWith("\r\n");
        // The counters are read together with the parse: after a Finished hand-over the owner
        // may already have begun the next run, whose counters say nothing about these lines.
        const Parsed parsed = Parse(text);
        if (parsed.Finished) {
            HandOver(Which::Finished, parsed.Run);
        } else if (parsed.Consumed && parsed.LeadInOver) {
            HandOver(Which::Data, parsed.Run);
        }
        if (IsTerminated()) {
            return;
        }
        if (dry) {
            // Sleep until the next bytes arrive instead of polling: a recording then costs a small
            // fraction of a core, and poll returns as soon as a line is readable.
            port->WaitForInput(IdleWaitMs);
        }
    }
}
