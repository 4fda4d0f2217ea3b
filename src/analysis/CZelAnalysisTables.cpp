/*
 * Builds the analysis of one test as plain tables and lists: header pairs, the results table, the
 * matrix of force ratios, the ratio bars and the order of the pie slices. Every number comes from
 * CZelAnalysisValues, so all callers format the same values. The results and ratio functions
 * expect the best-results test built from the same test, since their rows and indexes refer to its
 * performances. FirstWord and RestWords split movement names at the first blank, and RatioBars and
 * PieOrder both use that split to find related movements.
 */
#include "analysis/CZelAnalysisTables.h"

#include <QDateTime>
#include <optional>

#include "analysis/CAnalysisNumbers.h"
#include "analysis/CZelAnalysisValues.h"
#include "platform/CDayNumber.h"
#include "settings/CZelConversions.h"

namespace {

using Values = CZelAnalysisValues;

// Gives "-" whenever Rate has no value, for example for a skipped performance or a curve that
// never reaches the level.
QString RateText(const CAnalysisPerformance& performance, double fraction, bool metric) {
    const std::optional<double> rate = Values::Rate(performance, fraction, metric);
    return rate ? CAnalysisNumbers::Fixed(*rate, 2) : QStringLiteral("-");
}

// The cells line up with the captions ResultsTable writes: the measured force, then torque and
// actual force only with a conversion, then three rates and three levels, so 9 cells with a
// conversion and 7 without.
QStringList ResultCells(const CAnalysisTest& test, const CAnalysisPerformance& performance, bool metric,
                        CZelAnalysisTables::EUse use) {
    const double kg = performance.Result;
    const double measured = Values::Value(test, kg, Values::Measured, metric);
    QStringList cells;
    if (test.HasConversion()) {
        // Kilograms as typed; pounds are converted and keep one decimal.
        cells << (use == CZelAnalysisTables::EUse::Shown && metric ? CAnalysisNumbers::Mark(measured, 1, 2, false)
                                                                   : CAnalysisNumbers::Fixed(measured, 1))
              << CAnalysisNumbers::Fixed(Values::Value(test, kg, Values::Torque, metric), 2)
              << CAnalysisNumbers::Fixed(Values::Value(test, kg, Values::ActualForce, metric), 2);
    } else {
        cells << CAnalysisNumbers::General(measured);
    }
    for (double fraction : Values::kLevels) {
        cells << RateText(performance, fraction, metric);
    }
    for (double fraction : Values::kLevels) {
        cells << CAnalysisNumbers::Fixed(Values::Level(test, kg, fraction, metric), 2);
    }
    return cells;
}

}  // namespace

QString CZelAnalysisTables::TestDate(double created) {
    const QDateTime when = CDayNumber::ToDateTime(created);
    // A day number from 0 up to below 1 lies on day 0 and carries only a time of day, so the date
    // is left out; every other value, negative ones included, goes to FormatC.
    if (created >= 0.0 && created < 1.0) {
        return when.time().toString(CDayNumber::LongTimeFormat());
    }
    return CDayNumber::FormatC(created);
}

QString CZelAnalysisTables::LeverArmText(const CAnalysisTest& test, bool metric) {
    // The imperial branch divides the millimetre length by 10, so FormatFeetInches receives
    // centimetres, as it does for the height in HeaderItems.
    const QString length = metric ? QString::number(test.LeverArmLength) + QStringLiteral(" mm")
                                  : FormatFeetInches(test.LeverArmLength / 10);
    // The lever arm's name is put in front only when LeverArmFound is set; otherwise the length
    // stands alone.
    return test.LeverArmFound ? test.LeverArmName + QStringLiteral(" - ") + length : length;
}

QList<QPair<QString, QString>> CZelAnalysisTables::HeaderItems(const CAnalysisTest& test, bool metric) {
    QList<QPair<QString, QString>> items;
    // The order of the pairs is the order the header shows. Any Sex other than exactly "M", an
    // empty one included, reads "Weiblich".
    items << qMakePair(QStringLiteral("Getestete Person:"), test.FirstName + QLatin1Char(' ') + test.LastName)
          << qMakePair(QStringLiteral("Gerät:"), test.MachineName)
          << qMakePair(QStringLiteral("Name der Gruppe:"), test.GroupName)
          << qMakePair(QStringLiteral("Geburtsdatum:"), CDayNumber::FormatShortDate(test.DateOfBirth))
          << qMakePair(QStringLiteral("Geschlecht:"), test.Sex == QLatin1String("M")
                                                          ? QStringLiteral("Männlich")
                                                          : QStringLiteral("Weiblich"))
          << qMakePair(QStringLiteral("Testdatum:"), TestDate(test.Created))
          << qMakePair(QStringLiteral("Supervisor:"), test.Supervisor);
    if (metric) {
        // The weight is divided by 1000 for kilograms, so it is stored in grams; the imperial
        // branch passes the stored value unchanged to FormatPounds.
        items << qMakePair(QStringLiteral("Größe [cm]:"), QString::number(test.Height))
              << qMakePair(QStringLiteral("Gewicht [kg]:"), QString::number(test.Weight / 1000));
    } else {
        items << qMakePair(QStringLiteral("Größe [ft, in]:"), FormatFeetInches(test.Height))
              << qMakePair(QStringLiteral("Gewicht [lbs]:"), FormatPounds(test.Weight));
    }
    items << qMakePair(QStringLiteral("Hebelarm:"), LeverArmText(test, metric))
          << qMakePair(QStringLiteral("Zusätzliche Info:"), test.AdditionalInfo);
    return items;
}

CAnalysisTable CZelAnalysisTables::ResultsTable(const CAnalysisTest& test, const CAnalysisTest& best,
                                                bool metric, EUse use) {
    CAnalysisTable table;
    table.Captions << QStringLiteral("Bewegung")
                   << Values::WithUnits(QStringLiteral("Gemessen [kg]"), metric);
    // These two captions appear exactly when ResultCells adds its torque and actual force cells,
    // which keeps captions and cells aligned.
    if (test.HasConversion()) {
        table.Captions << QStringLiteral("Tatsächlich [Nm]")
                       << Values::WithUnits(QStringLiteral("Tatsächlich [kg]"), metric);
    }
    // WithUnits turns the "kg" in these six captions into "lbs" when not metric, so the rate
    // captions then read lbs/s.
    for (const char* caption :
         {"0-30% [kg/s]", "30-60% [kg/s]", "60-90% [kg/s]", "0-30% [kg]", "30-60% [kg]", "60-90% [kg]"}) {
        table.Captions << Values::WithUnits(QString::fromLatin1(caption), metric);
    }
    // A test counts as repeated when the best-results test holds fewer performances. Only then is
    // one "Am besten" row per best performance put in front, and CTrialVariation::WithColumn
    // depends on that order.
    const bool repeated = Values::IsRepeated(test, best);
    if (repeated) {
        for (const CAnalysisPerformance& performance : best.Performances) {
            table.Rows.append({Values::BestLabel(performance, true), ResultCells(test, performance, metric, use)});
        }
    }
    for (std::size_t i = 0; i < test.Performances.size(); ++i) {
        const CAnalysisPerformance& performance = test.Performances[i];
        // Example: movements A, A, B in a repeated test get the captions "1. A", "2. A" and "1.
        // B".
        const QString caption = repeated ? QString::number(Values::RepetitionNumber(test, i)) +
                                               QStringLiteral(". ") + performance.MovementName
                                         : performance.MovementName;
        table.Rows.append({caption, ResultCells(test, performance, metric, use)});
    }
    return table;
}

// Always asked for in metric, because a ratio of two forces in the same unit is the same in
// pounds. Value falls back to the measured force when the test has no conversion.
double CZelAnalysisTables::RatioValue(const CAnalysisTest& best, std::size_t index) {
    return Values::Value(best, best.Performances[index].Result, Values::ActualForce, true);
}

QString CZelAnalysisTables::RatioText(const CAnalysisTest& best, std::size_t a, std::size_t b) {
    // Both values come from the same test, so the same lever arm and conversion apply to each.
    // Example: 60 over 50 reads 120 percent.
    const double divisor = RatioValue(best, b);
    if (a == b || !(divisor > 0.0)) {
        return QStringLiteral("-");
    }
    return CAnalysisNumbers::Percent(RatioValue(best, a) / divisor * 100.0);
}

CAnalysisTable CZelAnalysisTables::RatioTable(const CAnalysisTest& best) {
    CAnalysisTable table;
    // The empty first caption stands over the column of row labels. Row a, column b holds value(a)
    // over value(b).
    table.Captions << QString();
    for (const CAnalysisPerformance& performance : best.Performances) {
        table.Captions << performance.MovementName;
    }
    for (std::size_t a = 0; a < best.Performances.size(); ++a) {
        CAnalysisTable::CRow row{best.Performances[a].MovementName, {}};
        for (std::size_t b = 0; b < best.Performances.size(); ++b) {
            row.Cells << RatioText(best, a, b);
        }
        table.Rows.append(row);
    }
    return table;
}

std::vector<CZelAnalysisTables::CRatioBar> CZelAnalysisTables::RatioBars(const CAnalysisTest& best) {
    std::vector<CRatioBar> bars;
    const std::vector<CAnalysisPerformance>& performances = best.Performances;
    auto add = [&](std::size_t a, std::size_t b) {
        const double divisor = RatioValue(best, b);
        if (divisor > 0.0) {
            bars.push_back(
                {performances[a].MovementName + QStringLiteral(" / ") + performances[b].MovementName,
                 RatioValue(best, a) / divisor * 100.0, a, b});
        }
    };
    // With exactly two performances they are always paired, whatever their names are.
    if (performances.size() == 2) {
        add(0, 1);
        return bars;
    }
    for (std::size_t a = 0; a < performances.size(); ++a) {
        const QString first = FirstWord(performances[a].MovementName);
        const QString rest = RestWords(performances[a].MovementName);
        for (std::size_t b = a + 1; b < performances.size(); ++b) {
            const QString& name = performances[b].MovementName;
            // Two movements count as related when the later name contains the earlier one's first
            // word or its remainder. For example, "Extension links" and "Flexion links" share
            // "links", which gives the bar "Extension links / Flexion links". Each pair is tested
            // once, with the earlier index as the dividend.
            if (name.contains(first) || name.contains(rest)) {
                add(a, b);
            }
        }
    }
    return bars;
}

std::vector<std::size_t> CZelAnalysisTables::PieOrder(const CAnalysisTest& best) {
    const std::vector<CAnalysisPerformance>& performances = best.Performances;
    const std::size_t count = performances.size();
    std::vector<std::size_t> order;
    // Up to two slices need no chaining and keep test order.
    if (count <= 2) {
        for (std::size_t i = 0; i < count; ++i) {
            order.push_back(i);
        }
        return order;
    }
    std::vector<bool> added(count, false);
    // Chain the movements: after a slice, the next word to look for is the other half of its name,
    // so "Extension links" leads to the other "links" movements and those to their partners.
    QString current = FirstWord(performances[0].MovementName);
    std::optional<std::size_t> lastUsed;
    while (order.size() < count) {
        QString next = current;
        std::optional<std::size_t> lastAdded;
        // Each pass adds every name not yet added that contains the current word, in test order.
        // The next word comes from the last name added: its first word when the current word was
        // its remainder, otherwise its remainder. Trace for "Extension links", "Flexion links",
        // "Extension rechts", "Flexion rechts": the word "Extension" adds 0 and 2 and leads to
        // "rechts", which adds 3 and leads to "Flexion", which adds 1, so the order is 0, 2, 3, 1.
        for (std::size_t i = 0; i < count && order.size() < count; ++i) {
            const QString& name = performances[i].MovementName;
            if (added[i] || lastUsed == i || !name.contains(current)) {
                continue;
            }
            order.push_back(i);
            added[i] = true;
            lastAdded = i;
            next = current == RestWords(name) ? FirstWord(name) : RestWords(name);
        }
        // A pass that adds nothing ends the chain. This is what stops the loop when no remaining
        // name holds the current word.
        if (!lastAdded) {
            break;
        }
        lastUsed = lastAdded;
        current = next;
    }
    // Whatever the chain did not reach follows in test order.
    for (std::size_t i = 0; i < count; ++i) {
        if (!added[i]) {
            order.push_back(i);
        }
    }
    return order;
}

QString CZelAnalysisTables::FirstWord(const QString& name) {
    const qsizetype blank = name.indexOf(QLatin1Char(' '));
    const QString first = blank < 0 ? name : name.left(blank);
    // A name starting with a blank has an empty first word, so the whole name is returned instead.
    return first.isEmpty() ? name : first;
}

QString CZelAnalysisTables::RestWords(const QString& name) {
    const qsizetype blank = name.indexOf(QLatin1Char(' '));
    // Without a blank both functions return the whole name, so a one-word name finds itself in the
    // relation tests.
    return blank < 0 ? name : name.mid(blank + 1);
}
