// Costs of the acquisition: the parser alone, and a 10-second recording over a pseudo-terminal
// from a unit running in a child process, with the CPU time of this (the program's) process and
// the delay from a data line becoming readable to its OnData call.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "device/COMThread.h"
#include "device/CUnitProtocol.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <vector>

namespace {

qint64 NowNs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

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
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_ParseDataLines);

// The unit in a child process: answers commands and streams one data line every 20 ms after Go,
// noting in shared memory when each line became readable.
[[noreturn]] void RunUnit(int master, qint64* readableAt, int maxLines) {
    CUnitProtocol unit;
    bool streaming = false;
    int line = 0;
    qint64 next = 0;
    for (;;) {
        const int timeout = streaming ? int(std::max<qint64>(0, (next - NowNs()) / 1000000)) : 100;
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, timeout) > 0 && (p.revents & POLLIN)) {
            char bytes[256];
            const ssize_t n = ::read(master, bytes, sizeof bytes);
            if (n <= 0) {
                ::_exit(0);
            }
            for (const auto& action : unit.Receive(QByteArray(bytes, int(n)))) {
                if (action.kind == CUnitProtocol::Kind::Go) {
                    streaming = true;
                    next = NowNs() + 20000000;
                } else {
                    streaming = streaming && action.kind != CUnitProtocol::Kind::Stop;
                    [[maybe_unused]] const ssize_t w =
                        ::write(master, action.bytes.constData(), size_t(action.bytes.size()));
                }
            }
        } else if (p.revents & POLLHUP) {
            ::_exit(0);
        }
        while (streaming && NowNs() >= next && line < maxLines) {
            const QByteArray bytes = CUnitProtocol::DataLine(100 + line % 50);
            [[maybe_unused]] const ssize_t w = ::write(master, bytes.constData(), size_t(bytes.size()));
            readableAt[line++] = NowNs();
            next += 20000000;
        }
    }
}

void BM_RecordTenSecondsOverPty(benchmark::State& state) {
    constexpr int Seconds = 10;
    constexpr int MaxLines = Seconds * COMThread::SamplesPerSecond + 100;
    for (auto _ : state) {
        auto* readableAt = static_cast<qint64*>(::mmap(
            nullptr, sizeof(qint64) * MaxLines, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (readableAt == MAP_FAILED || master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
            state.SkipWithError("no pseudo-terminal");
            return;
        }
        const QString path = QString::fromLocal8Bit(::ptsname(master));
        // Raw before anything flows, so the terminal does not echo the unit's lines back to it.
        const int hold = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios tio{};
        ::tcgetattr(hold, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(hold, TCSANOW, &tio);

        const pid_t child = ::fork();
        if (child == 0) {
            RunUnit(master, readableAt, MaxLines);
        }

        std::vector<double> delaysMs;
        delaysMs.reserve(MaxLines);
        QEventLoop loop;
        COMThread thread;
        thread.SetLeadInSeconds(0);
        thread.SetMeasureSeconds(Seconds);
        thread.SetOnData([&] {
            const int index = thread.SampleCount() - 1;
            if (index >= 0 && index < MaxLines && readableAt[index] > 0) {
                delaysMs.push_back(double(NowNs() - readableAt[index]) / 1e6);
            }
        });
        thread.SetOnFinished([&] {
            thread.Suspend();
            thread.Stop();
            loop.quit();
        });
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

        thread.SetOnData({});
        thread.SetOnFinished({});
        thread.Terminate();
        thread.wait();
        thread.OpenPort(QString());
        ::kill(child, SIGTERM);
        ::waitpid(child, nullptr, 0);
        ::close(hold);
        ::close(master);
        ::munmap(readableAt, sizeof(qint64) * MaxLines);

        std::sort(delaysMs.begin(), delaysMs.end());
        const auto percentile = [&](double p) {
            return delaysMs.empty() ? -1.0
                                    : delaysMs[std::min(delaysMs.size() - 1, size_t(p * delaysMs.size()))];
        };
        state.counters["samples"] = double(samples);
        state.counters["cpu_share_of_core_pct"] = 100.0 * cpu / wall;
        state.counters["delay_median_ms"] = percentile(0.5);
        state.counters["delay_p99_ms"] = percentile(0.99);
    }
}
BENCHMARK(BM_RecordTenSecondsOverPty)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
