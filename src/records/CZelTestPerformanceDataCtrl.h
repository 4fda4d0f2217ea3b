#pragma once

#include <functional>

#include "records/CZelPerformance.h"
#include "records/CaZelDataCtrl.h"

class CZelMovement;
class CZelTest;

// The MyodexTestPerformances table. It has no primary key: an ID is unique only because it is
// allocated under the write lock together with the insert.
class CZelTestPerformanceDataCtrl : public CaZelDataCtrl<CZelPerformance> {
public:
    // The movement of the test's machine with the given ID, or null when it has none.
    using MovementLookup = std::function<CZelMovement*(int movementId)>;

    // Creates the table when it is missing. Its changes are not counted for other instances: a
    // test's changes show in MyodexTests.
    explicit CZelTestPerformanceDataCtrl(CaZelDatabase& database);

    // Writes the performance for its Test's ID; the new ID reaches the record only when the row was
    // written.
    bool Insert(CZelPerformance& performance) override;
    // Does nothing: performances go with their test (DeleteOfTest).
    bool Delete(const CZelPerformance& performance) override;
    // Stores the movement's ID.
    bool Update(const CZelPerformance& performance) override;

    // The same as Insert with the TestID given.
    bool InsertOfTest(CZelPerformance& performance, int testId);
    // Replaces the test's performances by its rows, with their force curves, each linked to
    // movementFor(MovementID) when given. Silent; a failure leaves the test as it was.
    bool LoadPerformances(CZelTest& test, const MovementLookup& movementFor);
    // The same, each linked to the first movement of the test's machine with its MovementID.
    bool LoadPerformances(CZelTest& test);
    bool DeleteOfTest(const CZelTest& test);
    bool DeleteOfTest(int testId);
};
