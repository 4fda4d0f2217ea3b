/*
 * Builds a CAnalysisTest by copying values out of a test, its machine, person, group and
 * performances, so the copy holds no pointers into the records. Each linked record is optional: a
 * missing machine, person, group or movement leaves the matching fields at their defaults, such as
 * an ID of -1 and empty names.
 */
#include "analysis/CAnalysisTest.h"

#include "records/CZelGroup.h"
#include "records/CZelMachine.h"
#include "records/CZelMovement.h"
#include "records/CZelPerson.h"
#include "records/CZelTest.h"

CAnalysisTest CAnalysisTest::FromTest(const CZelTest& test) {
    CAnalysisTest copy;
    copy.ID = test.GetID();
    copy.Name = test.GetName();
    copy.Created = test.GetCreated();
    copy.Supervisor = test.GetSupervisor();
    copy.AdditionalInfo = test.GetAdditionalInfo();
    copy.MachineID = test.GetMachineID();
    copy.LeverArmLength = test.GetLeverArmLength();
    if (const CZelMachine* machine = test.GetMachine()) {
        copy.MachineName = machine->MachineName;
        copy.MachinePicture = machine->Picture;
        copy.Parameter = machine->Parameter;
        // The first arm whose length equals the test's wins; with arms of 300 and 400 a length of
        // 350 finds none, and LeverArmFound stays false.
        for (const CZelLeverArm& arm : machine->LeverArms()) {
            if (arm.Length == copy.LeverArmLength) {
                copy.LeverArmName = arm.Name;
                copy.LeverArmFound = true;
                break;
            }
        }
    }
    if (const CZelPerson* person = test.GetPerson()) {
        copy.PersonID = person->GetID();
        copy.FirstName = person->GetFirstName();
        copy.LastName = person->GetLastName();
        copy.Sex = person->GetSex();
        copy.DateOfBirth = person->GetDateOfBirth();
        copy.Height = person->GetHeight();
        copy.Weight = person->GetWeight();
        copy.Email = person->GetEmail();
        copy.Phone = person->GetPhone();
        copy.StreetAddress = person->GetStreetAddress();
        copy.PostCode = person->GetPostCode();
        if (const CZelGroup* group = person->GetGroup()) {
            copy.GroupID = group->GetID();
            copy.GroupName = group->GetName();
            copy.ContactLastName = group->GetContactLastName();
            copy.ContactFirstName = group->GetContactFirstName();
            copy.ContactPhone = group->GetContactPhone();
            copy.ContactEmail = group->GetContactEmail();
        }
    }
    // Entries are appended in the test's order. MovementID is copied even when the movement lookup
    // fails, so runs of equal movements can still be told apart.
    copy.Performances.reserve(test.GetPerformances().size());
    for (const CZelPerformance& performance : test.GetPerformances()) {
        CAnalysisPerformance& entry = copy.Performances.emplace_back();
        entry.ID = performance.GetID();
        entry.MovementID = performance.GetMovementID();
        if (const CZelMovement* movement = performance.GetMovement()) {
            entry.MovementName = movement->MovementName;
            entry.MovementPicture = movement->Picture;
        }
        entry.Result = performance.GetResult();
        entry.Data = performance.GetData();
    }
    return copy;
}
