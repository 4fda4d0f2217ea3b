#pragma once

#include <QString>
#include <vector>

#include "analysis/CAnalysisPerformance.h"

class CZelTest;

// A stored test with its person, group and machine as the analysis shows them, copied out of the
// data manager. The copy is what a window or a writer works on; the record is found again by ID when
// the window has to act on it.
struct CAnalysisTest {
    // The copy of a test whose performances are loaded. The person, group and machine fields stay
    // empty where the test lacks them.
    static CAnalysisTest FromTest(const CZelTest& test);

    // Torque and actual force need both the machine's parameter and a lever arm; without them every
    // value is the measured force.
    bool HasConversion() const { return Parameter != 0.0f && LeverArmLength != 0; }

    int ID = -1;
    QString Name;
    double Created = 0.0;  // day number
    QString Supervisor;
    QString AdditionalInfo;

    int MachineID = -1;
    QString MachineName;
    QString MachinePicture;
    float Parameter = 0.0f;  // Nm per kg of measured force
    int LeverArmLength = 0;  // millimetres; 0 = none
    // The name of the machine's lever arm of that length; LeverArmFound is false when none has it.
    QString LeverArmName;
    bool LeverArmFound = false;

    int PersonID = -1;
    QString FirstName;
    QString LastName;
    QString Sex;               // "M" male, anything else female
    double DateOfBirth = 0.0;  // day number
    int Height = 0;            // centimetres
    int Weight = 0;            // grams
    QString Email;
    QString Phone;
    QString StreetAddress;
    QString PostCode;

    int GroupID = -1;
    QString GroupName;
    QString ContactLastName;
    QString ContactFirstName;
    QString ContactPhone;
    QString ContactEmail;

    std::vector<CAnalysisPerformance> Performances;
};
