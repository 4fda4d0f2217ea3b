#pragma once

#include <QString>
#include <QStringList>

// The pictures of machines and movements, shipped in the program data folder's Images/Machines and
// Images/Movements. A picture name comes from the database, which another station may have written: only
// a bare file name is looked up, and only in its folder.
class CCataloguePictures {
public:
    enum class EKind { Machine, Movement };

    static QString Folder(EKind kind);
    // The full path of the picture, or empty when the name is not a bare file name or the file is missing.
    static QString PathOf(EKind kind, const QString& name);
    // The "*.png" files of the folder, sorted.
    static QStringList Files(EKind kind);
    // True for a name without folder parts that names a file in the folder itself.
    static bool IsBareFileName(const QString& name);
};
