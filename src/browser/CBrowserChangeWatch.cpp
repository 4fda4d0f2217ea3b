/*
 * Keeps the window's timer running only while the owner wants it and no CPause is alive; Set and
 * each CPause change that state, then call Apply.
 */
#include "browser/CBrowserChangeWatch.h"

#include <QTimer>

void CBrowserChangeWatch::Set(bool on) {
    m_wanted = on;
    Apply();
}

bool CBrowserChangeWatch::IsRunning() const {
    return m_timer.isActive();
}

void CBrowserChangeWatch::Apply() {
    const bool run = m_wanted && m_pauses == 0;
    // An active timer is left alone, so a repeated Set(true) does not restart its interval.
    if (run && !m_timer.isActive()) {
        m_timer.start();
    } else if (!run) {
        m_timer.stop();
    }
}

CBrowserChangeWatch::CPause::CPause(CBrowserChangeWatch& watch) : m_watch(watch) {
    ++m_watch.m_pauses;
    m_watch.Apply();
}

CBrowserChangeWatch::CPause::~CPause() {
    --m_watch.m_pauses;
    m_watch.Apply();
}
