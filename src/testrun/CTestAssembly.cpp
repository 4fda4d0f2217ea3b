/*
 * Builds the test to store from a working test. It copies the header data and every performance
 * with a result into a fresh CZelTest, and leaves the working test unchanged.
 */
#include "testrun/CTestAssembly.h"

QString CTestAssembly::NothingTakenMessage() {
    return QStringLiteral(
        "Der Test kann nicht gespeichert werden! Mindestens eine Übungsdurchführung ist erforderlich.");
}

QString CTestAssembly::WithoutLeadingBlanks(const QString& text) {
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace()) {
        ++start;
    }
    return text.mid(start);
}

std::optional<CZelTest> CTestAssembly::Assemble(const CZelTest& working, CZelPerson* person,
                                                const Details& details, QString* error) {
    // The test is built directly inside the optional for the person.
    std::optional<CZelTest> result(std::in_place, person);
    CZelTest& test = *result;
    test.SetType(0);
    test.SetName(WithoutLeadingBlanks(details.Name));
    test.SetMachine(working.GetMachine(), working.GetMachineID());
    test.SetSupervisor(details.Supervisor);
    test.SetAdditionalInfo(details.AdditionalInfo);
    test.SetLeverArmLength(details.LeverArmLength);
    test.SetCreated(working.GetCreated());

    int taken = 0;
    for (const CZelPerformance& performance : working.GetPerformances()) {
        if (performance.GetResult() == CZelPerformance::kNoResult) {
            continue;
        }
        CZelPerformance copy(performance);
        // -1 means no order number yet. The performance then gets the count of performances taken
        // before it: with the second of three skipped, the others are numbered 0 and 1.
        if (copy.GetExecuteNumber() == -1) {
            copy.SetExecuteNumber(taken);
        }
        test.AddPerformance(copy);
        ++taken;
    }
    // A test without any performance is not returned; the message goes to error when one was
    // given.
    if (taken == 0) {
        if (error) {
            *error = NothingTakenMessage();
        }
        return std::nullopt;
    }
    return result;
}
