#pragma once

#include <QString>
#include <QVector>
#include <vector>

#include "records/CZelTest.h"

class CZelMachine;
class CZelPerson;

// The course of the measuring step without its window: the working test with one performance per
// movement and contraction, the list the operator sees, which performance is measured next, which
// buttons are offered and which help text shows. The window applies the state after each operation.
class CMeasurementSteps {
public:
    // A skipped performance carries its own mark: it is done with, but nothing was measured.
    enum class EMark { None, Current, Done, Skipped };
    // Help texts of the step, in the order the window holds them. Nothing closes a list whose every
    // performance was skipped: there is nothing to save.
    enum class EHelp { Start = 0, Repeat = 1, Countdown = 2, Measuring = 3, Done = 4, Nothing = 5 };

    struct Item {
        CZelPerformance* Performance = nullptr;  // in the working test
        QString Caption;                         // "2. Extension links"
        QString ResultText;                      // the shown result, "-" when skipped
        EMark Mark = EMark::None;
        int Number = 1;  // the contraction of its movement, from 1
    };

    // Starts a new working test for the person on the machine: for each movement in catalogue order,
    // contractions performances (A, A, A, B, B, B). The first performance is current.
    void Build(CZelPerson* person, CZelMachine* machine, int contractions);

    const CZelTest& Test() const { return m_test; }
    CZelTest& Test() { return m_test; }
    const std::vector<Item>& Items() const { return m_items; }
    int CurrentIndex() const { return m_current; }
    CZelPerformance* Current() const;
    // The results (kg) of the performances accepted so far with the current performance's movement,
    // the current one not among them: what a new recording of it is compared with. A refused
    // recording never became a result, and a skipped performance has none.
    QVector<double> AcceptedResultsOfCurrentMovement() const;
    // The current movement's name and the text for the person; empty without a movement.
    QString CurrentMovementName() const;
    QString CurrentMovementInfo() const;

    // What the window offers.
    bool MeasureEnabled() const { return m_measureEnabled; }
    bool SkipEnabled() const { return m_skipEnabled; }
    bool BackEnabled() const { return m_backEnabled; }
    // Every performance is done: the measuring button saves (enabled only when a performance has a
    // result).
    bool SaveMode() const { return m_saveMode; }
    // At least one performance has a result.
    bool AnyResult() const;
    // The swap of left and right is offered only before the first measurement (and again after
    // going back to the first performance).
    bool SwapOffered() const { return m_swapOffered; }
    EHelp Help() const { return m_help; }
    // The list item that should stand at the top so the current one stays visible; -1 for no change.
    int TopItem() const;

    // "Messen": the countdown begins; every button but closing rests.
    void BeginMeasuring();
    // The countdown is over, the recording runs.
    void RecordingStarted() { m_help = EHelp::Measuring; }
    // The operator accepts the recording: the samples and the largest value (kilograms) go into the
    // current performance, the list shows shown; then the next performance, or saving.
    void Accept(const QVector<double>& samples, double maximum, const QString& shown);
    // The operator refuses the recording (or it broke off): the same performance is measured again.
    void Refuse();
    // "Überspringen": the current performance keeps no result and the next one follows.
    void Skip();
    // "Zurück" after the operator confirmed: the previous performance is measured again.
    void Back();
    // Turns every performance to the movement of the other side. Applies only when the first
    // movement carries a side word and every performance finds its partner on the machine; true then.
    bool SwapSides();

private:
    void ShowCurrent(int index);
    void Advance();
    void Finish();

    CZelTest m_test;
    CZelMachine* m_machine = nullptr;
    std::vector<Item> m_items;
    int m_current = 0;
    bool m_measureEnabled = true;
    bool m_skipEnabled = true;
    bool m_backEnabled = false;
    bool m_saveMode = false;
    bool m_swapOffered = true;
    EHelp m_help = EHelp::Start;
};
