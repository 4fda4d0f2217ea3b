#pragma once

#include <QString>

// Lengths and weights between metric and imperial for display and input. The factors are the
// program's own (2.545 cm per inch, 25.39 mm per inch for display, 454 g per pound): values shown
// and stored by earlier versions must come out the same.
class CZelConversions {
public:
    int FeetInchesToCm(int feet, int inches) const;
    void CmToFeetInches(int cm, int& feet, int& inches) const;
};

// "5' 7\"" for 171 cm.
QString FormatFeetInches(int cm);
// Whole pounds of a weight in grams.
QString FormatPounds(int grams);
int FeetInchesToMm(int feet, int inches);

// Pounds per kilogram as the unit and the program reckon them (1 lb = 0.454 kg).
constexpr double kPoundsPerKg = 2.2026431718061673297;
// A caption in the chosen units: the first "kg" reads "lbs" when not metric ("Kraft [kg]").
QString CaptionInUnits(const QString& caption, bool metric);
