// myodex-unit-probe: checks a measurement unit without the whole program, on the same classes.
//
//   myodex-unit-probe                  search as the program does; print the port, battery, scaling
//   myodex-unit-probe PORT             wake the unit on PORT; print the same
//   myodex-unit-probe PORT SECONDS     record SECONDS like the general data acquisition (no lead-in)
//                                      and print one sample per line in kg, then the count and maximum
//
// The exit status is 0 when a unit answered (and, when recording, sent the whole recording).

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>
#include <cstdio>

#include "device/COMThread.h"
#include "device/ComSearchThread.h"
#include "device/Comrap.h"

namespace {

constexpr int SearchTimeoutMs = 60000;

QString Search() {
    ComSearchThread search;
    const QDeadlineTimer deadline(SearchTimeoutMs);
    while (search.CompletedScans() < 1 && !deadline.hasExpired()) {
        QThread::msleep(20);
    }
    const QStringList found = search.CopyPorts();
    return found.isEmpty() ? QString() : found.first();
}

int Identify(const QString& portName) {
    Comrap port(portName, 9600, 8, 0);
    if (!port.Wake()) {
        std::fprintf(stderr, "myodex-unit-probe: no unit answers on %s\n", qPrintable(portName));
        return 1;
    }
    const int scaling = port.ReadRegister(120);
    std::printf("port %s\nbattery %d\nscaling %d\n", qPrintable(portName), port.BatteryLevel(), scaling);
    return scaling == Comrap::NoValue ? 1 : 0;
}

int Record(QCoreApplication& app, const QString& portName, int seconds) {
    COMThread thread;
    thread.SetLeadInSeconds(0);
    thread.SetMeasureSeconds(seconds);
    thread.OpenPort(portName);
    if (!thread.Port()->IsOpen()) {
        std::fprintf(stderr, "myodex-unit-probe: cannot open %s\n", qPrintable(portName));
        return 1;
    }
    bool complete = false;
    thread.SetOnFinished([&] {
        thread.Suspend();
        thread.Stop();
        complete = true;
        app.quit();
    });
    // A unit that never sends, or stops mid-stream, ends the recording after a grace period.
    QTimer::singleShot((seconds + 5) * 1000, &app, [&] { app.quit(); });

    thread.Resume();
    if (!thread.Start()) {
        std::fprintf(stderr, "myodex-unit-probe: cannot write to %s\n", qPrintable(portName));
        return 1;
    }
    app.exec();
    if (!complete) {
        thread.Suspend();
        thread.Stop();
    }
    for (const double kg : thread.Samples()) {
        std::printf("%s\n", QByteArray::number(kg, 'f', 1).constData());
    }
    std::printf("count %lld\nmax %s\n", static_cast<long long>(thread.Samples().size()),
                QByteArray::number(thread.MaxSample(), 'f', 1).constData());
    if (!complete) {
        std::fprintf(stderr, "myodex-unit-probe: the unit sent %lld of %d samples\n",
                     static_cast<long long>(thread.Samples().size()), seconds * COMThread::SamplesPerSecond);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() > 2 || args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fprintf(stderr, "usage: myodex-unit-probe [PORT [SECONDS]]\n");
        return 2;
    }
    if (args.isEmpty()) {
        const QString found = Search();
        if (found.isEmpty()) {
            std::fprintf(stderr, "myodex-unit-probe: no unit found\n");
            return 1;
        }
        return Identify(found);
    }
    if (args.size() == 1) {
        return Identify(args[0]);
    }
    bool ok = false;
    const int seconds = args[1].toInt(&ok);
    if (!ok || seconds <= 0) {
        std::fprintf(stderr, "myodex-unit-probe: SECONDS must be a positive whole number\n");
        return 2;
    }
    return Record(app, args[0], seconds);
}
