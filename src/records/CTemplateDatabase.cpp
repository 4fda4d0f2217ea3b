/*
 * Writes the embedded template database to a fixed path in the writable data folder once. Later
 * calls find the file there and leave it as it is, even if the embedded copy differs.
 */
#include "records/CTemplateDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/CFolders.h"

QString CTemplateDatabase::FolderPath() {
    return QDir(CFolders::WritableDataFolder()).filePath(QStringLiteral("tmp_db"));
}

QString CTemplateDatabase::FilePath() {
    return QDir(FolderPath()).filePath(QStringLiteral("default_zel.s3db"));
}

bool CTemplateDatabase::ExtractTemplateDatabase() {
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be made
    // stops the extraction.
    if (!QDir().mkpath(FolderPath())) {
        return false;
    }
    return ExtractResourceToFile(ResourcePath(), FilePath());
}

bool CTemplateDatabase::ExtractResourceToFile(const QString& resource, const QString& file) {
    if (QFileInfo::exists(file)) {
        return true;
    }
    QFile source(resource);
    if (!source.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = source.readAll();
    QSaveFile target(file);
    // A short write counts as a failure. A QSaveFile that is never committed is discarded, so no
    // partial file is left behind.
    if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size()) {
        return false;
    }
    return target.commit();
}
