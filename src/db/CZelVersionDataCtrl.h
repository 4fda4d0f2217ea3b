#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/CVersionInfo.h"

class CaZelDatabase;

// The SoftwareVersion table: which programs have used the file, at which version. Software is
// treated as unique, though the table has no key.
class CZelVersionDataCtrl {
public:
    // Creates the table when it is missing; a failure shows only at the first statement.
    explicit CZelVersionDataCtrl(CaZelDatabase& db);

    bool AddVersion(const QString& software, const QString& version);
    bool UpdateVersion(const QString& software, const QString& version);
    // The version of the last row for the software; version stays untouched without one.
    bool GetVersion(const QString& software, QString& version);
    bool GetAllVersions(QStringList& software, QStringList& version, QList<double>& created,
                        QList<double>& lastChange);

    // Records this program in the file each time the catalogue and tests are opened: its row in
    // SoftwareVersion (added, or brought to the running version) and its own entry in
    // TestReferences. The version text is a parameter so that another build can be simulated.
    static bool RecordVersion(CaZelDatabase& db, const QString& fileVersion = CVersionInfo::FileVersion());

private:
    CaZelDatabase& m_db;
};
