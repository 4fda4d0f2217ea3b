#pragma once

class QTimer;

// The 5-second watch for changes that other instances make to the database file. It runs while its
// owner wants it and no window or question of the browser is open: a reload under an open editor or
// question would free the records it works on.
class CBrowserChangeWatch {
public:
    // timer: the browser window's timer; its ticks are the owner's business.
    explicit CBrowserChangeWatch(QTimer& timer) : m_timer(timer) {}

    // On or off as the owner wants it; a pause still holds it off.
    void Set(bool on);
    bool IsRunning() const;

    // Holds the watch off for its lifetime; pauses nest.
    class CPause {
    public:
        explicit CPause(CBrowserChangeWatch& watch);
        ~CPause();
        CPause(const CPause&) = delete;
        CPause& operator=(const CPause&) = delete;

    private:
        CBrowserChangeWatch& m_watch;
    };

private:
    void Apply();

    QTimer& m_timer;
    bool m_wanted = false;
    int m_pauses = 0;
};
