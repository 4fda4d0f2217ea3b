/*
 * Builds the ordered list of serial device paths for the device search. List reads the environment
 * variable and the kernel's tty names and passes both to Order. Order puts the variable's entries
 * first, then sorts the kernel names by Group and NumericLess and prefixes each with /dev/,
 * skipping any path already in the list. SystemTtyNames keeps only the entries under
 * /sys/class/tty that have a device entry.
 */
#include "device/CSerialPortCandidates.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Sorts ttyS2 before ttyS10: by the name without its trailing number, then by the number.
bool NumericLess(const QString& a, const QString& b) {
    // The lazy first group leaves every trailing digit to the second, so "ttyS10" splits into
    // "ttyS" and "10" rather than "ttyS1" and "0".
    static const QRegularExpression trailingNumber(QStringLiteral("^(.*?)(\\d+)$"));
    const QRegularExpressionMatch ma = trailingNumber.match(a);
    const QRegularExpressionMatch mb = trailingNumber.match(b);
    const QString stemA = ma.hasMatch() ? ma.captured(1) : a;
    const QString stemB = mb.hasMatch() ? mb.captured(1) : b;
    if (stemA != stemB) {
        return stemA < stemB;
    }
    // A name with no trailing digits gets -1, so "tty" sorts before "tty0", which has the same
    // stem.
    const qlonglong na = ma.hasMatch() ? ma.captured(2).toLongLong() : -1;
    const qlonglong nb = mb.hasMatch() ? mb.captured(2).toLongLong() : -1;
    return na < nb;
}

// Sort rank: 0 for USB serial adapters, 1 for modem-class devices, 2 for every other tty; lower
// ranks are tried first.
int Group(const QString& tty) {
    if (tty.startsWith(QLatin1String("ttyUSB"))) {
        return 0;
    }
    if (tty.startsWith(QLatin1String("ttyACM"))) {
        return 1;
    }
    return 2;
}

}  // namespace

QStringList CSerialPortCandidates::List() {
    return Order(qEnvironmentVariable("MYODEX_SERIAL_PORTS"), SystemTtyNames());
}

QStringList CSerialPortCandidates::Order(const QString& environmentValue, const QStringList& ttyNames) {
    QStringList result;
    static const QRegularExpression separators(QStringLiteral("[:,]"));
    // Each piece is trimmed, so a piece of only blanks is dropped, and a repeated path is kept
    // once: "/dev/ttyUSB0, /dev/ttyUSB0" yields one entry.
    for (const QString& part : environmentValue.split(separators, Qt::SkipEmptyParts)) {
        const QString path = part.trimmed();
        if (!path.isEmpty() && !result.contains(path)) {
            result.append(path);
        }
    }
    QStringList ttys = ttyNames;
    std::sort(ttys.begin(), ttys.end(), [](const QString& a, const QString& b) {
        if (Group(a) != Group(b)) {
            return Group(a) < Group(b);
        }
        return NumericLess(a, b);
    });
    for (const QString& tty : ttys) {
        // A tty that is also named in the variable keeps its earlier place and is not added a
        // second time.
        const QString path = QStringLiteral("/dev/") + tty;
        if (!result.contains(path)) {
            result.append(path);
        }
    }
    return result;
}

QStringList CSerialPortCandidates::SystemTtyNames() {
    // Virtual consoles and pseudo-terminals have no "device" entry; UARTs, USB adapters and
    // Bluetooth serial links do.
    QStringList names;
    const QDir sysTty(QStringLiteral("/sys/class/tty"));
    for (const QString& name : sysTty.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        if (QFileInfo::exists(sysTty.filePath(name + QStringLiteral("/device")))) {
            names.append(name);
        }
    }
    return names;
}
