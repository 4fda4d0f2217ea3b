// myodex-unit-sim: a measurement unit on a pseudo-terminal (or a real serial port), so that the
// program, its tests and a person trying it can run whole tests without hardware. It prints the
// device path to use on its first line of output and answers like the unit until interrupted.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include "device/CUnitProtocol.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto LinePeriod = std::chrono::milliseconds(20);

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}

// The force of a maximal contraction, seconds after Go: rest near zero, a rise to the peak within
// a fraction of a second, a plateau, relaxation, rest again.
struct Profile {
    double peakKg = 50.0;
    double noiseKg = 0.3;
    double onsetS = 5.5;
    double riseS = 0.3;
    double plateauS = 2.0;
    double relaxS = 0.8;

    // The force in tenths of a kilogram of data line k (0-based) of a run. Noise never lifts a
    // value above the peak, and the plateau's first line is exactly the peak, so the largest
    // sample of a run that covers the plateau is the peak.
    int Tenths(int k, std::mt19937& random) const {
        const double t = k * 0.02;
        const int peak = int(std::lround(peakKg * 10));
        std::uniform_real_distribution<double> noise(-noiseKg, noiseKg);
        const double plateauStart = onsetS + riseS;
        const double relaxStart = plateauStart + plateauS;
        double kg = 0;
        if (t < onsetS || t >= relaxStart + relaxS) {
            kg = 0;
        } else if (t < plateauStart) {
            const double x = (t - onsetS) / riseS;
            kg = peakKg * x * x * (3 - 2 * x);
        } else if (t < relaxStart) {
            if (t - plateauStart < 0.02) {
                return peak;
            }
            kg = peakKg - std::abs(noise(random));
            return std::min(peak, int(std::lround(kg * 10)));
        } else {
            kg = peakKg * (1 - (t - relaxStart) / relaxS);
        }
        return std::min(peak, int(std::lround((kg + noise(random)) * 10)));
    }
};

bool MakeRaw(int fd, bool setSpeed) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        return false;
    }
    ::cfmakeraw(&tio);
    if (setSpeed) {
        ::cfsetispeed(&tio, B9600);
        ::cfsetospeed(&tio, B9600);
        tio.c_cflag |= CLOCAL | CREAD;
        tio.c_cflag &= ~(CSTOPB | CRTSCTS | PARENB);
    }
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

// Sends to the program. Nobody may be listening (the port closed): then the bytes are dropped,
// as a real line would drop them.
void Send(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += n;
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("myodex-unit-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulates the force-measurement unit on a pseudo-terminal and prints the device path to use."));
    parser.addHelpOption();
    const QCommandLineOption deviceOption(
        "device", "Answer on this serial device instead of a pseudo-terminal.", "path");
    const QCommandLineOption linkOption("link", "Also make this symbolic link to the pseudo-terminal.",
                                        "path");
    const QCommandLineOption peakOption("peak", "Peak force of a contraction in kg (default 50).", "kg",
                                        "50");
    const QCommandLineOption noiseOption("noise", "Noise of the force in kg (default 0.3).", "kg", "0.3");
    const QCommandLineOption onsetOption(
        QStringList{"onset", "start"},
        "Seconds from Go to the start of the contraction (default 5.5; --start is the same option). "
        "The recording begins after the 5 s lead-in, so a value below 5 starts the contraction early.",
        "s", "5.5");
    const QCommandLineOption plateauOption("plateau", "Seconds the peak is held (default 2).", "s", "2");
    const QCommandLineOption batteryOption("battery", "Value of the battery register 42 (default 2350).",
                                           "value", "2350");
    const QCommandLineOption registerOption(
        "register", "Start with this register value, e.g. 120=1500 (repeatable).", "n=value");
    const QCommandLineOption silentOption("silent", "Hear everything, answer nothing.");
    const QCommandLineOption stopAfterOption("stop-after",
                                             "Stop sending after this many data lines of a run.", "lines");
    const QCommandLineOption exitAfterOption(
        "exit-after", "Vanish (close the line, as if unplugged) after this many data lines.", "lines");
    const QCommandLineOption garbageOption("garbage", "Send noise bytes between data lines.");
    const QCommandLineOption seedOption("seed", "Seed of the noise (default 1).", "n", "1");
    const QCommandLineOption verboseOption("verbose", "Log commands and runs on standard error.");
    const QCommandLineOption onsetFileOption(
        "onset-file",
        "At each Go, take the onset from this file when it exists (a script changes it between runs).",
        "path");
    parser.addOptions({deviceOption, linkOption, peakOption, noiseOption, onsetOption, onsetFileOption,
                       plateauOption, batteryOption, registerOption, silentOption, stopAfterOption,
                       exitAfterOption, garbageOption, seedOption, verboseOption});
    parser.process(app);

    Profile profile;
    profile.peakKg = parser.value(peakOption).toDouble();
    profile.noiseKg = std::abs(parser.value(noiseOption).toDouble());
    profile.onsetS = parser.value(onsetOption).toDouble();
    const double onsetAtStart = profile.onsetS;
    const QString onsetFile = parser.value(onsetFileOption);
    profile.plateauS = std::max(0.02, parser.value(plateauOption).toDouble());
    const bool silent = parser.isSet(silentOption);
    const bool garbage = parser.isSet(garbageOption);
    const bool verbose = parser.isSet(verboseOption);
    const int stopAfter = parser.isSet(stopAfterOption) ? parser.value(stopAfterOption).toInt() : -1;
    const int exitAfter = parser.isSet(exitAfterOption) ? parser.value(exitAfterOption).toInt() : -1;
    std::mt19937 random(parser.value(seedOption).toUInt());

    CUnitProtocol unit;
    unit.SetRegister(42, parser.value(batteryOption).toLatin1());
    for (const QString& assignment : parser.values(registerOption)) {
        const qsizetype eq = assignment.indexOf('=');
        bool ok = false;
        const int n = eq > 0 ? assignment.left(eq).toInt(&ok) : 0;
        if (!ok) {
            std::fprintf(stderr, "myodex-unit-sim: --register wants n=value, not %s\n",
                         assignment.toLocal8Bit().constData());
            return 1;
        }
        unit.SetRegister(n, assignment.mid(eq + 1).toLatin1());
    }
    // The profile's forces are what a unit with the factory scaling reports; the unit multiplies
    // its raw reading by register 120, so a written scaling changes every later data line.
    const int scalingAtStart = std::max(1, unit.Register(120).toInt());

    int fd = -1;
    int slaveHold = -1;
    QByteArray path;
    if (parser.isSet(deviceOption)) {
        path = parser.value(deviceOption).toLocal8Bit();
        fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 || !MakeRaw(fd, true)) {
            std::fprintf(stderr, "myodex-unit-sim: cannot open %s\n", path.constData());
            return 1;
        }
    } else {
        fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 || ::grantpt(fd) != 0 || ::unlockpt(fd) != 0 || !::ptsname(fd)) {
            std::fprintf(stderr, "myodex-unit-sim: no pseudo-terminal available\n");
            return 1;
        }
        path = ::ptsname(fd);
        // Holding the terminal side open keeps the line alive while the program closes and reopens
        // it (otherwise the pseudo-terminal hangs up), and lets us make it raw before anyone comes:
        // a terminal's default echo would send our own data lines back to us as commands.
        slaveHold = ::open(path.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slaveHold < 0 || !MakeRaw(slaveHold, true)) {
            std::fprintf(stderr, "myodex-unit-sim: cannot set up %s\n", path.constData());
            return 1;
        }
    }
    const QByteArray link = parser.value(linkOption).toLocal8Bit();
    if (!link.isEmpty()) {
        QFile::remove(QString::fromLocal8Bit(link));
        if (::symlink(path.constData(), link.constData()) != 0) {
            std::fprintf(stderr, "myodex-unit-sim: cannot create the link %s\n", link.constData());
            return 1;
        }
    }
    std::printf("%s\n", path.constData());
    std::fflush(stdout);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGHUP, OnSignal);

    bool streaming = false;
    int line = 0;        // data lines sent in this run
    int linesTotal = 0;  // data lines sent since start
    Clock::time_point nextLine;
    while (!g_stop) {
        int timeoutMs = 100;
        if (streaming) {
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextLine - Clock::now());
            timeoutMs = int(std::clamp<qint64>(wait.count(), 0, 100));
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, timeoutMs);
        if (ready > 0 && (p.revents & POLLIN)) {
            char bytes[256];
            const ssize_t n = ::read(fd, bytes, sizeof bytes);
            if (n > 0) {
                for (const CUnitProtocol::Action& action : unit.Receive(QByteArray(bytes, int(n)))) {
                    if (verbose) {
                        // The command as received, then what the unit makes of it.
                        std::fprintf(stderr, "%s -> %s\n", action.command.constData(),
                                     action.kind == CUnitProtocol::Kind::Go ? "go"
                                     : action.kind == CUnitProtocol::Kind::Stop
                                         ? "stop"
                                         : action.bytes.trimmed().constData());
                    }
                    if (silent) {
                        continue;
                    }
                    if (action.kind == CUnitProtocol::Kind::Go) {
                        // Every Go starts the contraction profile afresh.
                        if (!onsetFile.isEmpty()) {
                            QFile file(onsetFile);
                            bool ok = false;
                            const double onset = file.open(QIODevice::ReadOnly)
                                                     ? file.readAll().trimmed().toDouble(&ok)
                                                     : 0.0;
                            profile.onsetS = ok ? onset : onsetAtStart;
                        }
                        streaming = true;
                        line = 0;
                        nextLine = Clock::now() + LinePeriod;
                    } else {
                        if (action.kind == CUnitProtocol::Kind::Stop) {
                            streaming = false;
                        }
                        Send(fd, action.bytes);
                    }
                }
            }
        } else if (ready > 0 && (p.revents & (POLLHUP | POLLERR))) {
            // A real port whose far side went away; wait for it to come back.
            ::usleep(20000);
        }
        while (streaming && Clock::now() >= nextLine) {
            if (stopAfter >= 0 && line >= stopAfter) {
                streaming = false;
                break;
            }
            if (exitAfter >= 0 && linesTotal >= exitAfter) {
                if (verbose) {
                    std::fprintf(stderr, "unplugged\n");
                }
                g_stop = 1;
                break;
            }
            const double scale = std::max(0, unit.Register(120).toInt()) / double(scalingAtStart);
            QByteArray bytes =
                CUnitProtocol::DataLine(int(std::lround(profile.Tenths(line, random) * scale)));
            if (garbage && random() % 4 == 0) {
                bytes.prepend(random() % 2 ? "~#" : "\x01\x7f?\r\n");
            }
            Send(fd, bytes);
            ++line;
            ++linesTotal;
            nextLine += LinePeriod;
        }
    }
    if (!link.isEmpty()) {
        ::unlink(link.constData());
    }
    if (slaveHold >= 0) {
        ::close(slaveHold);
    }
    ::close(fd);
    return 0;
}
