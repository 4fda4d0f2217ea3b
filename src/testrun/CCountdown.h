#pragma once

#include <QString>
#include <optional>

// The five-second countdown before a recording, one tick every 100 ms. Each whole second the
// display shows the seconds left and a short tone sounds; after five seconds a long tone marks the
// start of the recording. The window steps it with a timer and applies what each tick answers.
//
// The first data of the recording end the countdown at once: a timer tick that arrives late must
// not put the countdown display back over the running recording.
class CCountdown {
public:
    static constexpr int kTickMs = 100;
    static constexpr int kStartTicks = 50;

    struct Tone {
        int FrequencyHz = 0;
        int DurationMs = 0;
        bool operator==(const Tone&) const = default;
    };
    static constexpr Tone kShortTone{1000, 100};
    static constexpr Tone kLongTone{1000, 500};

    // What one tick changes on the window.
    struct Step {
        // Set each whole second: the progress bar position (milliseconds left) and the time text.
        std::optional<int> Progress;
        QString TimeText;
        std::optional<Tone> Sound;
        // The countdown is over: the timer stops and the help for measuring shows.
        bool Finished = false;
    };

    // Starts from five seconds; the progress bar stands at 5000 and the display at "00:05".
    void Start();
    bool IsRunning() const { return m_running; }
    int TicksLeft() const { return m_ticks; }

    // One timer tick. Nothing changes when the countdown is not running.
    Step Tick();

    // The recording delivered its first data: the countdown is over. True when it was still
    // running, so that the window stops its timer and shows the measuring help.
    bool DataArrived();

    // Whole seconds as "mm:ss", with "hh:" in front from one hour on (65 -> "01:05",
    // 3725 -> "01:02:05").
    static QString FormatSeconds(int seconds);

private:
    int m_ticks = kStartTicks;
    bool m_running = false;
};
