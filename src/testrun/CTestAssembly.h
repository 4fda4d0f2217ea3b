#pragma once

#include <QString>
#include <optional>

#include "records/CZelTest.h"

class CZelPerson;

// Turns the working test of the measuring or manual step into the test that is stored. The working
// test is only read: the order numbers and the test reference are set on the copies, so a second
// attempt after a failed save starts from the same working test.
class CTestAssembly {
public:
    // What the user has entered in the save dialog, and the lever arm chosen for the run.
    struct Details {
        QString Name;
        QString Supervisor;
        QString AdditionalInfo;
        int LeverArmLength = 0;
    };

    // The test to store for the person: type 0, the working test's machine and Created, the name
    // with leading blanks removed, and every performance with a result, numbered 0, 1, 2, ... in
    // measuring order (a number already given is kept). Nothing when no performance has a result;
    // then error (when given) holds the message for the user.
    static std::optional<CZelTest> Assemble(const CZelTest& working, CZelPerson* person,
                                            const Details& details, QString* error = nullptr);

    static QString NothingTakenMessage();
    // A test's name as it is stored: without leading blanks.
    static QString WithoutLeadingBlanks(const QString& text);
};
