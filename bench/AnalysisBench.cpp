// The analysis of one test and the comparison of many: the values of a test with 12 performances of
// 250 samples (best results, both tables, ratio bars and pie order), opening the analysis window, and
// opening a comparison of one person with 200 tests. Windows are opened on the offscreen platform.
//
//   analysis_bench [--rounds=N] [--shots=FOLDER]
//
// Each figure is the median of its runs, wall time beside the process's CPU time. The comparison is
// also given as a ratio to its anchor, the same values computed without the window in the same run,
// and the load average is printed before and after it.
//
// --shots saves pictures of both windows (bars, lines, ratio bars, pie, comparison) into FOLDER.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTabWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "analysis/CAnalysisTest.h"
#include "analysis/CZelAnalysisTables.h"
#include "analysis/CZelAnalysisValues.h"
#include "analysis/CZelComparison.h"
#include "analysis/ui/FAnalyzeForm.h"
#include "analysis/ui/FComparisonForm.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Six movements, each performed twice, with curves rising to their result and falling back.
CAnalysisTest MakeTest(int id, double created, int performances) {
    static const char* const names[] = {"Extension links", "Flexion links",   "Extension rechts",
                                        "Flexion rechts",  "Abduktion links", "Adduktion links"};
    CAnalysisTest test;
    test.ID = id;
    test.PersonID = 1;
    test.FirstName = QStringLiteral("Anna");
    test.LastName = QStringLiteral("Berger");
    test.Created = created;
    test.MachineName = QStringLiteral("Beinstrecker");
    test.Parameter = 1.11f;
    test.LeverArmLength = 310;
    for (int p = 0; p < performances; ++p) {
        CAnalysisPerformance performance;
        performance.MovementID = p / 2;
        performance.MovementName = QString::fromLatin1(names[(p / 2) % 6]);
        performance.Result = 40.0 + (id * 7 + p * 3) % 25;
        for (int i = 0; i < 250; ++i) {
            const double rise = std::min(performance.Result, i * 1.5);
            performance.Data << (i < 200 ? rise : rise * (250 - i) / 50.0);
        }
        test.Performances.push_back(performance);
    }
    return test;
}

// Wall and CPU time of the process (every thread) per run, reported as medians: the machine may be
// shared, so one quiet or one disturbed run tells little.
struct CFigures {
    std::vector<double> wall;
    std::vector<double> cpu;
    double WallMedian() const { return Median(wall); }
    double CpuMedian() const { return Median(cpu); }
    static double Median(std::vector<double> values) {
        if (values.empty()) {
            return 0.0;
        }
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }
};

double CpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

template <typename Fn>
CFigures Measure(int rounds, Fn&& fn) {
    CFigures figures;
    for (int r = 0; r < rounds; ++r) {
        const double cpuStart = CpuMilliseconds();
        const Clock::time_point start = Clock::now();
        fn();
        figures.wall.push_back(Milliseconds(Clock::now() - start));
        figures.cpu.push_back(CpuMilliseconds() - cpuStart);
    }
    return figures;
}

void Print(const char* what, const CFigures& figures, const char* unit, double scale) {
    const auto [best, worst] = std::minmax_element(figures.wall.begin(), figures.wall.end());
    std::printf("%-58s median wall %9.3f %s  cpu %9.3f  (wall best %9.3f  worst %9.3f, %zu runs)\n", what,
                figures.WallMedian() * scale, unit, figures.CpuMedian() * scale, *best * scale,
                *worst * scale, figures.wall.size());
}

QString LoadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("?");
    }
    return QString::fromLatin1(file.readLine()).section(QLatin1Char(' '), 0, 2);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 20;
    QString shots;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = std::max(1, std::atoi(argv[i] + 9));
        } else if (std::strncmp(argv[i], "--shots=", 8) == 0) {
            shots = QString::fromLocal8Bit(argv[i] + 8);
        }
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    const CAnalysisTest test = MakeTest(1, 45000.0, 12);
    int sink = 0;
    const CFigures values = Measure(rounds * 50, [&] {
        const CAnalysisTest best = CZelAnalysisValues::BuildBestResultsTest(test);
        sink += int(CZelAnalysisTables::ResultsTable(test, best, true).Rows.size());
        sink += int(CZelAnalysisTables::RatioTable(best).Rows.size());
        sink += int(CZelAnalysisTables::RatioBars(best).size());
        sink += int(CZelAnalysisTables::PieOrder(best).size());
    });
    Print("values of a test, 12 performances x 250 samples", values, "us", 1000.0);

    const CFigures analysis = Measure(rounds, [&] {
        TAnalyzeForm window(nullptr, nullptr, test);
        window.show();
        QApplication::processEvents();
    });
    Print("opening the analysis window (shown, events processed)", analysis, "ms", 1.0);

    std::vector<CAnalysisTest> tests;
    for (int t = 0; t < 200; ++t) {
        tests.push_back(MakeTest(t + 1, 44000.0 + t * 3.5, 12));
    }
    // The anchor: what the window shows, computed without it (copies of the tests, the selection,
    // the points and statistics of the first value, both tables). Runs alternate with the window's so
    // that both see the same state of the machine.
    const int comparisonRounds = std::max(3, rounds / 4);
    std::printf("load average before: %s\n", qPrintable(LoadAverage()));
    CFigures anchor;
    CFigures comparison;
    for (int r = 0; r < comparisonRounds; ++r) {
        const CFigures a = Measure(1, [&] {
            CZelComparison values(tests);
            values.Select(CZelComparison::AllMachines(), CZelComparison::AllMovements());
            const auto points = values.Points(CZelComparison::Measured, true);
            sink += int(CZelComparison::Statistics(points).Average > 0);
            sink += int(values.ResultsTable(true).Rows.size());
            sink += int(values.RecruitmentTable(true).Rows.size());
        });
        const CFigures w = Measure(1, [&] {
            TComparisonForm window(nullptr, nullptr, QStringLiteral("Anna Berger"), tests);
            window.show();
            QApplication::processEvents();
        });
        anchor.wall.push_back(a.wall.front());
        anchor.cpu.push_back(a.cpu.front());
        comparison.wall.push_back(w.wall.front());
        comparison.cpu.push_back(w.cpu.front());
    }
    Print("comparison values of 200 tests, no window (anchor)", anchor, "ms", 1.0);
    Print("opening a comparison of one person with 200 tests", comparison, "ms", 1.0);
    std::printf("%-58s wall %6.2f  cpu %6.2f\n", "comparison window / anchor (medians)",
                comparison.WallMedian() / anchor.WallMedian(), comparison.CpuMedian() / anchor.CpuMedian());
    std::printf("load average after: %s\n", qPrintable(LoadAverage()));
    std::printf("(%d table rows built)\n", sink);

    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        TAnalyzeForm window(nullptr, nullptr, test);
        window.show();
        const auto save = [&](QWidget& widget, const char* name) {
            // As the event loop would: the chart deletes replaced axes later.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
            widget.grab().save(QDir(shots).filePath(QString::fromLatin1(name)));
        };
        save(window, "analysis-bars.png");
        window.SetShowIndex(1);
        save(window, "analysis-lines.png");
        window.PageControl->setCurrentIndex(1);
        save(window, "analysis-ratio-bars.png");
        window.SetComparisonIndex(1);
        save(window, "analysis-pie.png");
        TComparisonForm comparison(nullptr, nullptr, QStringLiteral("Anna Berger"),
                                   std::vector<CAnalysisTest>(tests.begin(), tests.begin() + 8));
        comparison.show();
        comparison.ComparisonChartClickSeries(2);
        save(comparison, "comparison.png");
    }
    return 0;
}
