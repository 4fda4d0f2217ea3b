/*
 * Resolves the folders the program reads and writes. Each folder first checks its environment
 * override, which is cleaned, then falls back to Qt standard locations or to paths around the
 * executable. LocalPath turns paths from Windows settings into paths usable here: it expands the
 * all-users token and converts backslashes, and it refuses drive and share paths.
 */
#include "platform/CFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

const QString& AllUsersToken() {
    static const QString token = QStringLiteral("%ALLUSERSPROFILE%");
    return token;
}

// "C:", "C:\..." and "C:relative": a drive of a Windows machine.
bool NamesDrive(const QString& path) {
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    return drive.match(path).hasMatch();
}

QString FromEnvironment(const char* name) {
    const QString value = qEnvironmentVariable(name);
    // A variable that is set but empty counts as unset; cleanPath removes trailing and doubled
    // separators.
    return value.isEmpty() ? QString() : QDir::cleanPath(value);
}

}  // namespace

QString CFolders::Documents() {
    const QString moved = FromEnvironment("MYODEX_DOCUMENTS");
    if (!moved.isEmpty()) {
        return moved;
    }
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString CFolders::CommonDocuments() {
    const QString moved = FromEnvironment("MYODEX_COMMON_DOCUMENTS");
    if (!moved.isEmpty()) {
        return moved;
    }
    const QString share = QStandardPaths::writableLocation(QStandardPaths::PublicShareLocation);
    // When the platform reports no public share location, ~/Public under the home folder is used.
    return share.isEmpty() ? QDir::homePath() + QStringLiteral("/Public") : share;
}

QString CFolders::ExecutableFolder() {
    if (QCoreApplication::instance()) {
        return QCoreApplication::applicationDirPath();
    }
    // Without an application object, this reads the /proc/self/exe link and keeps everything
    // before its last "/".
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

QString CFolders::ProgramDataFolder() {
    const QString moved = FromEnvironment("MYODEX_PROGRAM_DATA");
    if (!moved.isEmpty()) {
        return moved;
    }
    const QString exe = ExecutableFolder();
    // For example, an executable in "/usr/bin" looks for "/usr/share/myodex".
    const QString installed = QDir::cleanPath(exe + QStringLiteral("/../share/myodex"));
    if (QFileInfo(installed).isDir()) {
        return installed;
    }
    return exe;
}

QString CFolders::WritableDataFolder() {
    const QString moved = FromEnvironment("MYODEX_DATA_DIR");
    if (!moved.isEmpty()) {
        return moved;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/myodex");
}

QString CFolders::CurrentFolder() {
    return QDir::currentPath();
}

QString CFolders::ExpandAllUsersProfile(const QString& path) {
    const QString& token = AllUsersToken();
    // Only the first occurrence of the token is replaced.
    const qsizetype at = path.indexOf(token);
    if (at < 0) {
        return path;
    }
    QString value = qEnvironmentVariable("ALLUSERSPROFILE");
    if (value.isEmpty()) {
        value = CommonDocuments();
    }
    return QString(path).replace(at, token.size(), value);
}

bool CFolders::LocalPath(const QString& path, QString& local) {
    local.clear();
    const bool token = path.contains(AllUsersToken());
    // "\\server\share" and "\Daten" (the root of whatever drive was current) are Windows places too.
    if (!token && (path.startsWith(QLatin1Char('\\')) || NamesDrive(path))) {
        return false;
    }
    QString expanded = ExpandAllUsersProfile(path);
    // With the token, the expanded value already holds "/", so the plain-path rule would keep the
    // rest as it is. The token forces conversion: "%ALLUSERSPROFILE%\ZelDB30" becomes
    // "/home/u/Public/ZelDB30" rather than keeping the backslash.
    if (token || (expanded.contains(QLatin1Char('\\')) && !expanded.contains(QLatin1Char('/')))) {
        expanded = QDir::cleanPath(expanded.replace(QLatin1Char('\\'), QLatin1Char('/')));
    }
    // ALLUSERSPROFILE itself may name a drive where the environment came from Windows.
    if (NamesDrive(expanded)) {
        return false;
    }
    // local is filled only on success; every false result leaves it empty.
    local = expanded;
    return true;
}
