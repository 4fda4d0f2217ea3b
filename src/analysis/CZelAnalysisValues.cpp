/*
 * Computes the numbers behind the analysis: the best performance in each run of one movement,
 * repetition numbers, the rate of force development from the sampled curve, and a force in its
 * measured, torque or actual kind. BuildBestResultsTest and IsRepeated work together, since a test
 * counts as repeated exactly when keeping one performance per run drops some. Value routes every
 * kind through EffectiveKind, so a test without a conversion shows its measured force whatever
 * kind is asked for.
 */
#include "analysis/CZelAnalysisValues.h"

#include "analysis/CCurveSampling.h"

std::vector<std::size_t> CZelAnalysisValues::BestResultIndexes(
    const std::vector<CAnalysisPerformance>& performances) {
    std::vector<std::size_t> indexes;
    if (performances.empty()) {
        return indexes;
    }
    // A run is a stretch of consecutive performances with the same movement ID, so a movement that
    // returns after another one starts a new run. Example: IDs 1, 1, 2, 1 form three runs and
    // yield three indexes.
    std::size_t kept = 0;
    double best = 0.0;
    for (std::size_t i = 0; i < performances.size(); ++i) {
        if (performances[i].MovementID != performances[kept].MovementID) {
            indexes.push_back(kept);
            kept = i;
            best = 0.0;
        }
        // Equal Results keep the earlier performance; a run without a Result above 0 keeps its first.
        if (!(best >= performances[i].Result)) {
            best = performances[i].Result;
            kept = i;
        }
    }
    indexes.push_back(kept);
    return indexes;
}

CAnalysisTest CZelAnalysisValues::BuildBestResultsTest(const CAnalysisTest& test) {
    CAnalysisTest best = test;
    best.Performances.clear();
    for (std::size_t index : BestResultIndexes(test.Performances)) {
        best.Performances.push_back(test.Performances[index]);
    }
    return best;
}

bool CZelAnalysisValues::IsRepeated(const CAnalysisTest& test, const CAnalysisTest& best) {
    return test.Performances.size() != best.Performances.size();
}

int CZelAnalysisValues::RepetitionNumber(const CAnalysisTest& test, std::size_t index) {
    int number = 1;
    // Counting stops before index, so the first performance of a movement is number 1. A third
    // occurrence anywhere in the test is number 3, whether or not the runs are adjacent.
    for (std::size_t i = 0; i < index && i < test.Performances.size(); ++i) {
        if (test.Performances[i].MovementID == test.Performances[index].MovementID) {
            ++number;
        }
    }
    return number;
}

std::optional<int> CZelAnalysisValues::TimeToLevel(const QVector<double>& samples, double level) {
    // Sample 0 is skipped: the recording starts with the force already on the sensor.
    for (qsizetype i = 1; i < samples.size(); ++i) {
        if (samples[i] >= level) {
            // Index i becomes i × kSampleMs milliseconds. Because i starts at 1, the time is never
            // 0 and Rate never divides by zero.
            return int(i * CCurveSampling::kSampleMs);
        }
    }
    return std::nullopt;
}

std::optional<double> CZelAnalysisValues::Rate(const CAnalysisPerformance& performance, double fraction,
                                               bool metric) {
    if (performance.Data.isEmpty() || !(performance.Result > 0.0)) {
        return std::nullopt;
    }
    const double level = fraction * performance.Result;
    const std::optional<int> time = TimeToLevel(performance.Data, level);
    if (!time) {
        return std::nullopt;
    }
    // Example: a Result of 50 kg at fraction 0.3 gives a level of 15 kg. Reached after 300 ms,
    // that makes 15 / 300 × 1000 = 50 kg/s.
    double rate = level / *time * 1000.0;
    if (!(rate > 0.0)) {
        return std::nullopt;
    }
    if (!metric) {
        rate *= kLbsPerKg;
    }
    return rate;
}

CZelAnalysisValues::EValueKind CZelAnalysisValues::EffectiveKind(const CAnalysisTest& test, EValueKind kind) {
    return test.HasConversion() ? kind : Measured;
}

double CZelAnalysisValues::Value(const CAnalysisTest& test, double kg, EValueKind kind, bool metric) {
    const double factor = metric ? 1.0 : kLbsPerKg;
    switch (EffectiveKind(test, kind)) {
        case Torque:
            // Torque multiplies the kilograms by Parameter and is never converted to pounds.
            return kg * double(test.Parameter);
        case ActualForce:
            // Dividing the torque by the lever arm in metres (millimetres × 0.001) and by gravity
            // gives kilograms again. Example: 10 kg with Parameter 2 and a 500 mm arm gives 20 /
            // (0.5 × 9.81) ≈ 4.08 kg.
            return kg * double(test.Parameter) / (test.LeverArmLength * 0.001 * kGravity) * factor;
        case Measured:
            break;
    }
    return kg * factor;
}

double CZelAnalysisValues::Level(const CAnalysisTest& test, double kg, double fraction, bool metric) {
    return fraction * Value(test, kg, ActualForce, metric);
}

QString CZelAnalysisValues::WithUnits(const QString& caption, bool metric) {
    return CaptionInUnits(caption, metric);
}

QString CZelAnalysisValues::KindCaption(EValueKind kind, bool metric) {
    switch (kind) {
        case Torque:
            return QStringLiteral("Tatsächlicher Drehmoment [Nm]");
        case ActualForce:
            return WithUnits(QStringLiteral("Tatsächliche Kraft [kg]"), metric);
        case Measured:
            break;
    }
    return WithUnits(QStringLiteral("Gemessene Kraft [kg]"), metric);
}

QString CZelAnalysisValues::BestLabel(const CAnalysisPerformance& performance, bool repeated) {
    return repeated ? QStringLiteral("Am besten ") + performance.MovementName : performance.MovementName;
}

std::pair<double, double> CZelAnalysisValues::LineAxisRange(double largest) {
    if (!(largest > 0.0)) {
        // Example: a largest value of 3 gives an axis from -0.3 to 3.3, and a largest value of 20
        // gives -2 to 22.
        return {-2.0, 0.0};
    }
    return {largest < 5.0 ? -0.1 * largest : -2.0, 1.1 * largest};
}
