#include "device/CPosixSerialPort.h"

#include <QThread>

#include "device/CSerialPortCandidates.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>

namespace {

speed_t BaudConstant(int baudRate) {
    switch (baudRate) {
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        default:
            return B9600;
    }
}

tcflag_t ByteSizeFlag(quint8 byteSize) {
    switch (byteSize) {
        case 5:
            return CS5;
        case 6:
            return CS6;
        case 7:
            return CS7;
        default:
            return CS8;
    }
}

}  // namespace

CPosixSerialPort::~CPosixSerialPort() {
    Close();
}

bool CPosixSerialPort::Open(const QString& name) {
    Close();
    if (name.isEmpty()) {
        return false;
    }
    const QByteArray path = name.toLocal8Bit();
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // Only terminals are serial ports; a plain file named in the environment is not one.
    if (!::isatty(fd)) {
        ::close(fd);
        return false;
    }
    // Two programs talking to the unit at once would each see half of its replies: take the port
    // for ourselves. TIOCEXCL keeps other users out; the lock also keeps out a second instance
    // running as root, for whom TIOCEXCL does not apply.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void CPosixSerialPort::Close() {
    if (m_fd < 0) {
        return;
    }
    ::ioctl(m_fd, TIOCNXCL);
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

bool CPosixSerialPort::Configure(int baudRate, quint8 byteSize, quint8 parity) {
    if (m_fd < 0) {
        return false;
    }
    termios tio{};
    if (::tcgetattr(m_fd, &tio) != 0) {
        return false;
    }
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, BaudConstant(baudRate));
    ::cfsetospeed(&tio, BaudConstant(baudRate));
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    tio.c_cflag |= ByteSizeFlag(byteSize) | CLOCAL | CREAD;
    if (parity == 1 || parity == 2) {
        tio.c_cflag |= PARENB;
        if (parity == 1) {
            tio.c_cflag |= PARODD;
        }
    }
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    const bool ok = ::tcsetattr(m_fd, TCSANOW, &tio) == 0;
    // The unit's adapter draws nothing from the modem lines; a pseudo-terminal has none at all,
    // so a failure here means nothing.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(m_fd, TIOCMBIC, &lines);
    return ok;
}

qint64 CPosixSerialPort::Read(char* data, qint64 maxSize) {
    if (m_fd < 0) {
        return -1;
    }
    const ssize_t n = ::read(m_fd, data, size_t(maxSize));
    if (n >= 0) {
        return n;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
        return 0;
    }
    return -1;
}

qint64 CPosixSerialPort::BytesQueued() {
    int queued = 0;
    if (m_fd < 0 || ::ioctl(m_fd, FIONREAD, &queued) != 0) {
        return -1;
    }
    return queued;
}

bool CPosixSerialPort::ClearError() {
    // A tty keeps no error latch that would block further reads; there is nothing to clear.
    return m_fd >= 0;
}

qint64 CPosixSerialPort::Write(const QByteArray& bytes) {
    if (m_fd < 0) {
        return -1;
    }
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n > 0) {
            written += n;
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The output queue is full: a line of a few bytes at 9600 baud leaves it within
            // milliseconds, so a second of no progress means the port is stuck.
            pollfd p{m_fd, POLLOUT, 0};
            if (::poll(&p, 1, 1000) > 0 && (p.revents & POLLOUT)) {
                continue;
            }
        }
        return -1;
    }
    return written;
}

bool CPosixSerialPort::FlushOutput() {
    return m_fd >= 0 && ::tcdrain(m_fd) == 0;
}

bool CPosixSerialPort::SetBreak() {
    return m_fd >= 0 && ::ioctl(m_fd, TIOCSBRK) == 0;
}

bool CPosixSerialPort::ClearBreak() {
    return m_fd >= 0 && ::ioctl(m_fd, TIOCCBRK) == 0;
}

bool CPosixSerialPort::PurgeInput() {
    return m_fd >= 0 && ::tcflush(m_fd, TCIFLUSH) == 0;
}

bool CPosixSerialPort::WaitForInput(int timeoutMs) {
    if (m_fd < 0) {
        QThread::msleep(ulong(timeoutMs));
        return false;
    }
    pollfd p{m_fd, POLLIN, 0};
    const int r = ::poll(&p, 1, timeoutMs);
    if (r > 0 && (p.revents & POLLIN)) {
        return true;
    }
    if (r > 0) {
        // Hung up or in error (an adapter pulled out, the simulator gone): poll would return at
        // once for ever, so wait out the timeout instead.
        QThread::msleep(ulong(timeoutMs));
    }
    return false;
}

void CPosixSerialPort::Pause(int ms) {
    QThread::msleep(ulong(ms));
}

std::unique_ptr<CaSerialPort> CPosixSerialPortProvider::CreatePort() {
    return std::make_unique<CPosixSerialPort>();
}

QStringList CPosixSerialPortProvider::CandidatePorts() {
    return CSerialPortCandidates::List();
}
