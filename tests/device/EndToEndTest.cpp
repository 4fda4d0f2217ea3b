// The device layer against the simulator program on a real pseudo-terminal: the search finds it
// through MYODEX_SERIAL_PORTS, a test-length run records, the probe program works, and a unit that
// vanishes mid-stream does not hang anything.

#include <gtest/gtest.h>

#include <QProcess>

#include "DeviceTestSupport.h"
#include "device/COMThread.h"
#include "device/ComSearchThread.h"
#include "device/Comrap.h"

namespace {

// exitCode stays -1 when the probe did not end normally within the time limit, so a hang or crash
// fails any exit-code expectation; lines holds standard output split at newlines with empty lines
// dropped.
struct ProbeResult {
    int exitCode = -1;
    QStringList lines;
};

ProbeResult RunProbe(const QStringList& arguments, const QString& serialPorts = {}) {
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Always inserted, even when empty, so the child never inherits a value that the test process
    // has set through EnvironmentVariable.
    environment.insert(QStringLiteral("MYODEX_SERIAL_PORTS"), serialPorts);
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(MYODEX_UNIT_PROBE), arguments);
    ProbeResult result;
    // A probe still running after 90 s, or one that crashed, is killed and reaped here so it
    // cannot outlive the test, and the result keeps exitCode -1.
    if (!probe.waitForFinished(90000) || probe.exitStatus() != QProcess::NormalExit) {
        probe.kill();
        probe.waitForFinished();
        return result;
    }
    result.exitCode = probe.exitCode();
    result.lines = QString::fromLocal8Bit(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    return result;
}

class EnvironmentVariable {
public:
    // Sets the variable for the object's lifetime and puts the earlier value back in the
    // destructor; the name is kept only as a pointer, so it must outlive the object, as a string
    // literal does.
    EnvironmentVariable(const char* name, const QByteArray& value) : m_name(name), m_old(qgetenv(name)) {
        qputenv(name, value);
    }
    ~EnvironmentVariable() { qputenv(m_name, m_old); }

private:
    const char* m_name;
    QByteArray m_old;
};

TEST(EndToEnd, SearchFindsTheSimulatorAndATestRunRecordsItsPeak) {
    SimulatorProcess simulator(MYODEX_UNIT_SIM, {"--peak", "42.7", "--noise", "0.4", "--onset", "6"});
    ASSERT_TRUE(simulator.Path().startsWith("/dev/")) << simulator.Path().toStdString();
    const EnvironmentVariable ports("MYODEX_SERIAL_PORTS", simulator.Path().toLocal8Bit());

    QString found;
    {
        ComSearchThread search;
        ASSERT_TRUE(WaitUntil([&] { return search.CompletedScans() >= 1; }, 60000));
        ASSERT_FALSE(search.CopyPorts().isEmpty());
        found = search.CopyPorts().first();
    }
    EXPECT_EQ(found, simulator.Path());

    COMThread thread;
    thread.SetLeadInSeconds(5);
    // The 250 expected samples are 5 measured seconds at 50 lines a second, the same rate the
    // probe test shows with 150 lines for 3 s.
    thread.SetMeasureSeconds(5);
    QVector<double> samples;
    double maximum = 0;
    int finished = 0;
    thread.SetOnFinished([&] {
        ++finished;
        thread.Suspend();
        thread.Stop();
        samples = thread.Samples();
        maximum = thread.MaxSample();
    });
    thread.OpenPort(found);
    thread.Resume();
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(WaitUntil([&] { return finished == 1; }, 60000));
    EXPECT_EQ(samples.size(), 250);
    EXPECT_NEAR(maximum, 42.7, 0.1);

    // Registers on the same port, as the identification reads them between runs.
    EXPECT_EQ(thread.Port()->ReadRegister(120), 1500);
    EXPECT_EQ(thread.Port()->ReadRegisterAlt(127), 20);
    EXPECT_TRUE(thread.Port()->WriteRegister(120, "01480"));
    EXPECT_EQ(thread.Port()->ReadRegister(120), 1480);

    // The port is free again once the thread is gone.
    thread.SetOnFinished({});
    thread.Terminate();
    thread.wait();
    thread.OpenPort(QString());
    Comrap again(found, 9600, 8, 0);
    EXPECT_TRUE(again.IsOpen());
}

TEST(EndToEnd, ProbeSearchesAndRecords) {
    SimulatorProcess simulator(MYODEX_UNIT_SIM, {"--garbage"});
    ASSERT_FALSE(simulator.Path().isEmpty());

    const ProbeResult search = RunProbe({}, simulator.Path());
    EXPECT_EQ(search.exitCode, 0);
    EXPECT_EQ(search.lines, (QStringList{"port " + simulator.Path(), "battery 2350", "scaling 1500"}));

    const ProbeResult recording = RunProbe({simulator.Path(), "3"});
    EXPECT_EQ(recording.exitCode, 0);
    // 150 values for 3 s, then "count 150" and one further line that is not checked.
    ASSERT_EQ(recording.lines.size(), 150 + 2);
    EXPECT_EQ(recording.lines[150], "count 150");
    for (int i = 0; i < 150; ++i) {
        bool ok = false;
        EXPECT_LT(std::abs(recording.lines[i].toDouble(&ok)), 1.0) << recording.lines[i].toStdString();
        EXPECT_TRUE(ok);
    }
}

TEST(EndToEnd, SilentOrVanishingUnitsEndWithAFailureNotAHang) {
    {
        SimulatorProcess silent(MYODEX_UNIT_SIM, {"--silent"});
        const ProbeResult result = RunProbe({}, silent.Path());
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(RunProbe({silent.Path()}).exitCode, 1);
    }
    {
        // The simulator stops after 60 lines, so a 5-second recording ends with exit code 1 while
        // still reporting the 60 lines it got.
        SimulatorProcess vanishing(MYODEX_UNIT_SIM, {"--exit-after", "60"});
        const ProbeResult result = RunProbe({vanishing.Path(), "5"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.lines.contains("count 60"));
    }
}

}  // namespace
