#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "analysis/CTrialCheck.h"
#include "testrun/CCountdown.h"
#include "testrun/CMeasurementSteps.h"

class BeepThread;
class CaPortSearchThread;
class COMThread;
class CZelTestCtrl;
class QAction;
class QAreaSeries;
class QChart;
class QChartView;
class QComboBox;
class QFrame;
class QLabel;
class QLineSeries;
class QScatterSeries;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QValueAxis;

// "TESTDURCHFÜHRUNG": one recording per performance after a countdown with tones, the force curve
// drawn as it arrives, the operator's verdict on each result, and at the end the hand-over of the
// working test to the controller for saving.
class TTestForm : public QWidget {
public:
    // How long the unit's lead-in and the recording last, and how long the window waits for a
    // silent unit. Tests shorten the lead-in.
    struct Timing {
        int LeadInSeconds = 5;
        int MeasureSeconds = 5;
        int FirstLineMs = 1500;
        int SilenceMs = 1000;
    };
    static Timing& Timings();

    TTestForm(CZelTestCtrl& controller, bool manualPortChoice, QWidget* parent = nullptr);
    // Stops the countdown, the tones, the acquisition and the port list before anything goes.
    ~TTestForm() override;

    // A new working test for the controller's person and machine, shown in the list.
    void BuildPerformances();
    // A new acquisition thread on the controller's port, not yet running.
    void PrepareThread();
    // A new acquisition thread on the port (the controller's when empty), started; the result of Start.
    bool Reconnect(const QString& port);
    // Gives up a countdown or recording in progress: the unit stops, its port is let go, and the
    // performance can be measured again. Nothing happens when none runs.
    void AbortRecording();
    // Ends the timers, the tones, the recording and the port search; nothing is stored.
    void StopAll();
    // Accepted results exist that were not stored.
    bool HasUnsavedResults() const;

    const CMeasurementSteps& Steps() const { return m_steps; }
    // True while a countdown or recording runs.
    bool IsRecording() const { return m_recording; }
    // True while the window asks whether the last recording counts (QuestionPanel shows).
    bool IsAsking() const { return m_asking; }
    // The operator's verdict on the last recording, as "Ja" and "Nein" give it. Nothing happens when
    // nothing is asked.
    void Answer(bool counts);
    // The countdown's tone player, for tests that listen to when its tones sound.
    const BeepThread& Beeper() const { return *m_beep; }
    static QString HelpText(CMeasurementSteps::EHelp help);
    static QString ConnectionLostText();
    static QString QuestionText();
    // The flags of the recording asked about (CTrialCheck), none while nothing is asked.
    const QVector<CTrialCheck::EFlag>& AskedFlags() const { return m_askedFlags; }

    QLabel* TitleLabel = nullptr;
    QTreeWidget* ResultsListView = nullptr;
    QChartView* TestChart = nullptr;
    QLineSeries* ForceSeries = nullptr;
    // The largest value of the last recording, marked while the verdict is asked.
    QScatterSeries* MaximumSeries = nullptr;
    // The band from 90 % to 100 % of that largest value across the recording, behind the curve: how
    // long the force stayed near its maximum shows at a glance. Empty while nothing is asked.
    QAreaSeries* MaximumBandSeries = nullptr;
    // The force now and the largest force of the current recording, in the display unit, large enough
    // to be read from the machine.
    QLabel* ForceLabel = nullptr;
    QLabel* PeakLabel = nullptr;
    // The question whether the recording counts, under the chart so that the curve stays in view.
    QFrame* QuestionPanel = nullptr;
    QLabel* QuestionLabel = nullptr;
    // The question's sign: the question mark, or a warning when the recording raised flags.
    QLabel* QuestionIcon = nullptr;
    // Under the result, what the checks found in the recording; hidden when they found nothing.
    QLabel* TrialFlagsLabel = nullptr;
    QPushButton* YesButton = nullptr;
    QPushButton* NoButton = nullptr;
    QPushButton* ContinueBitBtn = nullptr;
    QPushButton* SkipBitBtn = nullptr;
    QPushButton* BackBitBtn = nullptr;
    QPushButton* CloseBitBtn = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* TimeLabel = nullptr;
    QPlainTextEdit* HelpMemo = nullptr;
    QPlainTextEdit* InfoMemo = nullptr;
    QComboBox* COMComboBox = nullptr;
    QAction* SwitchLeftRightMovements1 = nullptr;
    QTimer CountdownTimer;
    QTimer CustomSearchTimer;
    // Watches that the unit streams while a countdown or recording runs.
    QTimer WatchTimer;

    void ContinueBitBtnClick();
    void SkipBitBtnClick();
    void BackBitBtnClick();
    void CloseBitBtnClick();
    void SwitchLeftRightMovements1Click();
    // A right click in the list: the row under the mouse becomes the highlighted one while the menu
    // is open; afterwards the highlight returns to the performance being measured.
    void ResultsListViewContextPopup(const QPoint& pos);

private:
    void BuildLayout();
    QFrame* BuildQuestionPanel();
    void CountdownTimerTimer();
    void CustomSearchTimerTimer();
    void WatchTimerTimer();
    void COMComboBoxChange(int index);
    // The manual port choice: while the operator is in the list, the ports are left alone.
    void COMComboBoxEnter();
    void COMComboBoxExit();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnData();
    void OnFinished();
    // The unit went quiet: the recording is given up and the performance can be measured again.
    void ConnectionLost();
    void EndRecording();
    // Shows the state of the steps: list, title, texts, buttons.
    void ShowSteps();
    void ShowHelp(CMeasurementSteps::EHelp help);
    // Shows the question about the recording just finished, with its largest value marked, the band
    // near it shaded and the flags of the trial checks listed.
    void Ask(const QVector<double>& samples, double maximum);
    void ShowFlags(const QVector<CTrialCheck::EFlag>& flags);
    void EndQuestion();
    // The live numbers: the force now and the largest of the current recording.
    void ShowForce(double nowKg, double peakKg);
    void StartPortSearch();
    void StopPortSearch();

    CZelTestCtrl& m_controller;
    bool m_manualPortChoice = false;
    bool m_imperial = false;
    CMeasurementSteps m_steps;
    CCountdown m_countdown;
    std::unique_ptr<BeepThread> m_beep;
    std::unique_ptr<COMThread> m_acquisition;
    // After a broken connection (and with the manual port choice) the ports are searched again.
    std::unique_ptr<CaPortSearchThread> m_search;
    QValueAxis* m_timeAxis = nullptr;
    QValueAxis* m_forceAxis = nullptr;
    int m_plotted = 0;
    bool m_recording = false;
    bool m_asking = false;
    // The recording the question is about.
    QVector<double> m_askedSamples;
    double m_askedMaximum = 0;
    QVector<CTrialCheck::EFlag> m_askedFlags;
    // The port the acquisition thread opened.
    QString m_openedPort;
    QElapsedTimer m_watchClock;
    int m_watchedLines = 0;
    qint64 m_lastLineAt = 0;
};
