/*
 * Converts the calibration weight between the stored setting and the spin-box fields. In metric
 * mode, grams are split into kilos and grams. In imperial mode, tenths of a kilogram become whole
 * pounds, rounded both ways. Kilos are clamped to MaxKilos.
 */
#include "service/CCalibrationWeight.h"

#include <cmath>

void CCalibrationWeight::FromSettingMetric(int setting, int& kilos, int& grams) {
    if (setting < 0) {
        setting = 0;
    }
    kilos = setting / 1000;
    grams = setting % 1000;
    if (kilos > MaxKilos) {
        kilos = MaxKilos;
        grams = 0;
    }
}

int CCalibrationWeight::ToSettingMetric(int kilos, int grams) {
    return kilos * 1000 + grams;
}

int CCalibrationWeight::FromSettingImperial(int setting) {
    // The setting is first scaled from tenths to kilograms, then to pounds, rounded, and clamped
    // to 0..MaxKilos.
    const int pounds = int(std::lround(setting * 0.1 * PoundsPerKilogram));
    return pounds < 0 ? 0 : (pounds > MaxKilos ? MaxKilos : pounds);
}

int CCalibrationWeight::ToSettingImperial(int pounds) {
    return int(std::lround(pounds * KilogramsPerPound * 10));
}

void CCalibrationWeight::NormaliseGrams(int& kilos, int& grams) {
    if (grams >= 1000) {
        ++kilos;
        grams = 0;
    } else if (grams < 0) {
        --kilos;
        // A borrow sets 900 g, the highest value that steps of GramsStep reach below 1000.
        grams = 1000 - GramsStep;
    }
    if (kilos < 0) {
        kilos = 0;
        grams = 0;
    } else if (kilos > MaxKilos) {
        kilos = MaxKilos;
        grams = 1000 - GramsStep;
    }
}
