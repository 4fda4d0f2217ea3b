/*
 * Tells whether the ftdi_sio kernel module is available under a given file-system root. It looks
 * first for a loaded or built-in module in /sys/module, then for a line naming ftdi_sio.ko in the
 * kernel release's modules.dep or modules.builtin. DriverLine turns that into either a
 * not-installed message or the module name with the kernel release.
 */
#include "service/CDriverInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

namespace {
const char* const ModuleName = "ftdi_sio";

bool ListMentions(const QString& path) {
    QFile file(path);
    // A missing or unreadable list counts as no mention.
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // Any line containing /ftdi_sio.ko matches, so a compressed name such as ftdi_sio.ko.xz counts
    // too.
    const QByteArray needle = QByteArray("/") + ModuleName + ".ko";
    while (!file.atEnd()) {
        if (file.readLine().contains(needle)) {
            return true;
        }
    }
    return false;
}
}  // namespace

QString CDriverInfo::DriverLine() {
    return DriverLine(QStringLiteral("/"), QSysInfo::kernelVersion());
}

QString CDriverInfo::DriverLine(const QString& root, const QString& kernelRelease) {
    if (!ModulePresent(root, kernelRelease)) {
        return QStringLiteral("Die Treiber sind nicht installiert!");
    }
    return QStringLiteral("%1 (Linux %2)").arg(QString::fromLatin1(ModuleName), kernelRelease);
}

bool CDriverInfo::ModulePresent(const QString& root, const QString& kernelRelease) {
    if (QFileInfo::exists(root + QStringLiteral("/sys/module/") + ModuleName)) {
        return true;
    }
    const QString modules = root + QStringLiteral("/lib/modules/") + kernelRelease;
    return ListMentions(modules + QStringLiteral("/modules.dep")) ||
           ListMentions(modules + QStringLiteral("/modules.builtin"));
}
