#pragma once

#include <QString>
#include <QVector>
#include <array>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/CAnalysisTest.h"
#include "settings/CZelConversions.h"

// The values computed from a test: the best result per run of equal movements, the times to the
// force levels and the rates of force development, and the three kinds in which a force is shown.
// Forces are stored in kilograms; `metric` false shows them in pounds (torque stays in Nm).
class CZelAnalysisValues {
public:
    static constexpr double kLbsPerKg = kPoundsPerKg;  // 1 lb = 0.454 kg
    // The actual force is the torque divided by the lever arm and the acceleration of gravity
    // (m/s²): a force in kilograms again, at the point where the lever arm meets the body.
    static constexpr double kGravity = 9.81;
    // The three force levels of the rates and levels columns, as fractions of the result.
    static constexpr std::array<double, 3> kLevels = {0.3, 0.6, 0.9};
    // The palette of the performances by their position in the best-results test (modulo 16), RGB.
    static constexpr std::array<unsigned, 16> kPalette = {
        0x0076EC, 0x409FFF, 0x75BAFF, 0xB3D9FF, 0xCDF5CB, 0x96EB92, 0x5EE056, 0x29BF22,
        0xFF5706, 0xFF854A, 0xFFA275, 0xFFCAB0, 0xFFB0B0, 0xFF8484, 0xFF5353, 0xFF0000};
    static constexpr unsigned kRatioBarColour = 0x0F87FF;

    // The order of the unit choice: measured force, actual torque [Nm], actual force.
    enum EValueKind { Measured = 0, Torque = 1, ActualForce = 2 };

    // For each run of equal movements (by movement ID) the index of its best performance: the first
    // of the highest Result, the first of the run when no Result is above 0.
    static std::vector<std::size_t> BestResultIndexes(const std::vector<CAnalysisPerformance>& performances);
    // The test with only those performances, in test order.
    static CAnalysisTest BuildBestResultsTest(const CAnalysisTest& test);
    // True when some movement was performed more than once in a row.
    static bool IsRepeated(const CAnalysisTest& test, const CAnalysisTest& best);
    // 1 + the number of earlier performances of the test with the same movement ID.
    static int RepetitionNumber(const CAnalysisTest& test, std::size_t index);

    // Milliseconds from the start of the recording to the first sample from index 1 on that reaches
    // level (kg); none when no sample does.
    static std::optional<int> TimeToLevel(const QVector<double>& samples, double level);
    // The mean rate of force development from the start to fraction × Result, in kg/s (lbs/s when not
    // metric); none without samples, without a time, or when the rate is not above 0 (a Result of 0
    // or less, a skipped performance).
    static std::optional<double> Rate(const CAnalysisPerformance& performance, double fraction, bool metric);

    // The kind a test can show: torque and actual force fall back to the measured force without a
    // conversion.
    static EValueKind EffectiveKind(const CAnalysisTest& test, EValueKind kind);
    // A force of kg shown in a kind, with the fallback.
    static double Value(const CAnalysisTest& test, double kg, EValueKind kind, bool metric);
    // fraction × the actual force (the measured force without a conversion).
    static double Level(const CAnalysisTest& test, double kg, double fraction, bool metric);

    // The caption with its first "kg" turned into "lbs" when not metric.
    static QString WithUnits(const QString& caption, bool metric);
    // "Gemessene Kraft [kg]", "Tatsächlicher Drehmoment [Nm]", "Tatsächliche Kraft [kg]" (units applied).
    static QString KindCaption(EValueKind kind, bool metric);
    // The movement name, with "Am besten " in front in a repeated test.
    static QString BestLabel(const CAnalysisPerformance& performance, bool repeated);

    // The left axis of the line chart for the largest plotted value: up to 1.1 × it, down to -0.1 ×
    // it below 5 (else -2); -2 to 0 when nothing above 0 was plotted.
    static std::pair<double, double> LineAxisRange(double largest);
};
