#pragma once

#include <QString>

// The program's name and version, compiled in from the build.
class CVersionInfo {
public:
    // The file version text, "3.0.12.0" for this build.
    static QString FileVersion() { return QStringLiteral(MYODEX_VERSION_TEXT); }
    // The application title, the caption of every message box.
    static QString ApplicationTitle() { return QStringLiteral("Myodex 3"); }
    // The name under which the program records itself in a database.
    static QString SoftwareName() { return QStringLiteral("Myodex Software"); }
};
