#include <gtest/gtest.h>

#include "DeviceTestSupport.h"
#include "device/COMThread.h"

namespace {

// The parser fed directly on the test's thread; callbacks then run in place.
class Parser : public ::testing::Test {
protected:
    void SetUp() override {
        thread.SetLeadInSeconds(0);
        thread.SetMeasureSeconds(100);
        thread.SetOnFinished([this] { ++finished; });
    }
    COMThread thread;
    int finished = 0;
};

TEST_F(Parser, LeadInFiveMeasureFiveStoresLines250To499) {
    thread.SetLeadInSeconds(5);
    thread.SetMeasureSeconds(5);
    for (int line = 1; line <= 499; ++line) {
        thread.Receive(CUnitProtocol::DataLine(line));
    }
    EXPECT_EQ(thread.SampleCount(), 499);
    ASSERT_EQ(thread.Samples().size(), 250);
    EXPECT_DOUBLE_EQ(thread.Samples().first(), 25.0);
    EXPECT_DOUBLE_EQ(thread.Samples().last(), 49.9);
    EXPECT_EQ(finished, 1);
}

TEST_F(Parser, ValueFieldsInTenthsOfAKilogram) {
    struct Case {
        QByteArray line;
        bool counted;
        double kg;
    };
    const Case cases[] = {
        {"D 00123\r\n", true, 12.3},
        {"D -0005\r\n", true, -0.5},
        {"D    42\r\n", true, 4.2},
        {"D:+0010\r\n", true, 1.0},
        {"D 99999\r\n", true, 9999.9},
        {"D 00000\r\n", true, 0.0},
        {"D 0a123\r\n", false, 0},
        {"D ABCDE\r\n", false, 0},
        {"D 12 34\r\n", false, 0},
        {"D 123  \r\n", false, 0},
        {"D     \r\n\r", false, 0},
        // The five characters must be followed by the line's "\r\n" and nothing else.
        {"D 00001xx", false, 0},
        {"D 00001\r\r", false, 0},
        {"D 00001\n\r", false, 0},
        {"D 000012\r\n", false, 0},
    };
    for (const Case& c : cases) {
        COMThread t;
        t.Receive(c.line);
        EXPECT_EQ(t.SampleCount(), c.counted ? 1 : 0) << c.line.constData();
        ASSERT_EQ(t.Samples().size(), c.counted ? 1 : 0) << c.line.constData();
        if (c.counted) {
            EXPECT_DOUBLE_EQ(t.Samples()[0], c.kg) << c.line.constData();
        }
        EXPECT_TRUE(t.Buffer().isEmpty()) << c.line.constData();
    }
}

TEST_F(Parser, TwoLinesInOneBufferAreBothParsed) {
    EXPECT_FALSE(thread.Receive("D 001"));
    EXPECT_TRUE(thread.Receive("00\r\nD 00200\r\nD 0"));
    EXPECT_EQ(thread.Samples(), (QVector<double>{10.0, 20.0}));
    // The third line has only begun: it waits for the rest rather than being read as "0".
    EXPECT_EQ(thread.Buffer(), QByteArray("D 0"));
    thread.Receive("0300\r\n");
    EXPECT_EQ(thread.Samples(), (QVector<double>{10.0, 20.0, 30.0}));
}

// What the parser makes of a stream must not depend on where the reads split it.
TEST(ParserSplits, EverySplitPointGivesTheSameSamples) {
    struct Case {
        QByteArray stream;
        QList<int> tenths;  // the lines that count
    };
    const Case cases[] = {
        {"D 00001\rD 00002\r\n", {2}},
        {"D 00001xxD 00002\r\n", {2}},
        {"D 00001\n\rD 00002\r\n", {2}},
        {"DD 00007\r\n", {7}},
        {"D 00123\r\nD 0D 00004\r\nD -0005\r\n", {123, 4, -5}},
        {"xy\r\nD 00010\r\n\r\nD 1D 00020\r\nD ABCDE\r\nD 00030\r\nD 0004", {10, 20, 30}},
    };
    const auto feed = [](const QList<QByteArray>& pieces) {
        auto thread = std::make_unique<COMThread>();
        thread->SetMeasureSeconds(100);
        for (const QByteArray& piece : pieces) {
            thread->Receive(piece);
        }
        return thread;
    };
    for (const Case& c : cases) {
        QVector<double> samples;
        for (const int t : c.tenths) {
            samples.append(t * 0.1);
        }
        QList<QList<QByteArray>> splits;
        for (qsizetype at = 0; at <= c.stream.size(); ++at) {
            splits.append({c.stream.left(at), c.stream.mid(at)});
        }
        QList<QByteArray> bytes;
        for (const char b : c.stream) {
            bytes.append(QByteArray(1, b));
        }
        splits.append(bytes);
        for (const QList<QByteArray>& pieces : splits) {
            const auto thread = feed(pieces);
            const QByteArray where = pieces.size() == 2 ? QByteArray::number(pieces[0].size()) : "every byte";
            EXPECT_EQ(thread->Samples(), samples)
                << c.stream.constData() << " split at " << where.constData();
            EXPECT_EQ(thread->SampleCount(), samples.size())
                << c.stream.constData() << " " << where.constData();
        }
    }
}

TEST_F(Parser, LineSplitOverManyReadsIsAssembled) {
    const QByteArray line = "D 00456\r\n";
    for (const char c : line) {
        thread.Receive(QByteArray(1, c));
    }
    EXPECT_EQ(thread.Samples(), QVector<double>{45.6});
    EXPECT_TRUE(thread.Buffer().isEmpty());
}

TEST_F(Parser, NoiseBeforeALineIsDropped) {
    thread.Receive("#~!\r\nxy");
    EXPECT_TRUE(thread.Buffer().isEmpty());
    thread.Receive("zzD 00010\r\n");
    EXPECT_EQ(thread.Samples(), QVector<double>{1.0});
    EXPECT_EQ(thread.SampleCount(), 1);
}

TEST_F(Parser, StartBeginsWithAnEmptyBuffer) {
    thread.Receive("D 00001\r\nD 00123");
    // No port: the write fails, but the run's state is reset all the same.
    EXPECT_FALSE(thread.Start());
    EXPECT_TRUE(thread.Buffer().isEmpty());
    EXPECT_EQ(thread.SampleCount(), 0);
    // The new run's first bytes do not complete the old run's half line.
    thread.Receive("\r\nD 00002\r\n");
    EXPECT_EQ(thread.Samples(), QVector<double>{2 * 0.1});
    EXPECT_EQ(thread.SampleCount(), 1);
}

TEST_F(Parser, MaxSampleStartsAtZero) {
    struct Case {
        QList<int> tenths;
        double max;
    };
    const Case cases[] = {
        {{}, 0.0},
        {{-5, -120, -1}, 0.0},
        {{-5, 37, 412, 411}, 41.2},
        {{0, 0}, 0.0},
    };
    for (const Case& c : cases) {
        COMThread t;
        t.SetMeasureSeconds(10);
        for (const int v : c.tenths) {
            t.Receive(CUnitProtocol::DataLine(v));
        }
        EXPECT_DOUBLE_EQ(t.MaxSample(), c.max);
    }
}

// The worker against a simulated unit: hand-overs reach the owner's thread, suspension in
// OnFinished, a second run after Start, and destruction at any moment.
class AcquisitionThread : public SimulatedPortsTest {
protected:
    void SetUp() override {
        SimulatedPortsTest::SetUp();
        unit = ports.Add("/dev/ttyUSB0");
        thread = std::make_unique<COMThread>();
        thread->SetLeadInSeconds(5);
        thread->SetMeasureSeconds(5);
        thread->SetOnData([this] {
            EXPECT_EQ(QThread::currentThread(), qApp->thread());
            ++dataCalls;
        });
        thread->SetOnFinished([this] {
            EXPECT_EQ(QThread::currentThread(), qApp->thread());
            ++finishedCalls;
            // What a measuring window does: park the worker, stop the unit, read the samples.
            thread->Suspend();
            thread->Stop();
            samples = thread->Samples();
            count = thread->SampleCount();
            maximum = thread->MaxSample();
        });
        thread->OpenPort("/dev/ttyUSB0");
    }

    std::shared_ptr<CSimulatedUnit> unit;
    std::unique_ptr<COMThread> thread;
    int dataCalls = 0;
    int finishedCalls = 0;
    QVector<double> samples;
    int count = 0;
    double maximum = 0;
};

TEST_F(AcquisitionThread, RecordsARunAndAnotherAfterIt) {
    QByteArray stream = DataLines(300, 10) + CUnitProtocol::DataLine(555) + DataLines(198, -3);
    unit->SetStream(stream + DataLines(50, 1));  // more than the run needs
    for (int run = 1; run <= 2; ++run) {
        thread->Resume();
        ASSERT_TRUE(thread->Start());
        ASSERT_TRUE(WaitUntil([&] { return finishedCalls == run; })) << "run " << run;
        EXPECT_EQ(count, 499);
        EXPECT_EQ(samples.size(), 250);
        EXPECT_DOUBLE_EQ(maximum, 55.5);
        EXPECT_GE(dataCalls, 1);
        EXPECT_TRUE(thread->IsSuspended());
    }
    // Go twice, Stop after each run.
    QList<QByteArray> sent;
    for (const auto& w : unit->Writes()) {
        sent.append(w.bytes);
    }
    EXPECT_EQ(sent, (QList<QByteArray>{"G\r\n", "Q\r\n", "G\r\n", "Q\r\n"}));
    // Nothing more runs while suspended.
    const int calls = dataCalls + finishedCalls;
    WaitUntil([] { return false; }, 200);
    EXPECT_EQ(dataCalls + finishedCalls, calls);
}

// The window resumes the parked worker and then calls Start. The worker wakes first, still inside
// the last run's completion, and a line that came late from the unit may be waiting: neither may
// reach the owner as data of the new run, or a measuring window would end its countdown at once.
TEST_F(AcquisitionThread, AFollowingRunHandsOverNothingOfThePreviousRun) {
    int emptyHandOvers = 0;
    int leadInHandOvers = 0;
    thread->SetOnData([&] {
        ++dataCalls;
        emptyHandOvers += thread->Samples().isEmpty() ? 1 : 0;
        leadInHandOvers += thread->SampleCount() < 250 ? 1 : 0;
    });
    unit->SetStream(DataLines(520, 10));
    thread->Resume();
    ASSERT_TRUE(thread->Start());
    ASSERT_TRUE(WaitUntil([&] { return finishedCalls == 1; }));
    for (int run = 2; run <= 3; ++run) {
        const int callsBefore = dataCalls;
        thread->Resume();
        unit->Queue(CUnitProtocol::DataLine(70));  // a line the unit sent after the last Stop
        // The owner is busy a moment between the two calls; the worker runs meanwhile.
        QThread::msleep(100);
        ASSERT_TRUE(thread->Start());
        ASSERT_TRUE(WaitUntil([&] { return finishedCalls == run; })) << "run " << run;
        EXPECT_GT(dataCalls, callsBefore) << "run " << run;
        EXPECT_EQ(count, 499) << "run " << run;
        EXPECT_DOUBLE_EQ(maximum, 1.0) << "run " << run;
    }
    EXPECT_EQ(emptyHandOvers, 0);
    EXPECT_EQ(leadInHandOvers, 0);
}

TEST_F(AcquisitionThread, StartFailsWithoutAUnitAndNothingIsCalled) {
    thread->OpenPort("/dev/ttyUSB7");
    thread->Resume();
    EXPECT_FALSE(thread->Start());
    WaitUntil([] { return false; }, 200);
    EXPECT_EQ(dataCalls + finishedCalls, 0);
}

TEST_F(AcquisitionThread, DestroyedWhileAHandOverWaitsForTheOwner) {
    unit->SetStream(DataLines(499, 10));
    thread->SetLeadInSeconds(0);
    thread->Resume();
    ASSERT_TRUE(thread->Start());
    // The owner is busy (no event loop): the worker soon waits in its first hand-over.
    QThread::msleep(200);
    thread->SetOnData({});
    thread->SetOnFinished({});
    thread.reset();  // must not wait for the owner's own thread
    WaitUntil([] { return false; }, 100);
    EXPECT_EQ(dataCalls + finishedCalls, 0);
    EXPECT_FALSE(unit->IsOpen());
}

TEST_F(AcquisitionThread, OwnerMayDestroyTheThreadInsideACallback) {
    for (const bool inOnData : {false, true}) {
        SCOPED_TRACE(inOnData ? "OnData" : "OnFinished");
        auto unit = ports.Add("/dev/ttyUSB1");
        unit->SetStream(DataLines(600, 10));
        thread = std::make_unique<COMThread>();
        thread->SetLeadInSeconds(5);
        thread->SetMeasureSeconds(5);
        int calls = 0;
        const auto destroy = [&] {
            ++calls;
            thread.reset();  // what a window does that closes on completion
        };
        thread->SetOnData(inOnData ? COMThread::Callback(destroy) : COMThread::Callback());
        thread->SetOnFinished(destroy);
        thread->OpenPort("/dev/ttyUSB1");
        thread->Resume();
        ASSERT_TRUE(thread->Start());
        ASSERT_TRUE(WaitUntil([&] { return thread == nullptr; }));
        // Nothing posted before the destruction runs after it.
        WaitUntil([] { return false; }, 100);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(unit->IsOpen());
    }
}

TEST_F(AcquisitionThread, SuspendFromOutsideACallbackParksTheWorker) {
    unit->SetStream({});
    thread->Resume();
    ASSERT_TRUE(thread->Start());
    thread->Suspend();
    // Parked: lines that arrive now stay queued.
    unit->Queue(DataLines(5, 10));
    WaitUntil([] { return false; }, 100);
    EXPECT_EQ(unit->Queued().size(), 5 * 9);
    thread->Resume();
    EXPECT_TRUE(WaitUntil([&] { return thread->IsSuspended() || unit->Queued().isEmpty(); }));
}

}  // namespace
