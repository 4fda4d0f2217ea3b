/*
 * Turns picture names into files under the program data folder: PathOf lets IsBareFileName refuse
 * any name that could leave the kind's folder, then accepts the joined path only when a regular
 * file is there; Files lists the folder's PNG names.
 */
#include "catalogue/CCataloguePictures.h"

#include <QDir>
#include <QFileInfo>

#include "platform/CFolders.h"

QString CCataloguePictures::Folder(EKind kind) {
    return CFolders::ProgramDataFolder() + (kind == EKind::Machine ? QStringLiteral("/Images/Machines")
                                                                   : QStringLiteral("/Images/Movements"));
}

bool CCataloguePictures::IsBareFileName(const QString& name) {
    // "." and ".." would name the folder itself or its parent, never a file inside it.
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..")) {
        return false;
    }
    // Both separators: a name written on Windows may carry backslashes.
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1Char(':')) && !name.contains(QChar(0));
}

QString CCataloguePictures::PathOf(EKind kind, const QString& name) {
    if (!IsBareFileName(name)) {
        return {};
    }
    const QString path = Folder(kind) + QLatin1Char('/') + name;
    const QFileInfo info(path);
    return info.isFile() ? path : QString();
}

QStringList CCataloguePictures::Files(EKind kind) {
    QStringList files = QDir(Folder(kind)).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    // QDir::Name alone orders by letter case, so the second sort puts "apple.png" and "Birch.png"
    // in alphabetical order.
    files.sort(Qt::CaseInsensitive);
    return files;
}
