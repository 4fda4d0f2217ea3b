#pragma once

#include "settings/CZelConversions.h"

// The known weight of a calibration as the technician enters it, and how it is kept in the
// setting "CalibrationWeight": grams in metric mode, tenths of a kilogram in imperial mode (files
// written by earlier versions read as before).
class CCalibrationWeight {
public:
    // The program's own factors between kilograms and pounds.
    static constexpr double KilogramsPerPound = 0.454;
    static constexpr double PoundsPerKilogram = kPoundsPerKg;
    static constexpr int MaxKilos = 300;  // also the largest number of pounds the field takes
    static constexpr int GramsStep = 100;

    // Metric: the setting in grams split into the two fields.
    static void FromSettingMetric(int setting, int& kilos, int& grams);
    static int ToSettingMetric(int kilos, int grams);
    // Imperial: the setting in tenths of a kilogram to whole pounds and back. Both ways round to
    // the nearest value, so that opening and closing the window leaves the setting as it was.
    static int FromSettingImperial(int setting);
    static int ToSettingImperial(int pounds);

    static double KnownKilogramsMetric(int kilos, int grams) { return kilos + grams / 1000.0; }
    // A real number: cutting 33 lb to 14 kg would calibrate the unit 7 % wrong.
    static double KnownKilogramsImperial(int pounds) { return pounds * KilogramsPerPound; }

    // The grams field after a step: 1000 g carry into the next kilogram, a step below 0 g borrows
    // one (900 g). The weight never goes below 0 kg 0 g nor above the largest kilograms with 900 g.
    static void NormaliseGrams(int& kilos, int& grams);
};
