/*
 * Tests the serial link under Comrap's commands: reading one line at a time, purging input before
 * a write, one owner per port, and quiet failure when no unit is there. Two pure helpers are
 * checked as well: the order of candidate port names and the manual-search command-line switch.
 */
#include <gtest/gtest.h>

#include "DeviceTestSupport.h"
#include "device/CDeviceSearchSwitch.h"
#include "device/CSerialPortCandidates.h"
#include "device/Comrap.h"

namespace {

using SerialLink = SimulatedPortsTest;

TEST_F(SerialLink, ReadLineReturnsOneQueuedLinePerCall) {
    auto unit = ports.Add("/dev/ttyUSB0");
    Comrap port("/dev/ttyUSB0", 9600, 8, 0);
    ASSERT_TRUE(port.IsOpen());
    unit->Queue("M042=2350\r\nM120=01500\r\n");
    // Each call returns one line with its "\r\n", and an empty array once nothing is queued.
    EXPECT_EQ(port.ReadLine(), QByteArray("M042=2350\r\n"));
    EXPECT_EQ(port.ReadLine(), QByteArray("M120=01500\r\n"));
    EXPECT_EQ(port.ReadLine(), QByteArray());
}

TEST_F(SerialLink, ReadLineReturnsPartialLineThenTheRest) {
    auto unit = ports.Add("/dev/ttyUSB0");
    Comrap port("/dev/ttyUSB0", 9600, 8, 0);
    unit->Queue("D 0");
    // Without a line end, the bytes queued so far come back as they are; the next call returns the
    // rest up to "\r\n" and leaves the following "D" queued.
    EXPECT_EQ(port.ReadLine(), QByteArray("D 0"));
    EXPECT_EQ(port.ReadLine(), QByteArray());
    unit->Queue("0123\r\nD");
    EXPECT_EQ(port.ReadLine(), QByteArray("0123\r\n"));
    EXPECT_EQ(unit->Queued(), QByteArray("D"));
}

TEST_F(SerialLink, WriteDiscardsQueuedInputFirst) {
    auto unit = ports.Add("/dev/ttyUSB0");
    Comrap port("/dev/ttyUSB0", 9600, 8, 0);
    unit->Queue("D  0012\r\nstale reply\r\n");
    // Writing purges the queued data line and the stale reply, so the only input left is the
    // answer to R42.
    ASSERT_TRUE(port.WriteText("R42\r\n"));
    // Only the answer to this command is left to read.
    EXPECT_EQ(port.ReadLine(), QByteArray("M042=2350\r\n"));
    EXPECT_EQ(port.ReadLine(), QByteArray());
    ASSERT_EQ(unit->Writes().size(), 1);
    EXPECT_EQ(unit->Writes()[0].bytes, QByteArray("R42\r\n"));
}

TEST_F(SerialLink, UnpluggedUnitFailsQuietly) {
    auto unit = ports.Add("/dev/ttyUSB0");
    Comrap port("/dev/ttyUSB0", 9600, 8, 0);
    unit->Queue("M042=2350\r\n");
    unit->SetPresent(false);
    // Once the unit is gone, even the reply already queued is not read.
    EXPECT_EQ(port.ReadLine(), QByteArray());
    EXPECT_FALSE(port.WriteText("Q\r\n"));
    EXPECT_FALSE(port.Wake());
    EXPECT_EQ(port.ReadRegister(42), Comrap::NoValue);
}

TEST_F(SerialLink, PortIsExclusiveAndClosedWithItsOwner) {
    auto unit = ports.Add("/dev/ttyUSB0");
    {
        Comrap first("/dev/ttyUSB0", 9600, 8, 0);
        ASSERT_TRUE(first.IsOpen());
        EXPECT_TRUE(unit->IsOpen());
        // Opening a name that is already held fails, and the port is closed when its owner is
        // destroyed.
        Comrap second("/dev/ttyUSB0", 9600, 8, 0);
        EXPECT_FALSE(second.IsOpen());
    }
    EXPECT_FALSE(unit->IsOpen());
    Comrap again("/dev/ttyUSB0", 9600, 8, 0);
    EXPECT_TRUE(again.IsOpen());
}

// A port that is not there opens nothing, on the machine's ports as on the simulated ones, and
// every later call fails at once without touching anything.
void ExpectEveryCallFails(const QString& name) {
    SCOPED_TRACE(name.toStdString());
    Comrap port(name, 9600, 8, 0);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.WriteText("Q\r\n"));
    EXPECT_EQ(port.ReadLine(), QByteArray());
    EXPECT_FALSE(port.PurgeInput());
    EXPECT_FALSE(port.Wake());
    EXPECT_EQ(port.BatteryLevel(), 0);
    // StopStreaming returns nothing; it only has to come back without blocking.
    port.StopStreaming();
    EXPECT_EQ(port.ReadRegister(42), Comrap::NoValue);
    EXPECT_EQ(port.ReadRegisterAlt(122), Comrap::NoValue);
    EXPECT_FALSE(port.WriteRegister(120, "01500"));
}

TEST(SerialLinkMissingPort, MachinePortsFailQuietly) {
    // These run without simulated ports installed: an empty name, a path that does not exist, a
    // Windows-style name, and /dev/null, which exists but is no serial port.
    for (const QString& name : {QString(), QStringLiteral("/dev/myodex-no-such-port"),
                                QStringLiteral("COM12"), QStringLiteral("/dev/null")}) {
        ExpectEveryCallFails(name);
    }
}

TEST_F(SerialLink, SimulatedPortsFailQuietly) {
    auto unit = ports.Add("/dev/ttyUSB0");
    for (const QString& name : {QString(), QStringLiteral("/dev/ttyUSB1")}) {
        ExpectEveryCallFails(name);
    }
    // Failing on the missing names must not have sent anything to the unit that is present.
    EXPECT_TRUE(unit->Writes().isEmpty());
}

TEST(SerialPortCandidates, EnvironmentFirstThenUsbAcmAndTheRestInNumericOrder) {
    struct Case {
        QString environment;
        QStringList ttys;
        QStringList expected;
    };
    // Entries from the environment come first, split at ':' or ',' with spaces trimmed and empty
    // or repeated entries dropped. The ttys follow with "/dev/" added, skipping any already
    // listed: USB first, then ACM, then the rest, with numbers compared as numbers (S2 before
    // S10).
    const Case cases[] = {
        {"", {}, {}},
        {"",
         {"ttyS10", "ttyS2", "ttyACM0", "ttyUSB10", "ttyUSB1", "ttyAMA0"},
         {"/dev/ttyUSB1", "/dev/ttyUSB10", "/dev/ttyACM0", "/dev/ttyAMA0", "/dev/ttyS2", "/dev/ttyS10"}},
        {"/dev/pts/4:/dev/ttyUSB1", {"ttyUSB0", "ttyUSB1"}, {"/dev/pts/4", "/dev/ttyUSB1", "/dev/ttyUSB0"}},
        {" /dev/pts/7 , /dev/pts/3,,/dev/pts/7", {"ttyS0"}, {"/dev/pts/7", "/dev/pts/3", "/dev/ttyS0"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CSerialPortCandidates::Order(c.environment, c.ttys), c.expected)
            << c.environment.toStdString();
    }
}

TEST(DeviceSearchSwitch, OnlyTheExactSwitchAfterTheProgramName) {
    struct Case {
        QStringList arguments;
        bool manual;
    };
    // Both "-msearch" and "msearch" count anywhere after the program name; the program name itself
    // is never read as the switch, and "--msearch" or "-msearchx" do not count.
    const Case cases[] = {
        {{"myodex"}, false},   {{"myodex", "-msearch"}, true},   {{"myodex", "other", "msearch"}, true},
        {{"-msearch"}, false}, {{"myodex", "--msearch"}, false}, {{"myodex", "-msearchx"}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CDeviceSearchSwitch::ManualSearch(c.arguments), c.manual)
            << c.arguments.join(' ').toStdString();
    }
}

}  // namespace
