/*
 * Runs a countdown of kStartTicks ticks: Start arms it, each Tick lowers the count and returns in
 * a Step what the window should change, and DataArrived can end it early. Whenever it stops, the
 * count goes back to kStartTicks, so the next Start begins fresh.
 */
#include "testrun/CCountdown.h"

void CCountdown::Start() {
    m_ticks = kStartTicks;
    m_running = true;
}

CCountdown::Step CCountdown::Tick() {
    Step step;
    if (!m_running) {
        return step;
    }
    --m_ticks;
    // Every tenth tick is a whole second. At 40 ticks the bar reads 4000 and the text "00:04" with
    // a short tone. At 0 the text reads "00:00" and only the long tone below sounds.
    if (m_ticks % 10 == 0) {
        const int position = m_ticks * 100;
        step.Progress = position;
        step.TimeText = FormatSeconds(position / 1000);
        if (m_ticks > 1) {
            step.Sound = kShortTone;
        }
    }
    if (m_ticks <= 0) {
        step.Sound = kLongTone;
        step.Finished = true;
        m_ticks = kStartTicks;
        m_running = false;
    }
    return step;
}

bool CCountdown::DataArrived() {
    if (!m_running) {
        return false;
    }
    // Returning false once stopped means a second data event, or data after the countdown ended by
    // itself, reports nothing to the window.
    m_running = false;
    m_ticks = kStartTicks;
    return true;
}

QString CCountdown::FormatSeconds(int seconds) {
    // A negative count reads "00:00".
    if (seconds < 0) {
        seconds = 0;
    }
    const int hours = seconds / 3600;
    const int minutes = (seconds / 60) % 60;
    const int secs = seconds % 60;
    QString text;
    if (hours > 0) {
        text = QStringLiteral("%1:").arg(hours, 2, 10, QLatin1Char('0'));
    }
    text += QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(secs, 2, 10, QLatin1Char('0'));
    return text;
}
