/*
 * Reads the groups and persons of an old Paradox database and merges them into the open database
 * through the data manager. Run opens the GROUPS table and maps every record to a CZelGroup with
 * ImportGroups. If a PERSONS table can be opened, it scans that table once per group with
 * ImportPersons and attaches each person whose GroupID text equals the group's OldID. Before
 * writing, every group or person with a text that CWin1252 cannot encode is removed and listed.
 * Only a successful write marks the import as done in the settings, and ResultMessage turns the
 * CResult into the German text for the user.
 */
#include "maintenance/CZelParadoxImport.h"

#include <QDir>
#include <cmath>

#include "maintenance/CParadoxTable.h"
#include "platform/CWin1252.h"
#include "settings/CZelSettings.h"

namespace {

// Base table names handed to CParadoxTable::FindTableFile, which returns an empty path when the
// folder has no such table.
const QString kGroupsTable = QStringLiteral("GROUPS");
const QString kPersonsTable = QStringLiteral("PERSONS");
// At most this many refused entries are listed in the message; the rest are counted.
constexpr int kListedRefusals = 15;

// A field "as text": texts as they are, numbers without a fraction as whole numbers (the old keys
// are numbers in one table and may be texts in the other).
QString Text(const QVariant& value) {
    // An invalid variant gives an empty text, so a missing value compares like an empty key.
    if (!value.isValid()) {
        return {};
    }
    if (value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        if (!std::isfinite(number)) {
            return {};
        }
        // Fifteen significant digits print a whole-number key without a fraction or exponent:
        // 1234.0 becomes "1234", which then equals a key stored as the text "1234".
        return QString::number(number, 'g', 15);
    }
    if (value.typeId() == QMetaType::QString) {
        return value.toString();
    }
    // Any other variant type gives an empty text instead of a conversion.
    return {};
}

QString Text(const CParadoxTable& table, int record, const QString& field) {
    return Text(table.Value(record, field));
}

// A date-time field as a day number; 0 when it is empty or not a date.
double DayNumber(const CParadoxTable& table, int record, const QString& field) {
    const QVariant value = table.Value(record, field);
    // Only a finite double counts as a date; it is passed on unchanged, in the day numbering
    // CParadoxTable delivers.
    if (value.typeId() != QMetaType::Double || !std::isfinite(value.toDouble())) {
        return 0.0;
    }
    return value.toDouble();
}

// An integer field; 0 when it is empty, not a number or out of range.
int Integer(const CParadoxTable& table, int record, const QString& field) {
    const QVariant value = table.Value(record, field);
    double number = 0.0;
    if (value.typeId() == QMetaType::Double) {
        number = value.toDouble();
    } else if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        // A text counts only when the whole trimmed text parses: " 172 " gives 172, while "172 cm"
        // fails and gives 0.
        number = value.toString().trimmed().toDouble(&ok);
        if (!ok) {
            return 0;
        }
    }
    // Any other type leaves number at 0. The bound keeps the rounded value inside int: 3e9 gives
    // 0, and 171.6 rounds to 172.
    if (!std::isfinite(number) || std::fabs(number) > 2.0e9) {
        return 0;
    }
    return int(std::lround(number));
}

// The first text of the list that the database cannot store, with the character; empty when all
// can be stored.
QString FirstRefused(const QStringList& texts) {
    // Stops at the first text that cannot be encoded; CanEncode hands back the refused character
    // through bad.
    for (const QString& text : texts) {
        QString bad;
        if (!CWin1252::CanEncode(text, &bad)) {
            return bad;
        }
    }
    return {};
}

QStringList GroupTexts(const CZelGroup& g) {
    return {g.GetName(),         g.GetContactLastName(), g.GetContactFirstName(),
            g.GetContactPhone(), g.GetContactEmail(),    g.GetAdditionalInfo()};
}

QStringList PersonTexts(const CZelPerson& p) {
    return {p.GetLastName(), p.GetFirstName(), p.GetStreetAddress(), p.GetPostCode(), p.GetTown(),
            p.GetCountry(),  p.GetPhone(),     p.GetEmail(),         p.GetSex(),      p.GetAdditionalInfo()};
}

// Leaves out every group and person with a text the database cannot store and lists them: the
// insert would refuse them one by one in the middle of the import.
void LeaveOutUnstorable(std::list<CZelGroup>& groups, QStringList& refused) {
    // The loop advances with erase's returned iterator, so removing a group does not invalidate
    // it.
    for (auto group = groups.begin(); group != groups.end();) {
        const QString bad = FirstRefused(GroupTexts(*group));
        if (!bad.isEmpty()) {
            refused
                << QStringLiteral("Gruppe „%1“ mit allen Personen: Zeichen „%2“").arg(group->GetName(), bad);
            // A refused group is dropped together with all its persons, which are not listed one
            // by one.
            group = groups.erase(group);
            continue;
        }
        auto& persons = group->GetPersons();
        for (auto person = persons.begin(); person != persons.end();) {
            const QString badPerson = FirstRefused(PersonTexts(*person));
            if (!badPerson.isEmpty()) {
                refused << QStringLiteral("Person „%1, %2“ der Gruppe „%3“: Zeichen „%4“")
                               .arg(person->GetLastName(), person->GetFirstName(), group->GetName(),
                                    badPerson);
                // erase returns the next person, so the iterator advances only when nothing was
                // removed.
                person = persons.erase(person);
            } else {
                ++person;
            }
        }
        ++group;
    }
}

}  // namespace

// Only builds the path; whether it holds tables is checked by HoldsOldTables.
QString CZelParadoxImport::OldDatabaseFolder(const QString& documentsFolder) {
    return QDir(documentsFolder).filePath(QStringLiteral("ZelDB20"));
}

bool CZelParadoxImport::HoldsOldTables(const QString& folder) {
    // Only GROUPS is required here; a folder without PERSONS still counts as holding the old
    // tables.
    return !CParadoxTable::FindTableFile(folder, kGroupsTable).isEmpty();
}

bool CZelParadoxImport::OfferImportAtStart(const QString& documentsFolder, bool paradoxImported) {
    // An empty documents folder is excluded first, since a path built from it would be relative to
    // the current directory.
    return !paradoxImported && !documentsFolder.isEmpty() &&
           HoldsOldTables(OldDatabaseFolder(documentsFolder));
}

int CZelParadoxImport::WeightInGrams(const QVariant& weight) {
    double value = 0.0;
    if (weight.typeId() == QMetaType::Double) {
        value = weight.toDouble();
    } else if (weight.typeId() == QMetaType::QString) {
        bool ok = false;
        // Decimal commas are accepted: " 72,5 " becomes 72.5.
        value = weight.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok) {
            return 0;
        }
    } else {
        // An invalid variant or any other type gives 0.
        return 0;
    }
    if (!std::isfinite(value) || value <= 0.0) {
        return 0;
    }
    // Example: 72.5 is below 1000 and becomes 72500 grams; 72500 stays 72500; 0.4 becomes 400.
    const double grams = value < 1000.0 ? value * 1000.0 : value;
    // More than a thousand tonnes is no weight of a person but a damaged value.
    if (grams > 1.0e9) {
        return 0;
    }
    // The 1e9 bound keeps the rounded result inside int.
    return int(std::lround(grams));
}

void CZelParadoxImport::ImportGroups(const CParadoxTable& table, std::list<CZelGroup>& groups) {
    // Every record gives a group, even one with an empty ID; such a group never receives persons.
    for (int r = 0; r < table.RecordCount(); ++r) {
        CZelGroup& group = groups.emplace_back();
        // The key is trimmed so that it matches the trimmed GroupID of the persons.
        group.SetOldID(Text(table, r, QStringLiteral("ID")).trimmed());
        group.SetName(Text(table, r, QStringLiteral("Name")));
        group.SetContactFirstName(Text(table, r, QStringLiteral("ContactFirstName")));
        group.SetContactLastName(Text(table, r, QStringLiteral("ContactLastName")));
        group.SetContactPhone(Text(table, r, QStringLiteral("ContactPhone")));
        group.SetAdditionalInfo(Text(table, r, QStringLiteral("AdditionalInfo")));
        group.SetContactEmail(Text(table, r, QStringLiteral("ContactEmail")));
        group.SetCreated(DayNumber(table, r, QStringLiteral("Created")));
    }
}

void CZelParadoxImport::ImportPersons(const CParadoxTable& table, CZelGroup& group) {
    // A group without a key owns no persons: an empty GroupID would otherwise match it.
    if (group.GetOldID().isEmpty()) {
        return;
    }
    // The GroupID index is looked up once and reused for every record, while the other fields are
    // read by name.
    const int groupField = table.FieldIndex(QStringLiteral("GroupID"));
    for (int r = 0; r < table.RecordCount(); ++r) {
        // The whole table is scanned for every group, so the work grows with groups times persons;
        // a person whose GroupID matches no group is not imported.
        if (Text(table.Value(r, groupField)).trimmed() != group.GetOldID()) {
            continue;
        }
        CZelPerson person(&group);
        person.SetOldID(Text(table, r, QStringLiteral("ID")).trimmed());
        person.SetFirstName(Text(table, r, QStringLiteral("FirstName")));
        person.SetLastName(Text(table, r, QStringLiteral("LastName")));
        person.SetStreetAddress(Text(table, r, QStringLiteral("StreetAddress")));
        person.SetPostCode(Text(table, r, QStringLiteral("PostCode")));
        person.SetTown(Text(table, r, QStringLiteral("Town")));
        person.SetCountry(Text(table, r, QStringLiteral("Country")));
        person.SetPhone(Text(table, r, QStringLiteral("Phone")));
        person.SetEmail(Text(table, r, QStringLiteral("Email")));
        person.SetSex(Text(table, r, QStringLiteral("Sex")));
        person.SetAdditionalInfo(Text(table, r, QStringLiteral("AdditionalInfo")));
        person.SetDateOfBirth(DayNumber(table, r, QStringLiteral("DateOfBirth")));
        person.SetCreated(DayNumber(table, r, QStringLiteral("Created")));
        // The raw variant goes to WeightInGrams, which also accepts texts with a decimal comma.
        person.SetWeight(WeightInGrams(table.Value(r, QStringLiteral("Weight"))));
        person.SetHeight(Integer(table, r, QStringLiteral("Height")));
        group.AppendPerson(person);
    }
}

CZelParadoxImport::CResult CZelParadoxImport::Run(
    CBaseZelDataManager& manager, const QString& folder,
    const CBaseZelDataManager::ProgressText& progressText,
    const CBaseZelDataManager::ProgressPosition& progressPosition) {
    CResult result;
    const QString groupsFile = CParadoxTable::FindTableFile(folder, kGroupsTable);
    if (groupsFile.isEmpty()) {
        result.outcome = EOutcome::NoGroupsTable;
        return result;
    }
    CParadoxTable groupsTable;
    // An unreadable GROUPS table ends the run before anything is written, and its error text is
    // kept for the message.
    if (!groupsTable.Open(groupsFile)) {
        result.outcome = EOutcome::GroupsUnreadable;
        result.groupsProblem = groupsTable.ErrorText();
        return result;
    }
    std::list<CZelGroup> groups;
    ImportGroups(groupsTable, groups);
    // The count of truncated memo texts starts with the groups table; the persons table's count is
    // added only if that table was read.
    result.truncatedTexts = groupsTable.TruncatedTexts();

    const QString personsFile = CParadoxTable::FindTableFile(folder, kPersonsTable);
    CParadoxTable personsTable;
    // A missing or unreadable PERSONS table does not stop the run: the groups are still written,
    // and personsProblem explains it in the message.
    if (personsFile.isEmpty()) {
        result.personsProblem = QStringLiteral("Die Tabelle PERSONS.DB fehlt.");
    } else if (!personsTable.Open(personsFile)) {
        result.personsProblem = personsTable.ErrorText();
    } else {
        for (CZelGroup& group : groups) {
            ImportPersons(personsTable, group);
        }
        result.truncatedTexts += personsTable.TruncatedTexts();
    }
    // Filtering runs after the persons are attached, so a refused group drops its persons with it,
    // and a refused person leaves its group in place.
    LeaveOutUnstorable(groups, result.refused);

    // On a failed write the outcome is WriteFailed and the settings flag stays unset; on success
    // the counts hold new and already present groups and persons.
    if (!manager.ImportOldDatabase(groups, progressText, progressPosition, false, &result.counts)) {
        result.outcome = EOutcome::WriteFailed;
        return result;
    }
    result.outcome = EOutcome::Imported;
    // Set only after a successful write, including one where every group and person already
    // existed.
    manager.GetSettings().SetParadoxImported(true);
    return result;
}

QString CZelParadoxImport::ResultMessage(const CResult& result, const QString& folder) {
    const QString shownFolder = QDir::toNativeSeparators(folder);
    // Each outcome except Imported returns its own text; Imported breaks out to build the summary.
    switch (result.outcome) {
        case EOutcome::NoGroupsTable:
            return QStringLiteral(
                       "Im Ordner „%1“ wurde keine alte Datenbank gefunden: die Tabelle GROUPS.DB fehlt.\n"
                       "Wählen Sie den Ordner, der die Dateien GROUPS.DB und PERSONS.DB enthält.")
                .arg(shownFolder);
        case EOutcome::GroupsUnreadable:
            return QStringLiteral(
                       "Die Tabelle GROUPS.DB im Ordner „%1“ kann nicht gelesen werden.\n%2\n\n"
                       "Es wurde nichts importiert.")
                .arg(shownFolder, result.groupsProblem);
        case EOutcome::WriteFailed:
            return QStringLiteral(
                "Der Import wurde abgebrochen. Es wurde nichts in die Datenbank übernommen.");
        case EOutcome::Imported:
            break;
    }
    QString text = QStringLiteral(
                       "Die alte Datenbank wurde importiert.\n"
                       "Gruppen: %1 neu, %2 schon vorhanden.\nPersonen: %3 neu, %4 schon vorhanden.")
                       .arg(result.counts.groupsAdded)
                       .arg(result.counts.groupsFound)
                       .arg(result.counts.personsAdded)
                       .arg(result.counts.personsFound);
    // Groups without persons were written, so the summary is kept and the persons' problem is
    // appended.
    if (!result.personsProblem.isEmpty()) {
        text += QStringLiteral(
                    "\n\nDie Personen konnten nicht gelesen werden; nur die Gruppen wurden übernommen.\n") +
                result.personsProblem;
    }
    if (result.truncatedTexts > 0) {
        text +=
            QStringLiteral(
                "\n\n%1 längere Texte (Memofelder) wurden nur mit ihrem Anfang übernommen; ihr Rest steht "
                "in den .MB-Dateien der alten Datenbank.")
                .arg(result.truncatedTexts);
    }
    if (!result.refused.isEmpty()) {
        text += QStringLiteral(
            "\n\nFolgende Einträge enthalten Zeichen, die diese Datenbank nicht speichern kann, und wurden "
            "nicht übernommen:");
        // Only the first kListedRefusals entries are listed: with 20 refusals, 15 lines appear,
        // then "... und 5 weitere.".
        for (int i = 0; i < result.refused.size() && i < kListedRefusals; ++i) {
            text += QStringLiteral("\n") + result.refused[i];
        }
        if (result.refused.size() > kListedRefusals) {
            text += QStringLiteral("\n... und %1 weitere.").arg(result.refused.size() - kListedRefusals);
        }
    }
    return text;
}
