/*
 * Maintains the SoftwareVersion table: program name, version text, and the creation and
 * last-change day numbers. RecordVersion builds its own controllers on the given database and runs
 * two transactions in order. The first makes sure this program's row exists and carries
 * fileVersion. The second makes sure TestReferences holds a row for the program's own tests table.
 * Both steps always run, and the result is true only when both succeeded.
 */
#include "db/CZelVersionDataCtrl.h"

#include <algorithm>

#include "db/CSqlStatement.h"
#include "db/CSqlTransaction.h"
#include "db/CZelTestrefDataCtrl.h"
#include "db/CaZelDatabase.h"
#include "platform/CDayNumber.h"

namespace {
const QString kTable = QStringLiteral("SoftwareVersion");
const QString kOwnTestsTable = QStringLiteral("MyodexTests");
}  // namespace

CZelVersionDataCtrl::CZelVersionDataCtrl(CaZelDatabase& db) : m_db(db) {
    if (m_db.IsTableMissing(kTable) == 1) {
        CSqlStatement(
            m_db.GetHandle(),
            QStringLiteral("CREATE TABLE SoftwareVersion ( Software varchar(100), Version varchar(50), "
                           "Created double, LastChange double);"),
            CSqlStatement::Report::Silent)
            .Execute();
    }
}

bool CZelVersionDataCtrl::AddVersion(const QString& software, const QString& version) {
    // One timestamp for both columns, so a new row starts with Created equal to LastChange.
    const double now = CDayNumber::Now();
    return CSqlStatement::Query(
        m_db.GetHandle(),
        QStringLiteral(
            "INSERT INTO SoftwareVersion (Software, Version, Created, LastChange) values (?, ?, ?, ?)"),
        [&](CSqlStatement& s) {
            return s.BindText(1, software) && s.BindText(2, version) && s.BindDouble(3, now) &&
                   s.BindDouble(4, now);
        },
        {});
}

bool CZelVersionDataCtrl::UpdateVersion(const QString& software, const QString& version) {
    return CSqlStatement::Query(
        m_db.GetHandle(),
        QStringLiteral("UPDATE SoftwareVersion SET Version = ?, LastChange = ? WHERE Software = ?"),
        [&](CSqlStatement& s) {
            // With no key, every row of that Software name is updated.
            return s.BindText(1, version) && s.BindDouble(2, CDayNumber::Now()) && s.BindText(3, software);
        },
        {});
}

bool CZelVersionDataCtrl::GetVersion(const QString& software, QString& version) {
    return CSqlStatement::Query(
        m_db.GetHandle(), QStringLiteral("SELECT * FROM SoftwareVersion WHERE Software = ?"),
        [&](CSqlStatement& s) { return s.BindText(1, software); },
        [&](CSqlStatement& row) { version = row.ColumnText(1); }, CSqlStatement::Report::Silent);
}

bool CZelVersionDataCtrl::GetAllVersions(QStringList& software, QStringList& version, QList<double>& created,
                                         QList<double>& lastChange) {
    return CSqlStatement::Query(
        m_db.GetHandle(), QStringLiteral("SELECT * FROM SoftwareVersion"), {},
        [&](CSqlStatement& row) {
            software.append(row.ColumnText(0));
            version.append(row.ColumnText(1));
            created.append(row.ColumnDouble(2));
            lastChange.append(row.ColumnDouble(3));
        },
        CSqlStatement::Report::Silent);
}

bool CZelVersionDataCtrl::RecordVersion(CaZelDatabase& db, const QString& fileVersion) {
    const QString software = CVersionInfo::SoftwareName();
    // Several programs may start on a new file at the same moment. Each step reads and writes in one
    // immediate transaction, so that what it found missing is asked again under the write lock and
    // the second program finds the first one's row instead of adding its own.
    CZelVersionDataCtrl versions(db);
    const bool versionOk = CSqlTransaction::Run(db.GetHandle(), [&] {
        QString stored;
        // A failed read leaves stored empty, which sends it down the missing-row path below.
        versions.GetVersion(software, stored);
        bool ok = true;
        if (stored.isEmpty()) {
            // A row with an empty version is brought up to date below rather than joined by a second row.
            QStringList names, unusedVersions;
            QList<double> unusedCreated, unusedChanged;
            versions.GetAllVersions(names, unusedVersions, unusedCreated, unusedChanged);
            // Example: for a row "X" with an empty version and fileVersion "2.1", nothing is
            // added; stored stays empty, so the update below sets "2.1". Without any row for "X",
            // the row is added with "2.1" and no update follows.
            if (!names.contains(software)) {
                ok = versions.AddVersion(software, fileVersion);
                // Set to fileVersion so that the comparison below skips an update of a row just
                // written.
                stored = fileVersion;
            }
        }
        if (ok && fileVersion != stored) {
            ok = versions.UpdateVersion(software, fileVersion);
        }
        return ok;
    });

    CZelTestrefDataCtrl testrefs(db);
    const bool testrefOk = CSqlTransaction::Run(db.GetHandle(), [&] {
        QList<CZelTestref> refs;
        testrefs.GetAllTestrefs(refs);
        const bool own = std::any_of(refs.cbegin(), refs.cend(),
                                     [](const CZelTestref& ref) { return ref.TableName == kOwnTestsTable; });
        if (own) {
            return true;
        }
        CZelTestref ref;
        ref.Software = software;
        ref.TableName = kOwnTestsTable;
        return testrefs.AddTestref(ref);
    });
    // A failed version step does not stop the test reference step.
    return versionOk && testrefOk;
}
