// The measuring window during a whole recording: five seconds of countdown and lead-in, five seconds
// of force drawn live. Prints the CPU share of one core that this process (windows, acquisition and
// tone threads together) used over those ten seconds, and the delay from a data line becoming
// readable on the port to the chart painting its point (median and 99th percentile).
//
// Run it on a display (Xvfb: "xvfb-run -a build/bench/test_run_bench") to include real painting;
// with QT_QPA_PLATFORM=offscreen it paints into memory. Options: the number of recordings (default 3).

#include <QApplication>
#include <QChartView>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QLineSeries>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <vector>

#include "BenchUnit.h"
#include "data/CZelBDataManager.h"
#include "db/CZelDatabase_SQLite.h"
#include "device/COMThread.h"
#include "platform/CQuietUserDialogs.h"
#include "records/CZelGroup.h"
#include "records/CZelPerson.h"
#include "settings/CZelSettings.h"
#include "testrun/ui/CZelTestCtrl.h"
#include "testrun/ui/FBaseTestForm.h"
#include "testrun/ui/FTestForm.h"

namespace {

// Stamps every point added since the chart's last paint with the time of this paint.
class PaintStamps : public QObject {
public:
    explicit PaintStamps(const qint64* readableAt, int firstLine)
        : m_readableAt(readableAt), m_firstLine(firstLine) {}
    void Added(int from, int count) {
        for (int i = from; i < from + count; ++i) {
            m_pending.push_back(i);
        }
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_pending.empty()) {
            const qint64 now = NowNs();
            for (const int sample : m_pending) {
                const qint64 readable = m_readableAt[m_firstLine + sample];
                if (readable > 0) {
                    delaysMs.push_back(double(now - readable) / 1e6);
                }
            }
            m_pending.clear();
        }
        return false;
    }
    std::vector<double> delaysMs;

private:
    const qint64* m_readableAt;
    int m_firstLine;
    std::vector<int> m_pending;
};

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return -1;
    }
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    QTemporaryDir folder;
    qputenv("MYODEX_DOCUMENTS", (folder.path() + "/docs").toUtf8());
    qputenv("MYODEX_COMMON_DOCUMENTS", (folder.path() + "/common").toUtf8());
    qputenv("MYODEX_DATA_DIR", (folder.path() + "/data").toUtf8());
    CQuietUserDialogs dialogs(false);  // answers every question with its default: "Ja" for a result

    auto connection = std::make_unique<CZelDatabase_SQLite>(QStringLiteral("Zel Database v.3.0"));
    if (!connection->Open(folder.filePath("bench.s3db"))) {
        std::fprintf(stderr, "cannot create the database\n");
        return 1;
    }
    CZelBDataManager manager(std::move(connection));
    CZelGroup group;
    group.SetName(QStringLiteral("Bench"));
    CZelGroup* storedGroup = manager.AddGroup(group);
    CZelPerson person(storedGroup);
    person.SetFirstName(QStringLiteral("Anna"));
    person.SetLastName(QStringLiteral("Berg"));
    manager.AddPerson(person);
    CZelMachine leg;
    leg.MachineName = QStringLiteral("Beinstrecker");
    leg.Active = true;
    CZelMovement movement;
    movement.MovementName = QStringLiteral("Extension links");
    leg.AppendMovement(movement);
    CZelMachine* machine = manager.AddMachine(leg);
    if (!storedGroup || !machine) {
        std::fprintf(stderr, "cannot fill the database\n");
        return 1;
    }

    const TTestForm::Timing timing = TTestForm::Timings();
    const int lines = (timing.LeadInSeconds + timing.MeasureSeconds) * COMThread::SamplesPerSecond + 200;
    CBenchUnit unit(lines);
    if (!unit.Started()) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        return 1;
    }

    CZelTestCtrl ctrl(manager, storedGroup->GetPersons().back(), dialogs);
    ctrl.SetMachine(machine);
    ctrl.SetContractions(runs);
    ctrl.SetPortName(unit.Path());
    ctrl.Frame()->show();
    ctrl.ShowStep(CZelTestCtrl::Measure);
    TTestForm& form = *ctrl.TestForm();

    std::printf("recording: %d s countdown and lead-in, %d s measured; platform %s\n", timing.LeadInSeconds,
                timing.MeasureSeconds, qPrintable(QGuiApplication::platformName()));
    std::printf("%-4s %12s %12s %14s %14s %8s\n", "run", "wall [s]", "cpu [s]", "cpu share [%]",
                "delay p50 [ms]", "p99 [ms]");
    for (int run = 1; run <= runs; ++run) {
        // Sample i is line (lead-in lines - 1 + i): the acquisition stores from the lead-in's last line on.
        PaintStamps stamps(unit.ReadableAt(), timing.LeadInSeconds * COMThread::SamplesPerSecond - 1);
        QObject::connect(form.ForceSeries, &QXYSeries::pointAdded, &stamps,
                         [&](int i) { stamps.Added(i, 1); });
        form.TestChart->viewport()->installEventFilter(&stamps);

        const double cpuBefore = CpuSeconds();
        const qint64 wallBefore = NowNs();
        form.ContinueBitBtn->click();
        // The window runs in an event loop as in the program; a slow look every 100 ms ends it.
        QEventLoop loop;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
            if (!form.IsRecording()) {
                loop.quit();
            }
        });
        watch.start(100);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
        // The last points' paint.
        QApplication::processEvents();
        const double cpu = CpuSeconds() - cpuBefore;
        const double wall = double(NowNs() - wallBefore) / 1e9;
        form.TestChart->viewport()->removeEventFilter(&stamps);
        QObject::disconnect(form.ForceSeries, nullptr, &stamps, nullptr);
        std::printf("%-4d %12.2f %12.3f %14.1f %14.1f %8.1f   (%zu points)\n", run, wall, cpu,
                    100.0 * cpu / wall, Percentile(stamps.delaysMs, 0.5), Percentile(stamps.delaysMs, 0.99),
                    stamps.delaysMs.size());
        std::fflush(stdout);
    }
    ctrl.Close();
    return 0;
}
