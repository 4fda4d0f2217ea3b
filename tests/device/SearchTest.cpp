/*
 * Tests the two background port searches over simulated ports: ComSearchThread keeps only ports
 * whose unit answers, while SimpleComSearchThread lists the ports present without sending
 * anything. Both keep rescanning, so the tests change the ports, wait for the scan count to
 * advance, and only then read CopyPorts.
 */
#include <gtest/gtest.h>

#include "DeviceTestSupport.h"
#include "device/ComSearchThread.h"
#include "device/Comrap.h"
#include "device/SimpleComSearchThread.h"

namespace {

using DeviceSearch = SimulatedPortsTest;

// Waits until the thread has completed `more` scans after the present one, so that the result
// reflects what was changed before the call.
template <typename Thread>
bool WaitForFreshScans(const Thread& thread, int more = 2) {
    // The scan running at the time of the call may have begun before the change, so the default of
    // two guarantees at least one whole scan afterwards.
    const int target = thread.CompletedScans() + more;
    return WaitUntil([&] { return thread.CompletedScans() >= target; });
}

TEST_F(DeviceSearch, FindsEveryUnitInCandidateOrderAndForgetsOnesUnplugged) {
    // ttyS1 has no unit and ttyS5 stays silent, so only the answering units are listed, in
    // candidate order rather than the order they were added.
    ports.SetCandidates({"/dev/ttyS1", "/dev/ttyS3", "/dev/ttyS5", "/dev/ttyS7"});
    auto third = ports.Add("/dev/ttyS3");
    auto seventh = ports.Add("/dev/ttyS7");
    auto quiet = ports.Add("/dev/ttyS5");
    quiet->SetSilent(true);

    ComSearchThread search;
    ASSERT_TRUE(WaitForFreshScans(search, 1));
    EXPECT_EQ(search.CopyPorts(), (QStringList{"/dev/ttyS3", "/dev/ttyS7"}));
    // Every port is closed again after its own test.
    EXPECT_TRUE(WaitUntil([&] { return !third->IsOpen() && !seventh->IsOpen(); }));

    ports.Remove("/dev/ttyS7");
    ASSERT_TRUE(WaitForFreshScans(search));
    EXPECT_EQ(search.CopyPorts(), QStringList{"/dev/ttyS3"});

    // A port busy with another user counts as one without a unit.
    {
        // While this Comrap holds ttyS3 the search cannot open it, and the port drops out of the
        // list until the holder's scope ends.
        Comrap busy("/dev/ttyS3", 9600, 8, 0);
        ASSERT_TRUE(WaitForFreshScans(search));
        EXPECT_TRUE(search.CopyPorts().isEmpty());
    }
    ASSERT_TRUE(WaitForFreshScans(search));
    EXPECT_EQ(search.CopyPorts(), QStringList{"/dev/ttyS3"});
}

TEST_F(DeviceSearch, AutomaticSearchTriesAtMost32PortsTheManualListAll) {
    QStringList names;
    for (int n = 1; n <= 33; ++n) {
        names.append(QStringLiteral("/dev/ttyS%1").arg(n));
    }
    ports.SetCandidates(names);
    ports.Add("/dev/ttyS33");

    ComSearchThread search;
    SimpleComSearchThread manual;
    ASSERT_TRUE(WaitForFreshScans(search, 1));
    ASSERT_TRUE(WaitForFreshScans(manual, 1));
    EXPECT_TRUE(search.CopyPorts().isEmpty());
    EXPECT_EQ(manual.CopyPorts(), QStringList{"/dev/ttyS33"});
}

TEST_F(DeviceSearch, ManualListKeepsPortsInTheOrderFirstSeen) {
    ports.SetCandidates({"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB2"});
    ports.Add("/dev/ttyUSB1");
    auto silent = ports.Add("/dev/ttyUSB2");
    silent->SetSilent(true);  // the manual list does not talk to the unit

    SimpleComSearchThread manual;
    ASSERT_TRUE(WaitForFreshScans(manual, 1));
    EXPECT_EQ(manual.CopyPorts(), (QStringList{"/dev/ttyUSB1", "/dev/ttyUSB2"}));
    EXPECT_TRUE(silent->Writes().isEmpty());

    ports.Remove("/dev/ttyUSB1");
    ports.Add("/dev/ttyUSB0");
    ASSERT_TRUE(WaitForFreshScans(manual));
    // ttyUSB1 stays listed after its removal and ttyUSB0 goes to the end, unlike the automatic
    // search, which drops an unplugged unit.
    EXPECT_EQ(manual.CopyPorts(), (QStringList{"/dev/ttyUSB1", "/dev/ttyUSB2", "/dev/ttyUSB0"}));
}

TEST_F(DeviceSearch, TerminationEndsAScanInProgress) {
    QStringList names;
    for (int n = 0; n < 32; ++n) {
        names.append(QStringLiteral("/dev/ttyS%1").arg(n));
        ports.Add(names.last())->SetSilent(true);
    }
    ports.SetCandidates(names);
    // Thirty-two silent units make a full scan long, so wait returning within 20 s shows that
    // Terminate cuts a running scan short.
    auto search = std::make_unique<ComSearchThread>();
    search->Terminate();
    EXPECT_TRUE(search->wait(20000));
    search.reset();
}

}  // namespace
