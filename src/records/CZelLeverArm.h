#pragma once

#include <QString>

class CZelMachine;

// One lever-arm position of a machine. A test keeps the chosen Length, not the arm's ID.
class CZelLeverArm {
public:
    int ID = -1;                     // -1 until stored
    CZelMachine* Machine = nullptr;  // the machine whose list holds this arm; not owned
    QString Name;
    int Length = 0;  // millimetres from the axis to where the force is applied
};
