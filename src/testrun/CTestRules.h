#pragma once

#include <QString>
#include <functional>
#include <optional>

// The small rules of a test run that need no window: the name proposed for a new test, the age
// shown for the person and the reading of a result typed by hand.
class CTestRules {
public:
    // Initials of first and last name (a missing name gives no initial), a blank, the short date of
    // created (today when 0), " - " and the first number from 1 to 998 that nameTaken refuses; when
    // every number is taken the name ends with the date.
    static QString DefaultTestName(const QString& firstName, const QString& lastName, double created,
                                   const std::function<bool(const QString&)>& nameTaken);

    // Whole calendar years from the date of birth to today (both day numbers): the year counts once
    // the birthday of that year is reached. -1 when the date of birth is not set (0) or lies after
    // today.
    static int AgeInYears(double dateOfBirth, double today);
    // The age as the set-up step shows it: the number, or "- - -" when it is not known.
    static QString AgeText(double dateOfBirth, double today);

    // A result typed by hand: digits with at most one "." or "," as the decimal separator, blanks
    // around it allowed. Anything else (signs, exponents, "inf", "nan", empty text) gives nothing,
    // and the performance counts as skipped.
    static std::optional<double> ParseManualResult(const QString& text);

    // A recording's largest value as the operator is asked about it: whole kilograms, or the whole
    // pounds of those whole kilograms (123.9 kg reads 123, in pounds 270).
    static int ShownResult(double maximumKg, bool imperial);
    // A result as the windows show it, in the way of "###0.0#": with the system's decimal separator,
    // no group separator, at least one decimal and at most maxDecimals (42 reads "42,0", 42.5 "42,5",
    // 20.45 "20,45" with two). A measured force comes in tenths, so one decimal
    // shows it whole; a typed one may carry two.
    static QString ResultText(double value, int maxDecimals = 2);
    // A recording's largest value in the display unit, rounded to the tenth the unit measures in.
    static QString MeasuredText(double maximumKg, bool imperial);
    static QString UnitText(bool imperial);
};
