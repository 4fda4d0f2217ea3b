/*
 * Checks CTestAssembly::Assemble, which copies a working test into a test ready to be stored. The
 * fixture builds one machine with two movements and a working test. Fill then adds one performance
 * per given result, the first two on the left movement and the rest on the right. The tests check
 * that untaken performances are dropped, the rest numbered from 0, the dialog details and run data
 * carried over, an empty result refused with a message, and the working test left as it was.
 */
#include <gtest/gtest.h>

#include "records/CZelMachine.h"
#include "records/CZelPerson.h"
#include "testrun/CTestAssembly.h"

namespace {

// A working test as the measuring step builds it: two movements, two contractions each, results
// given per performance (kNoResult = skipped or never accepted).
class TestAssemblyTest : public ::testing::Test {
protected:
    void SetUp() override {
        machine.ID = 7;
        machine.MachineName = "Beinpresse";
        CZelMovement movement;
        movement.ID = 70;
        movement.MovementName = "Links";
        // The pointers keep the addresses of the movements stored in the machine; the same local
        // movement is reused for the second append.
        left = &machine.AppendMovement(movement);
        movement.ID = 71;
        movement.MovementName = "Rechts";
        right = &machine.AppendMovement(movement);
        working.SetMachine(&machine, machine.ID);
        working.SetCreated(46000.5);
        working.SetAdditionalInfo("Die Testergebnisse wurden manuell eingegeben.");
    }

    void Fill(std::initializer_list<double> results) {
        int i = 0;
        for (double result : results) {
            CZelPerformance performance(&working);
            // Indexes 0 and 1 go to the left movement, every later one to the right.
            performance.SetMovement(i < 2 ? left : right, i < 2 ? left->ID : right->ID);
            performance.SetResult(result);
            // 250 equal data points per performance let the tests check that the recorded data is
            // copied.
            performance.SetData(QVector<double>(250, result));
            working.AddPerformance(performance);
            ++i;
        }
    }

    CZelPerson person;
    CZelMachine machine;
    CZelMovement* left = nullptr;
    CZelMovement* right = nullptr;
    // person is declared before working, so it is built first and destroyed last.
    CZelTest working{&person};
    // The name starts with blanks so that the trimming can be checked; 350 is the lever arm length
    // expected on the stored test.
    const CTestAssembly::Details details{"  AB 11.12.2026 - 1", "Dr. Weiß", "Info", 350};
};

TEST_F(TestAssemblyTest, TakenPerformancesAreNumberedWithoutGaps) {
    constexpr double no = CZelPerformance::kNoResult;
    struct Case {
        const char* label;
        std::initializer_list<double> results;
        std::vector<double> stored;
    };
    const Case cases[] = {
        {"all taken", {10, 11, 12, 13}, {10, 11, 12, 13}}, {"first skipped", {no, 11, 12, 13}, {11, 12, 13}},
        {"middle skipped", {10, no, no, 13}, {10, 13}},    {"only last", {no, no, no, 13}, {13}},
        {"zero counts as taken", {0, no, no, no}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The fixture is shared by all cases of this test, so the performances are cleared before
        // each refill.
        working.SetPerformances({});
        Fill(c.results);
        QString error;
        const std::optional<CZelTest> stored = CTestAssembly::Assemble(working, &person, details, &error);
        ASSERT_TRUE(stored);
        EXPECT_TRUE(error.isEmpty());
        ASSERT_EQ(stored->GetPerformances().size(), c.stored.size());
        int k = 0;
        for (const CZelPerformance& p : stored->GetPerformances()) {
            // Numbers count only the taken performances: with {no, 11, 12, 13} the stored ones get
            // 0, 1 and 2.
            EXPECT_EQ(p.GetExecuteNumber(), k);
            EXPECT_EQ(p.GetResult(), c.stored[size_t(k)]);
            // Each stored performance points at the stored copy, not at the working test.
            EXPECT_EQ(p.GetTest(), &*stored);
            EXPECT_EQ(p.GetData().size(), 250);
            ++k;
        }
    }
}

TEST_F(TestAssemblyTest, StoredTestCarriesTheDialogAndTheRun) {
    Fill({10, CZelPerformance::kNoResult, 12, 13});
    const std::optional<CZelTest> stored = CTestAssembly::Assemble(working, &person, details);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetPerson(), &person);
    EXPECT_EQ(stored->GetType(), 0);
    EXPECT_EQ(stored->GetName(), "AB 11.12.2026 - 1");  // leading blanks removed
    EXPECT_EQ(stored->GetSupervisor(), "Dr. Weiß");
    EXPECT_EQ(stored->GetAdditionalInfo(), "Info");
    EXPECT_EQ(stored->GetLeverArmLength(), 350);
    EXPECT_EQ(stored->GetMachine(), &machine);
    EXPECT_EQ(stored->GetMachineID(), 7);
    EXPECT_EQ(stored->GetCreated(), 46000.5);
    EXPECT_EQ(stored->GetID(), -1);
    // With {10, no, 12, 13} the second stored performance is the third filled, index 2, so it
    // belongs to the right movement with ID 71.
    const CZelPerformance& second = *std::next(stored->GetPerformances().begin());
    EXPECT_EQ(second.GetMovement(), right);
    EXPECT_EQ(second.GetMovementID(), 71);
}

TEST_F(TestAssemblyTest, NothingTakenIsRefusedWithTheMessage) {
    constexpr double no = CZelPerformance::kNoResult;
    for (std::initializer_list<double> results :
         {std::initializer_list<double>{no, no, no, no}, std::initializer_list<double>{}}) {
        working.SetPerformances({});
        Fill(results);
        QString error;
        EXPECT_FALSE(CTestAssembly::Assemble(working, &person, details, &error));
        EXPECT_EQ(error,
                  "Der Test kann nicht gespeichert werden! Mindestens eine Übungsdurchführung ist "
                  "erforderlich.");
    }
}

TEST_F(TestAssemblyTest, WorkingTestStaysUntouchedSoARetryGivesTheSameTest) {
    Fill({CZelPerformance::kNoResult, 11, 12, 13});
    const std::optional<CZelTest> first = CTestAssembly::Assemble(working, &person, details);
    ASSERT_TRUE(first);
    for (const CZelPerformance& p : working.GetPerformances()) {
        // The working performances keep execute number -1 and their link to the working test, so
        // assembling again starts from the same state.
        EXPECT_EQ(p.GetExecuteNumber(), -1);
        EXPECT_EQ(p.GetTest(), &working);
    }
    // The save failed; the user saves again from the same working test.
    const std::optional<CZelTest> second = CTestAssembly::Assemble(working, &person, details);
    ASSERT_TRUE(second);
    // Three of the four performances are taken.
    ASSERT_EQ(second->GetPerformances().size(), 3u);
    int k = 0;
    for (const CZelPerformance& p : second->GetPerformances()) {
        EXPECT_EQ(p.GetExecuteNumber(), k++);
        EXPECT_EQ(p.GetTest(), &*second);
    }
}

}  // namespace
