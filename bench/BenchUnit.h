#pragma once

// A measurement unit in a child process on a pseudo-terminal, for the benchmarks: it answers the
// program's commands and streams one data line every 20 ms after Go, noting in shared memory the
// moment each line became readable, so a benchmark can tell how long a line took to reach the
// program's handlers or the screen.

#include <QByteArray>
#include <QString>

#include "device/CUnitProtocol.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <ctime>

inline qint64 NowNs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// User and system time of this process, all its threads together.
inline double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class CBenchUnit {
public:
    // The force of line k in tenths of a kilogram.
    explicit CBenchUnit(int maxLines) : m_maxLines(maxLines) {
        m_readableAt =
            static_cast<qint64*>(::mmap(nullptr, sizeof(qint64) * size_t(maxLines), PROT_READ | PROT_WRITE,
                                        MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_readableAt == MAP_FAILED || m_master < 0 || ::grantpt(m_master) != 0 ||
            ::unlockpt(m_master) != 0) {
            m_readableAt = nullptr;
            return;
        }
        m_path = QString::fromLocal8Bit(::ptsname(m_master));
        // Raw before anything flows, so the terminal does not echo the unit's lines back to it.
        m_hold = ::open(::ptsname(m_master), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios tio{};
        ::tcgetattr(m_hold, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(m_hold, TCSANOW, &tio);
        m_child = ::fork();
        if (m_child == 0) {
            Run();
        }
    }
    ~CBenchUnit() { Stop(); }
    CBenchUnit(const CBenchUnit&) = delete;
    CBenchUnit& operator=(const CBenchUnit&) = delete;

    bool Started() const { return m_readableAt && m_child > 0; }
    const QString& Path() const { return m_path; }
    // When line k became readable (0 while not yet sent); lines count from the last Go.
    const qint64* ReadableAt() const { return m_readableAt; }
    int MaxLines() const { return m_maxLines; }

    void Stop() {
        if (m_child > 0) {
            ::kill(m_child, SIGTERM);
            ::waitpid(m_child, nullptr, 0);
            m_child = -1;
        }
        if (m_hold >= 0) {
            ::close(m_hold);
            m_hold = -1;
        }
        if (m_master >= 0) {
            ::close(m_master);
            m_master = -1;
        }
        if (m_readableAt) {
            ::munmap(m_readableAt, sizeof(qint64) * size_t(m_maxLines));
            m_readableAt = nullptr;
        }
    }

private:
    [[noreturn]] void Run() {
        CUnitProtocol unit;
        bool streaming = false;
        int line = 0;
        qint64 next = 0;
        for (;;) {
            const int timeout = streaming ? int(std::max<qint64>(0, (next - NowNs()) / 1000000)) : 100;
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, timeout) > 0 && (p.revents & POLLIN)) {
                char bytes[256];
                const ssize_t n = ::read(m_master, bytes, sizeof bytes);
                if (n <= 0) {
                    ::_exit(0);
                }
                for (const auto& action : unit.Receive(QByteArray(bytes, int(n)))) {
                    if (action.kind == CUnitProtocol::Kind::Go) {
                        streaming = true;
                        line = 0;
                        std::fill(m_readableAt, m_readableAt + m_maxLines, 0);
                        next = NowNs() + 20000000;
                    } else {
                        streaming = streaming && action.kind != CUnitProtocol::Kind::Stop;
                        [[maybe_unused]] const ssize_t w =
                            ::write(m_master, action.bytes.constData(), size_t(action.bytes.size()));
                    }
                }
            } else if (p.revents & POLLHUP) {
                ::_exit(0);
            }
            while (streaming && NowNs() >= next && line < m_maxLines) {
                // A contraction: rest, a rise to 50 kg within half a second, the plateau.
                const int tenths = std::min(500, std::max(0, (line - 260) * 20)) + line % 7;
                const QByteArray bytes = CUnitProtocol::DataLine(tenths);
                [[maybe_unused]] const ssize_t w = ::write(m_master, bytes.constData(), size_t(bytes.size()));
                m_readableAt[line++] = NowNs();
                next += 20000000;
            }
        }
    }

    int m_maxLines = 0;
    qint64* m_readableAt = nullptr;
    int m_master = -1;
    int m_hold = -1;
    pid_t m_child = -1;
    QString m_path;
};
