// Costs of the acquisition: the parser alone, and a 10-second recording over a pseudo-terminal
// from a unit running in a child process, with the CPU time of this (the program's) process and
// the delay from a data line becoming readable to its OnData call.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "BenchUnit.h"
#include "device/COMThread.h"
#include "device/CUnitProtocol.h"

#include <algorithm>
#include <vector>

namespace {

// Builds 500 data lines once, outside the timed loop, so each iteration times only a fresh
// COMThread parsing them; the values run from -100 up in steps of 7.
void BM_ParseDataLines(benchmark::State& state) {
    QByteArray lines;
    for (int i = 0; i < 500; ++i) {
        lines += CUnitProtocol::DataLine(i * 7 - 100);
    }
    for (auto _ : state) {
        COMThread thread;
        thread.SetMeasureSeconds(100);
        // As the worker gets them: one line per read.
        for (qsizetype at = 0; at < lines.size(); at += 9) {
            thread.Receive(lines.mid(at, 9));
        }
        benchmark::DoNotOptimize(thread.Samples().data());
    }
    // Each iteration counts all 500 lines, so the reported item rate is lines parsed per second.
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_ParseDataLines);

void BM_RecordTenSecondsOverPty(benchmark::State& state) {
    constexpr int Seconds = 10;
    // The extra 100 lines are slack over the expected count, and this is also the bound that
    // OnData checks before indexing readableAt.
    constexpr int MaxLines = Seconds * COMThread::SamplesPerSecond + 100;
    for (auto _ : state) {
        CBenchUnit unit(MaxLines);
        if (!unit.Started()) {
            state.SkipWithError("no pseudo-terminal");
            return;
        }
        const QString path = unit.Path();
        const qint64* readableAt = unit.ReadableAt();

        std::vector<double> delaysMs;
        delaysMs.reserve(MaxLines);
        QEventLoop loop;
        COMThread thread;
        thread.SetLeadInSeconds(0);
        thread.SetMeasureSeconds(Seconds);
        thread.SetOnData([&] {
            const int index = thread.SampleCount() - 1;
            // The index is that of the sample just appended; an entry of zero has no readable time
            // recorded, so it is skipped rather than counted as a huge delay.
            if (index >= 0 && index < MaxLines && readableAt[index] > 0) {
                delaysMs.push_back(double(NowNs() - readableAt[index]) / 1e6);
            }
        });
        thread.SetOnFinished([&] {
            thread.Suspend();
            thread.Stop();
            loop.quit();
        });
        // Ends the loop after 20 seconds even if OnFinished never fires, so the benchmark cannot
        // hang.
        QTimer::singleShot((Seconds + 10) * 1000, &loop, &QEventLoop::quit);
        thread.OpenPort(path);
        thread.Resume();

        const double cpuBefore = CpuSeconds();
        const qint64 wallBefore = NowNs();
        thread.Start();
        loop.exec();
        const double cpu = CpuSeconds() - cpuBefore;
        const double wall = double(NowNs() - wallBefore) / 1e9;
        const auto samples = thread.Samples().size();

        // Callbacks are cleared before teardown so none can touch delaysMs or loop while the
        // thread is stopped.
        thread.SetOnData({});
        thread.SetOnFinished({});
        thread.Terminate();
        thread.wait();
        thread.OpenPort(QString());
        unit.Stop();

        std::sort(delaysMs.begin(), delaysMs.end());
        const auto percentile = [&](double p) {
            return delaysMs.empty() ? -1.0
                                    : delaysMs[std::min(delaysMs.size() - 1, size_t(p * delaysMs.size()))];
        };
        state.counters["samples"] = double(samples);
        // Dividing by wall time gives a share of one core, so 0.5 s CPU over 10 s reads as 5 %.
        state.counters["cpu_share_of_core_pct"] = 100.0 * cpu / wall;
        state.counters["delay_median_ms"] = percentile(0.5);
        state.counters["delay_p99_ms"] = percentile(0.99);
    }
}
BENCHMARK(BM_RecordTenSecondsOverPty)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Created first because QEventLoop and QTimer in the benchmarks need a running application
    // object.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
