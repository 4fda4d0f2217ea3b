#pragma once

#include <QString>

class CZelLeverArm;

// How a lever arm reads in the lists that offer it: "Standard - 395 mm", or in imperial units
// "Standard - 1' 4\"".
class CLeverArmText {
public:
    static QString Format(const CZelLeverArm& arm, bool imperial);
};
