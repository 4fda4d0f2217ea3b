#pragma once

#include <QString>

// The template database: the delivered machine catalogue, built from resources/template at build
// time and carried inside the program as a resource. At start it is written out into the writable
// data folder, where the standard-data update opens it like any other database.
class CTemplateDatabase {
public:
    // The embedded file (present in programs that link the template resource).
    static QString ResourcePath() { return QStringLiteral(":/tmp_db/default_zel.s3db"); }
    // <writable data folder>/tmp_db
    static QString FolderPath();
    // <writable data folder>/tmp_db/default_zel.s3db
    static QString FilePath();

    // Creates the folder with any missing parents and writes the embedded template there unless the
    // file exists already. False when the folder or the file cannot be made; nothing is reported.
    static bool ExtractTemplateDatabase();
    // Writes the resource to the file unless the file exists (true then). The file appears whole or
    // not at all, so another instance starting at the same moment never opens half a template.
    static bool ExtractResourceToFile(const QString& resource, const QString& file);
};
