// The course of the measuring step: which performance comes next, what the operator is offered, and
// what ends up in the working test.

#include <gtest/gtest.h>

#include "records/CZelMachine.h"
#include "records/CZelPerson.h"
#include "testrun/CMeasurementSteps.h"
#include "testrun/CTestRules.h"

namespace {

using EHelp = CMeasurementSteps::EHelp;

CZelMachine MachineWith(std::initializer_list<const char*> names) {
    CZelMachine machine;
    machine.ID = 7;
    machine.MachineName = QStringLiteral("Beinstrecker");
    int id = 100;
    for (const char* name : names) {
        CZelMovement movement;
        movement.ID = id++;
        movement.MovementName = QString::fromUtf8(name);
        movement.MovementInfo = QStringLiteral("Info ") + movement.MovementName;
        machine.AppendMovement(movement);
    }
    return machine;
}

QStringList Captions(const CMeasurementSteps& steps) {
    QStringList captions;
    for (const CMeasurementSteps::Item& item : steps.Items()) {
        captions << item.Caption;
    }
    return captions;
}

struct Offer {
    bool measure, skip, back, save;
    EHelp help;
};

void ExpectOffer(const CMeasurementSteps& steps, const Offer& offer, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(steps.MeasureEnabled(), offer.measure);
    EXPECT_EQ(steps.SkipEnabled(), offer.skip);
    EXPECT_EQ(steps.BackEnabled(), offer.back);
    EXPECT_EQ(steps.SaveMode(), offer.save);
    EXPECT_EQ(steps.Help(), offer.help);
}

TEST(MeasurementStepsTest, EachMovementIsMeasuredContractionsTimesInCatalogueOrder) {
    CZelMachine machine = MachineWith({"Extension", "Flexion"});
    CZelPerson person;
    CMeasurementSteps steps;
    steps.Build(&person, &machine, 3);
    EXPECT_EQ(Captions(steps), QStringList({"1. Extension", "2. Extension", "3. Extension", "1. Flexion",
                                            "2. Flexion", "3. Flexion"}));
    EXPECT_EQ(steps.Test().GetMachineID(), 7);
    EXPECT_EQ(steps.Test().GetPerson(), &person);
    EXPECT_EQ(steps.CurrentMovementInfo(), QStringLiteral("Info Extension"));
    for (const CZelPerformance& performance : steps.Test().GetPerformances()) {
        EXPECT_EQ(performance.GetResult(), CZelPerformance::kNoResult);
        EXPECT_EQ(performance.GetTest(), &steps.Test());
    }
    ExpectOffer(steps, {true, true, false, false, EHelp::Start}, "at the start");
    EXPECT_TRUE(steps.SwapOffered());
}

TEST(MeasurementStepsTest, AcceptRefuseSkipAndBackLeadThroughTheList) {
    CZelMachine machine = MachineWith({"Extension"});
    CMeasurementSteps steps;
    steps.Build(nullptr, &machine, 3);

    steps.BeginMeasuring();
    ExpectOffer(steps, {false, false, false, false, EHelp::Countdown}, "counting down");
    EXPECT_FALSE(steps.SwapOffered());
    steps.Refuse();
    ExpectOffer(steps, {true, true, false, false, EHelp::Repeat}, "first result refused");

    steps.BeginMeasuring();
    steps.Accept({1.0, 123.9, 2.0}, 123.9, QStringLiteral("123"));
    ExpectOffer(steps, {true, true, true, false, EHelp::Start}, "first accepted");
    EXPECT_EQ(steps.CurrentIndex(), 1);
    EXPECT_EQ(steps.Items()[0].ResultText, QStringLiteral("123"));
    EXPECT_EQ(steps.Items()[0].Mark, CMeasurementSteps::EMark::Done);
    EXPECT_EQ(steps.Items()[1].Mark, CMeasurementSteps::EMark::Current);

    steps.Skip();
    ExpectOffer(steps, {true, true, true, false, EHelp::Start}, "an earlier one skipped");
    EXPECT_EQ(steps.Items()[1].ResultText, QStringLiteral("-"));

    // Back from an unmeasured performance: the one before is measured again.
    steps.Back();
    EXPECT_EQ(steps.CurrentIndex(), 1);
    EXPECT_EQ(steps.Items()[2].Mark, CMeasurementSteps::EMark::None);
    ExpectOffer(steps, {true, true, true, false, EHelp::Repeat}, "went back");

    steps.Skip();
    steps.Skip();
    ExpectOffer(steps, {true, false, true, true, EHelp::Done}, "the last one skipped");

    // Back from the finished list: the last performance is offered again, saving is not.
    steps.Back();
    EXPECT_EQ(steps.CurrentIndex(), 2);
    ExpectOffer(steps, {true, true, true, false, EHelp::Repeat}, "back from saving");
    steps.BeginMeasuring();
    steps.Accept({5.0}, 5.0, QStringLiteral("5"));
    ExpectOffer(steps, {true, false, true, true, EHelp::Done}, "all done");

    const std::list<CZelPerformance>& performances = steps.Test().GetPerformances();
    std::vector<double> results;
    for (const CZelPerformance& performance : performances) {
        results.push_back(performance.GetResult());
    }
    EXPECT_EQ(results, (std::vector<double>{123.9, CZelPerformance::kNoResult, 5.0}));
    EXPECT_EQ(performances.front().GetData(), (QVector<double>{1.0, 123.9, 2.0}));
}

// The end of the list says whether anything can be saved: a list whose every performance was
// skipped must neither claim success nor offer saving, and skipped rows never look measured.
TEST(MeasurementStepsTest, AListWithoutAResultEndsWithNothingToSave) {
    using EMark = CMeasurementSteps::EMark;
    struct Case {
        const char* verdicts;  // per performance: a = accepted, s = skipped
        Offer end;
    };
    const Case cases[] = {
        {"sss", {false, false, true, true, EHelp::Nothing}},
        {"ssa", {true, false, true, true, EHelp::Done}},
        {"ass", {true, false, true, true, EHelp::Done}},
    };
    for (const Case& c : cases) {
        CZelMachine machine = MachineWith({"Extension"});
        CMeasurementSteps steps;
        steps.Build(nullptr, &machine, 3);
        for (const char* v = c.verdicts; *v; ++v) {
            if (*v == 'a') {
                steps.BeginMeasuring();
                steps.Accept({4.0}, 4.0, QStringLiteral("4,0"));
            } else {
                steps.Skip();
            }
        }
        ExpectOffer(steps, c.end, c.verdicts);
        EXPECT_EQ(steps.AnyResult(), c.end.measure) << c.verdicts;
        for (size_t i = 0; i < steps.Items().size(); ++i) {
            EXPECT_EQ(steps.Items()[i].Mark, c.verdicts[i] == 'a' ? EMark::Done : EMark::Skipped)
                << c.verdicts << " row " << i;
        }
    }
    // Going back from the empty end and measuring the last one offers saving after all.
    CZelMachine machine = MachineWith({"Extension"});
    CMeasurementSteps steps;
    steps.Build(nullptr, &machine, 2);
    steps.Skip();
    steps.Skip();
    steps.Back();
    steps.BeginMeasuring();
    steps.Accept({4.0}, 4.0, QStringLiteral("4,0"));
    ExpectOffer(steps, {true, false, true, true, EHelp::Done}, "measured after going back");
}

// A new recording is compared with the accepted results of its own movement only: a refused
// recording, a skipped performance, the other movement's results and a result taken back by going
// back never count.
TEST(MeasurementStepsTest, ARecordingIsComparedWithTheAcceptedResultsOfItsMovementOnly) {
    CZelMachine machine = MachineWith({"Extension", "Flexion"});
    CMeasurementSteps steps;
    steps.Build(nullptr, &machine, 3);
    struct Step {
        const char* what;
        char action;  // a = accept result, r = refuse, s = skip, b = back
        double result;
        QVector<double> compared;  // for the performance current afterwards
    };
    const Step script[] = {
        {"at the start", ' ', 0, {}},
        {"1. Extension accepted", 'a', 50, {50}},
        {"2. Extension refused", 'r', 0, {50}},
        {"2. Extension skipped", 's', 0, {50}},
        {"3. Extension accepted", 'a', 40, {}},
        {"1. Flexion accepted", 'a', 30, {30}},
        {"back to 1. Flexion: its result is taken back", 'b', 0, {}},
        {"1. Flexion accepted again", 'a', 35, {35}},
        {"2. Flexion accepted", 'a', 33, {35, 33}},
    };
    for (const Step& step : script) {
        SCOPED_TRACE(step.what);
        switch (step.action) {
            case 'a':
                steps.BeginMeasuring();
                steps.Accept({step.result}, step.result, QString::number(step.result));
                break;
            case 'r':
                steps.BeginMeasuring();
                steps.Refuse();
                break;
            case 's':
                steps.Skip();
                break;
            case 'b':
                steps.Back();
                break;
            default:
                break;
        }
        EXPECT_EQ(steps.AcceptedResultsOfCurrentMovement(), step.compared);
    }
}

TEST(MeasurementStepsTest, TheListScrollsSoThatTheCurrentPerformanceStaysInView) {
    CMeasurementSteps steps;
    CZelMachine more = MachineWith({"A", "B", "C"});
    steps.Build(nullptr, &more, 5);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(steps.TopItem(), -1) << i;
        steps.Skip();
    }
    EXPECT_EQ(steps.CurrentIndex(), 9);
    EXPECT_EQ(steps.TopItem(), 1);
}

TEST(MeasurementStepsTest, LeftAndRightSwapWholeOrNotAtAll) {
    struct Case {
        std::initializer_list<const char*> movements;
        QStringList before;
        QStringList after;  // empty: nothing changes
    };
    const Case cases[] = {
        {{"Links Bein", "Rechts Bein"},
         {"1. Links Bein", "1. Rechts Bein"},
         {"1. Rechts Bein", "1. Links Bein"}},
        // The side word wherever it stands, in any case.
        {{"Extension links", "Extension rechts"},
         {"1. Extension links", "1. Extension rechts"},
         {"1. Extension rechts", "1. Extension links"}},
        // A movement without a partner on the machine: the test stays as it is.
        {{"Extension links", "Flexion"}, {"1. Extension links", "1. Flexion"}, {}},
        {{"Extension", "Flexion"}, {"1. Extension", "1. Flexion"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.join(", ").toStdString());
        CZelMachine machine = MachineWith(c.movements);
        CMeasurementSteps steps;
        steps.Build(nullptr, &machine, 1);
        EXPECT_EQ(Captions(steps), c.before);
        EXPECT_EQ(steps.SwapSides(), !c.after.isEmpty());
        EXPECT_EQ(Captions(steps), c.after.isEmpty() ? c.before : c.after);
        // Swapping again restores the test.
        if (!c.after.isEmpty()) {
            EXPECT_TRUE(steps.SwapSides());
            EXPECT_EQ(Captions(steps), c.before);
            EXPECT_EQ(steps.Test().GetPerformances().front().GetMovementID(), machine.Movements().front().ID);
        }
    }
}

TEST(MeasurementStepsTest, TheResultAskedAboutIsTheTruncatedKilogramsOrTheirPounds) {
    EXPECT_EQ(CTestRules::ShownResult(123.9, false), 123);
    EXPECT_EQ(CTestRules::ShownResult(123.9, true), 270);
    EXPECT_EQ(CTestRules::ShownResult(0.0, true), 0);
}

// One way of writing results for the list, the question and the typed fields: what was typed or
// measured shows whole, and never as a whole number of kilograms.
TEST(MeasurementStepsTest, ResultsShowAtLeastOneAndAtMostTheGivenDecimals) {
    struct Case {
        double value;
        int maxDecimals;
        const char* text;
    };
    const Case cases[] = {
        {20.45, 2, "20,45"}, {42.5, 2, "42,5"},   {42.0, 2, "42,0"},    {0.0, 2, "0,0"},
        {42.7, 1, "42,7"},   {42.0, 1, "42,0"},    {1234.5, 2, "1234,5"},
        {0.05, 2, "0,05"},   {99.999, 2, "100,0"}, {123.9, 1, "123,9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CTestRules::ResultText(c.value, c.maxDecimals), QString::fromLatin1(c.text))
            << c.value << " / " << c.maxDecimals;
    }
    // Measured values in the display unit, to the tenth.
    EXPECT_EQ(CTestRules::MeasuredText(42.7, false), QStringLiteral("42,7"));
    EXPECT_EQ(CTestRules::MeasuredText(123.9, true), QStringLiteral("272,9"));
}

}  // namespace
