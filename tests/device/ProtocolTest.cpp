/*
 * Tests Comrap's register commands against one simulated unit, and the CUnitProtocol grammar the
 * simulated unit answers with. Each Protocol test installs the simulated ports, adds a unit at
 * /dev/ttyUSB0 and opens a Comrap on it. The unit logs every write with the time on its own
 * simulated clock, so retry counts and their spacing can be checked. Replies can be delayed, cut
 * in two or withheld, to show that a value or an echo is taken only from a whole line.
 */
#include <gtest/gtest.h>

#include "DeviceTestSupport.h"
#include "device/Comrap.h"

namespace {

class Protocol : public SimulatedPortsTest {
protected:
    void SetUp() override {
        SimulatedPortsTest::SetUp();
        // The unit is added before the Comrap opens, since a name with no simulated unit behind it
        // opens nothing.
        unit = ports.Add("/dev/ttyUSB0");
        port = std::make_unique<Comrap>("/dev/ttyUSB0", 9600, 8, 0);
        ASSERT_TRUE(port->IsOpen());
    }

    QList<QByteArray> Sent() const {
        QList<QByteArray> sent;
        for (const auto& w : unit->Writes()) {
            sent.append(w.bytes);
        }
        return sent;
    }

    std::shared_ptr<CSimulatedUnit> unit;
    std::unique_ptr<Comrap> port;
};

TEST_F(Protocol, ReadRegisterTakesTheValueAfterTheMarker) {
    struct Case {
        int n;
        QByteArray answered;  // what the unit holds and answers after "="
        int expected;
        qsizetype splitAt = 0;  // the reply's first piece; the rest follows after delayMs
        int delayMs = 0;        // negative: the rest never comes
    };
    // Values parse only as whole integers after "=": "01500" gives 1500 and " 180" gives 180,
    // while "4.2", an empty value and "x1" give NoValue. The reply "M042=2350\r\n" is 11 bytes:
    // split at 9, the "\r\n" arrives 30 ms later and 2350 is still read. When the rest never
    // comes, a cut at 9, or at 10 before the "\n", gives NoValue.
    const Case cases[] = {
        {42, "2350", 2350},
        {120, "01500", 1500},
        {38, "-12", -12},
        {5, "7", 7},
        {112, " 180", 180},
        {114, "4.2", Comrap::NoValue},
        {116, "", Comrap::NoValue},
        {126, "x1", Comrap::NoValue},
        // A reply read before its end is waited for, not cut into a shorter number.
        {42, "2350", 2350, 9, 30},
        {120, "01500", 1500, 4, 50},
        {42, "2350", Comrap::NoValue, 9, -1},
        {42, "2350", Comrap::NoValue, 10, -1},
    };
    for (const Case& c : cases) {
        unit->SetRegister(c.n, c.answered);
        unit->SetReplySplit(c.splitAt, c.delayMs);
        EXPECT_EQ(port->ReadRegister(c.n), c.expected)
            << c.n << " " << c.answered.constData() << " split " << c.splitAt << "/" << c.delayMs;
    }
}

// The new unit's clock starts at 0, so the six sends land at 0, 20, … 100 ms; the second form
// retries just as often, giving 12 writes.
TEST_F(Protocol, SilentUnitGetsTheCommandSixTimes20MsApart) {
    unit->SetSilent(true);
    EXPECT_EQ(port->ReadRegister(42), Comrap::NoValue);
    const auto writes = unit->Writes();
    ASSERT_EQ(writes.size(), 6);
    for (int i = 0; i < writes.size(); ++i) {
        EXPECT_EQ(writes[i].bytes, QByteArray("R42\r\n"));
        EXPECT_EQ(writes[i].atMs, 20 * i);
    }
    EXPECT_EQ(port->ReadRegisterAlt(124), Comrap::NoValue);
    EXPECT_EQ(unit->Writes().size(), 12);
}

TEST_F(Protocol, AnsweringUnitIsAskedOnce) {
    EXPECT_EQ(port->ReadRegister(120), 1500);
    EXPECT_EQ(Sent(), QList<QByteArray>{"R120\r\n"});
}

TEST_F(Protocol, SecondFormUsesLowerCaseWithoutPadding) {
    unit->SetRegisterAlt(5, "9");
    // The second form sends a lower-case "r" and the bare number ("r5", not "r005"); register 122
    // answers 100 without being set.
    EXPECT_EQ(port->ReadRegisterAlt(122), 100);
    EXPECT_EQ(port->ReadRegisterAlt(5), 9);
    EXPECT_EQ(Sent(), (QList<QByteArray>{"r122\r\n", "r5\r\n"}));
}

TEST_F(Protocol, WriteRegisterSucceedsOnlyOnTheExactEcho) {
    EXPECT_TRUE(port->WriteRegister(120, "01500"));
    EXPECT_EQ(Sent(), QList<QByteArray>{"W120=01500\r\n"});
    EXPECT_EQ(port->ReadRegister(120), 1500);

    unit->SetWriteEcho("1500");
    EXPECT_FALSE(port->WriteRegister(120, "01500"));
    // One write comes from the successful call above and six from the call refused on the
    // shortened echo.
    EXPECT_EQ(Sent().count("W120=01500\r\n"), 1 + 6);

    unit->SetWriteEcho({});
    EXPECT_TRUE(port->WriteRegister(42, "2400"));
    EXPECT_EQ(Sent().last(), QByteArray("W42=2400\r\n"));
    unit->SetSilent(true);
    EXPECT_FALSE(port->WriteRegister(42, "2400"));
}

TEST_F(Protocol, WriteRegisterWantsTheWholeEchoLine) {
    struct Case {
        QByteArray value;
        QByteArray echoed;  // what the unit echoes after "M120="; empty: the value written
        qsizetype splitAt;  // the echo's first piece; the rest follows after delayMs
        int delayMs;        // negative: the rest never comes
        bool ok;
        int writes;
    };
    // The echo "M120=01500\r\n" is 12 bytes, so split at 8 or 10 it is completed in time and
    // accepted. An echo longer than the value is refused after one write, while an echo that never
    // gets its line end costs six writes.
    const Case cases[] = {
        {"01500", {}, 0, 0, true, 1},
        {"01500", {}, 8, 30, true, 1},  // "M120=015" now, "00\r\n" later
        {"01500", {}, 10, 50, true, 1},
        {"01500", "0150099", 12, 30, false, 1},
        {"01500", "0150099", 0, 0, false, 1},
        {"5", {}, 6, -1, false, 6},  // "M120=5" and never an end of line
        {"01500", {}, 10, -1, false, 6},
    };
    for (const Case& c : cases) {
        const auto before = unit->Writes().size();
        unit->SetWriteEcho(c.echoed);
        unit->SetReplySplit(c.splitAt, c.delayMs);
        EXPECT_EQ(port->WriteRegister(120, c.value), c.ok)
            << c.value.constData() << " echo " << c.echoed.constData() << " split " << c.splitAt;
        EXPECT_EQ(unit->Writes().size() - before, c.writes) << c.value.constData() << " " << c.splitAt;
    }
}

TEST_F(Protocol, WakeBreaksStopsAndReadsTheBattery) {
    unit->SetRegister(42, "2280");
    // Wake sends a break and "Q", then reads register 42, whose value BatteryLevel returns
    // afterwards.
    EXPECT_TRUE(port->Wake());
    EXPECT_EQ(port->BatteryLevel(), 2280);
    EXPECT_EQ(unit->Breaks(), 1);
    EXPECT_EQ(Sent(), (QList<QByteArray>{"Q\r\n", "R42\r\n"}));
}

TEST_F(Protocol, WakeFailsOnSilenceOrWithoutBattery) {
    unit->SetSilent(true);
    EXPECT_FALSE(port->Wake());
    // Five reads 10 ms apart, and no register read after them.
    EXPECT_EQ(Sent(), QList<QByteArray>{"Q\r\n"});
    EXPECT_EQ(unit->ClockMs(), 50);
    EXPECT_EQ(port->BatteryLevel(), 0);

    // Answers Stop but not register 42.
    unit->SetSilent(false);
    unit->SetRegister(42, "n/a");
    EXPECT_FALSE(port->Wake());
    EXPECT_EQ(port->BatteryLevel(), 0);
}

TEST_F(Protocol, StopStreamingSendsStopAndSwallowsTheReply) {
    // Three data lines are waiting; StopStreaming must leave none of them for a later read.
    unit->Queue(DataLines(3, 10));
    port->StopStreaming();
    EXPECT_EQ(Sent(), QList<QByteArray>{"Q\r\n"});
    EXPECT_TRUE(unit->Queued().isEmpty());
}

TEST_F(Protocol, StopStreamingGivesUpOnAnUnpluggedUnit) {
    unit->SetPresent(false);
    port->StopStreaming();  // returns: the test would hang otherwise
    // Each write attempt to the missing unit moves its clock on by 50 ms, for
    // StopStreamingMaxWrites attempts.
    EXPECT_EQ(unit->ClockMs(), 50 * Comrap::StopStreamingMaxWrites);
}

TEST(UnitProtocol, AnswersInTheUnitsGrammar) {
    struct Case {
        QByteArray received;
        QByteArray sent;
    };
    // Register 42 is answered with three digits ("M042"), a write is echoed with "M" and the
    // written text, and an unknown register or command gets no bytes at all.
    const Case cases[] = {
        {"R42\r\n", "M042=2350\r\n"},
        {"R120\r\n", "M120=01500\r\n"},
        {"r127\r\n", "m127=20\r\n"},
        {"W120=1500\r\n", "M120=1500\r\n"},
        {"Q\r\n", "Q\r\n"},
        {"R99\r\n", ""},  // no such register: no answer
        {"X\r\n", ""},
    };
    for (const Case& c : cases) {
        CUnitProtocol unit;
        QByteArray sent;
        for (const auto& a : unit.Receive(c.received)) {
            sent += a.bytes;
        }
        EXPECT_EQ(sent, c.sent) << c.received.constData();
    }
}

TEST(UnitProtocol, GoInEitherTerminatorOrderAndSplitOverReads) {
    CUnitProtocol unit;
    auto kinds = [](const QList<CUnitProtocol::Action>& actions) {
        QList<CUnitProtocol::Kind> k;
        for (const auto& a : actions) {
            k.append(a.kind);
        }
        return k;
    };
    using K = CUnitProtocol::Kind;
    // Either terminator order ends a command. A "Q" without its line end yields nothing until the
    // next Receive completes it, and a command following in that same chunk is handled too.
    EXPECT_EQ(kinds(unit.Receive("G\n\r")), QList<K>{K::Go});
    EXPECT_EQ(kinds(unit.Receive("Q")), QList<K>{});
    EXPECT_EQ(kinds(unit.Receive("\r\nG\r\n")), (QList<K>{K::Stop, K::Go}));
}

TEST(UnitProtocol, DataLinesHoldFiveCharacters) {
    // Five characters follow "D ": zero-padded, with a minus sign taking one place, and values
    // beyond the width are clamped to 99999 or -9999.
    EXPECT_EQ(CUnitProtocol::DataLine(123), QByteArray("D 00123\r\n"));
    EXPECT_EQ(CUnitProtocol::DataLine(-5), QByteArray("D -0005\r\n"));
    EXPECT_EQ(CUnitProtocol::DataLine(0), QByteArray("D 00000\r\n"));
    EXPECT_EQ(CUnitProtocol::DataLine(123456), QByteArray("D 99999\r\n"));
    EXPECT_EQ(CUnitProtocol::DataLine(-123456), QByteArray("D -9999\r\n"));
}

}  // namespace
