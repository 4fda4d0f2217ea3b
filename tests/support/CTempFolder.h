#pragma once

#include <QString>
#include <QTemporaryDir>

// A temporary folder for one test, removed afterwards.
class CTempFolder {
public:
    CTempFolder();
    QString Path() const { return m_dir.path(); }
    // Path of an entry inside the folder.
    QString File(const QString& name) const;
    // Writes bytes to a file inside the folder (creating parent folders) and returns its path.
    QString Write(const QString& name, const QByteArray& bytes) const;
    static QByteArray Read(const QString& path);
    // Points the program's documents, shared documents and data folders (their environment
    // variables) into this folder, so that a test never touches the machine's own.
    void UseForProgramFolders() const;

private:
    QTemporaryDir m_dir;
};
