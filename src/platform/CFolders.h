#pragma once

#include <QString>

// The folders the program works in. Each can be moved with an environment variable, which is how
// tests and administrators place them:
//   MYODEX_DOCUMENTS         the user's documents folder
//   MYODEX_COMMON_DOCUMENTS  the documents folder shared by all users
//   MYODEX_PROGRAM_DATA      the program's read-only data (Images, manual)
//   MYODEX_DATA_DIR          the program's writable data (the template database)
class CFolders {
public:
    // The user's documents folder.
    static QString Documents();
    // The folder shared by all users. Linux has no public documents folder that every user may
    // write to on a fresh machine, so it defaults to the user's public share folder (~/Public);
    // an administrator points MYODEX_COMMON_DOCUMENTS at a folder shared by a group.
    static QString CommonDocuments();
    // The folder of the running executable.
    static QString ExecutableFolder();
    // Images and the manual: beside the executable in a build, <prefix>/share/myodex when installed.
    static QString ProgramDataFolder();
    // Where the program may write its own files (the template database).
    static QString WritableDataFolder();
    // Paths in settings of the old Windows program may hold the all-users profile token
    // "%ALLUSERSPROFILE%"; it is replaced where it stands by the environment variable of that name,
    // or, where it is not set (always on Linux), by the folder shared by all users.
    static QString ExpandAllUsersProfile(const QString& path);
    // A path from the settings as it can be used here. Settings written by the Windows program
    // hold Windows paths: the all-users token is expanded and the backslashes of a Windows path
    // become "/" ("ZelDB30\zel.s3db" is a relative path). A path on a drive ("C:\..."), on a
    // network share ("\\server\...") or from the root of the current drive ("\Daten\...") names
    // nothing on this machine: the result is then false and local is empty. A path without the token
    // that already holds "/" is taken as it is (a backslash is a valid character of a file name
    // here).
    static bool LocalPath(const QString& path, QString& local);
    // The current working directory.
    static QString CurrentFolder();
};
