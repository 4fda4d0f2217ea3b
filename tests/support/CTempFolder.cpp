/*
 * Gives each test its own temporary folder: QTemporaryDir makes a unique folder from the template
 * and removes it with the object. File maps names into it, Write and Read move bytes through it,
 * and UseForProgramFolders points the program's folder variables beneath it.
 */
#include "support/CTempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

CTempFolder::CTempFolder() : m_dir(QDir::tempPath() + QStringLiteral("/myodex-test-XXXXXX")) {}

QString CTempFolder::File(const QString& name) const {
    return m_dir.filePath(name);
}

QString CTempFolder::Write(const QString& name, const QByteArray& bytes) const {
    const QString path = File(name);
    // Creating the parent folders first lets a name contain subfolders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
    return path;
}

QByteArray CTempFolder::Read(const QString& path) {
    QFile file(path);
    // An unreadable file and an empty file both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void CTempFolder::UseForProgramFolders() const {
    qputenv("MYODEX_DOCUMENTS", (Path() + "/home/Documents").toUtf8());
    qputenv("MYODEX_COMMON_DOCUMENTS", (Path() + "/public").toUtf8());
    qputenv("MYODEX_DATA_DIR", (Path() + "/data").toUtf8());
}
