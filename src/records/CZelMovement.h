#pragma once

#include <QString>

class CZelMachine;

// One movement that can be tested on a machine ("Extension links"). Held by value in its machine's
// movement list.
class CZelMovement {
public:
    int ID = -1;                     // -1 until stored
    CZelMachine* Machine = nullptr;  // the machine whose list holds this movement; not owned
    QString MovementName;
    QString MovementInfo;  // German instruction shown to the person
    QString Picture;       // file name in Images/Movements
};
