#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <memory>

#include "db/CSqlStatement.h"
#include "db/CZelDatabase_SQLite.h"
#include "records/CGroupZelDataCtrl.h"
#include "records/CPersonZelDataCtrl.h"
#include "records/CZelTestDataCtrl.h"
#include "records/CZelTestPerformanceDataCtrl.h"
#include "support/CTempFolder.h"

// A database file of its own with the four controllers on it, and plain SQL for looking behind
// their backs.
class CPeopleDatabase {
public:
    CPeopleDatabase() {
        EXPECT_TRUE(db.Open(folder.File("zel.s3db")));
        groups = std::make_unique<CGroupZelDataCtrl>(db);
        persons = std::make_unique<CPersonZelDataCtrl>(db);
        tests = std::make_unique<CZelTestDataCtrl>(db);
        performances = std::make_unique<CZelTestPerformanceDataCtrl>(db);
    }

    bool Exec(const QString& sql) { return CSqlStatement(db.GetHandle(), sql).Execute(); }
    // The first column of the first row, as text; "<none>" without a row.
    QString Value(const QString& sql) {
        CSqlStatement query(db.GetHandle(), sql);
        return query.Step() == CSqlStatement::StepResult::Row ? query.ColumnText(0)
                                                              : QStringLiteral("<none>");
    }
    int Count(const QString& table) { return Value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }

    // A stored group with one stored person in it.
    CZelPerson& AddPerson(CZelGroup& group, const QString& lastName) {
        CZelPerson person(&group);
        person.SetLastName(lastName);
        EXPECT_TRUE(persons->Insert(person));
        return group.AppendPerson(person);
    }
    CZelGroup NewGroup(const QString& name) {
        CZelGroup group;
        group.SetName(name);
        EXPECT_TRUE(groups->Insert(group));
        return group;
    }

    CTempFolder folder;
    CZelDatabase_SQLite db{QStringLiteral("Zel Database")};
    std::unique_ptr<CGroupZelDataCtrl> groups;
    std::unique_ptr<CPersonZelDataCtrl> persons;
    std::unique_ptr<CZelTestDataCtrl> tests;
    std::unique_ptr<CZelTestPerformanceDataCtrl> performances;
};
