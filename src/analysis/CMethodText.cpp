/*
 * Builds the method statement one sentence at a time from the constants that the sampling, the
 * analysis values, the real-change estimate and the trial variation use, so its numbers follow
 * theirs. Sentences branches on whether the machine converts measured force and on the unit;
 * Paragraph only joins the same list with spaces.
 */
#include "analysis/CMethodText.h"

#include "analysis/CAnalysisNumbers.h"
#include "analysis/CCurveSampling.h"
#include "analysis/CRealChange.h"
#include "analysis/CTrialVariation.h"
#include "analysis/CZelAnalysisValues.h"

namespace {

using Values = CZelAnalysisValues;

QString Number(double value) {
    return CAnalysisNumbers::General(value);
}

// A number with its unit, or a unit of several parts, that no line break may tear apart: "9,81 m/s²"
// would otherwise end a line with "m/".
QString Unbroken(const QString& text) {
    QString kept = text;
    // A no-break space in place of each space keeps a number with its unit on one line.
    kept.replace(QLatin1Char(' '), QChar(0x00A0));
    // A word joiner after each slash forbids a break there, so "m/s²" stays whole.
    kept.replace(QLatin1Char('/'), QStringLiteral("/\u2060"));
    return kept;
}

// "30, 60 und 90 %".
QString Levels() {
    QStringList shares;
    // The levels are shares, shown as percent: a level of 0.3 reads "30".
    for (double level : Values::kLevels) {
        shares << Number(level * 100.0);
    }
    // The last share is set apart so that "und" joins it and only it carries the unbroken percent
    // sign.
    const QString last = shares.takeLast();
    return shares.join(QStringLiteral(", ")) + QStringLiteral(" und ") + Unbroken(last + QStringLiteral(" %"));
}

}  // namespace

QString CMethodText::Paragraph(bool hasConversion, bool metric) {
    return Sentences(hasConversion, metric).join(QLatin1Char(' '));
}

QStringList CMethodText::Sentences(bool hasConversion, bool metric) {
    const QString unit = metric ? QStringLiteral("kg") : QStringLiteral("lbs");
    QStringList sentences;
    // The first arg fills %1 alone, the second fills %2 and %3; with the sampling constants this
    // reads "50-mal pro Sekunde ... (alle 20 ms), jede Durchführung 5 s lang".
    sentences << QStringLiteral("Die Kraft wird %1-mal pro Sekunde gemessen (alle %2), jede Durchführung %3 lang.")
                     .arg(CCurveSampling::kSamplesPerSecond)
                     .arg(Unbroken(QStringLiteral("%1 ms").arg(CCurveSampling::kSampleMs)),
                          Unbroken(QStringLiteral("%1 s").arg(CCurveSampling::kRecordingSeconds)));
    sentences << QStringLiteral("Das Ergebnis ist der höchste Messwert einer Durchführung.");
    if (hasConversion) {
        // The two-step conversion, with the gravity constant the computation uses.
        sentences << QStringLiteral(
                         "Drehmoment [Nm] = gemessene Kraft [kg] × Parameter des Geräts %1; "
                         "tatsächliche Kraft = Drehmoment ÷ (Hebelarmlänge [m] × %2).")
                         .arg(Unbroken(QStringLiteral("[Nm/kg]")),
                              Unbroken(Number(Values::kGravity) + QStringLiteral(" m/s²")));
    } else {
        sentences << QStringLiteral(
            "Das Gerät hat keinen Parameter oder keinen Hebelarm: alle Werte sind gemessene Kraft.");
    }
    if (!metric) {
        // In pounds the factor is stated with four decimals.
        sentences << QStringLiteral("Kräfte in lbs: kg × %1.").arg(CAnalysisNumbers::Fixed(Values::kLbsPerKg, 4));
    }
    // %2 appears twice and both places take the same list of levels.
    sentences << QStringLiteral(
                     "Die Anstiege sind mittlere Steigungen %1 vom Beginn der Messung bis %2 des "
                     "Ergebnisses; die Kraftstufen sind %2 der tatsächlichen Kraft.")
                     .arg(Unbroken(QStringLiteral("[") + unit + QStringLiteral("/s]")), Levels());
    sentences << QStringLiteral(
        "Verhältnisse sind Quotienten der besten Ergebnisse (tatsächliche Kraft) × 100.");
    sentences << QStringLiteral(
                     "VK: Standardabweichung der Ergebnisse einer Bewegung ÷ ihr Mittelwert, markiert "
                     "über %1.")
                     .arg(Unbroken(Number(CTrialVariation::kMarkAbovePercent) + QStringLiteral(" %")));
    // States the rule CRealChange applies, with its z value and its minimum number of tests.
    sentences << QStringLiteral(
                     "Im Vergleich gilt eine Änderung als echt, wenn sie die kleinste echte Differenz "
                     "%1 × √2 × typischer Fehler übersteigt; der typische Fehler ist die "
                     "Standardabweichung der Differenzen zwischen den Durchführungen einer Bewegung "
                     "in einem Test ÷ √2 (aus mindestens %2 Tests mit je zwei Durchführungen).")
                     .arg(Number(CRealChange::kZ95))
                     .arg(CRealChange::kMinimumTestsWithPairs);
    return sentences;
}
