/*
 * Builds the file names the save dialogs propose by joining who, what and the day through
 * CSaveLocation::FileName, and returns the folder those dialogs open in. A single test gives its
 * person, its test name and its creation day. Several tests give the person all share, else the
 * group all share, else an empty text as who, then the given word and day.
 */
#include "analysis/report/CZelSaveNames.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include "analysis/CAnalysisTest.h"
#include "platform/CDayNumber.h"
#include "platform/CSaveLocation.h"
#include "records/CZelGroup.h"
#include "records/CZelPerson.h"
#include "records/CZelTest.h"
#include "settings/CZelSettingsCtrl.h"

namespace {

// Days as the year first, so that names sort by date.
QString Day(double day) {
    return CDayNumber::ToDateTime(day).date().toString(QStringLiteral("yyyy-MM-dd"));
}

// Trimmed so that a missing first or last name leaves no stray space: "Müller" with an empty first
// name gives "Müller", not "Müller ".
QString PersonName(const QString& lastName, const QString& firstName) {
    return (lastName + QLatin1Char(' ') + firstName).trimmed();
}

// The one text all entries share, else empty.
QString Shared(const QStringList& texts) {
    // No tests give empty rather than reading the front of an empty list.
    if (texts.isEmpty()) {
        return {};
    }
    for (const QString& text : texts) {
        // Any differing entry ends the search, an empty one too: {"Müller Anna", "Müller Anna"}
        // gives "Müller Anna", but {"Müller Anna", ""} gives empty.
        if (text != texts.front()) {
            return {};
        }
    }
    return texts.front();
}

QString ForMany(const QStringList& persons, const QStringList& groups, const QString& what, double day) {
    QString who = Shared(persons);
    // The group is tried when the persons differ, and also when all their names are empty.
    if (who.isEmpty()) {
        who = Shared(groups);
    }
    return CSaveLocation::FileName(QStringList{who, what, Day(day)});
}

}  // namespace

QString CZelSaveNames::ForTest(const CAnalysisTest& test) {
    return CSaveLocation::FileName(
        QStringList{PersonName(test.LastName, test.FirstName), test.Name, Day(test.Created)});
}

QString CZelSaveNames::ForComparison(const std::vector<CAnalysisTest>& tests, double day) {
    QStringList persons;
    QStringList groups;
    for (const CAnalysisTest& test : tests) {
        persons << PersonName(test.LastName, test.FirstName);
        groups << test.GroupName;
    }
    return ForMany(persons, groups, QStringLiteral("Vergleich"), day);
}

QString CZelSaveNames::ForResults(const std::vector<CZelTest*>& tests, double day) {
    QStringList persons;
    QStringList groups;
    for (const CZelTest* test : tests) {
        // A null test, or one without a person, adds empty texts, which then share with nothing
        // but other empty ones.
        const CZelPerson* person = test ? test->GetPerson() : nullptr;
        persons << (person ? PersonName(person->GetLastName(), person->GetFirstName()) : QString());
        groups << (person && person->GetGroup() ? person->GetGroup()->GetName() : QString());
    }
    return ForMany(persons, groups, QStringLiteral("Ergebnisse"), day);
}

QString CZelSaveNames::DocumentsFolder() {
    return CZelSettingsCtrl::ChosenDocumentsFolder();
}
