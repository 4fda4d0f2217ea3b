#include "service/CCalibrator.h"

#include <cmath>

#include "device/CDataLine.h"
#include "device/Comrap.h"
#include "settings/CZelConversions.h"

namespace {
// How often Stop is sent before the unit counts as still streaming, and how long a stopped unit
// may stay quiet before we believe it: three line periods.
constexpr int StopAttempts = 3;
constexpr int SettleMs = 40;
constexpr int QuietMs = 60;
}  // namespace

bool CCalibrator::ReadScalingAtConnection() {
    m_scalingAtConnection = m_port->ReadRegister(ScalingRegister);
    return ScalingAtConnectionValid();
}

bool CCalibrator::ScalingAtConnectionValid() const {
    return m_scalingAtConnection >= 1 && m_scalingAtConnection <= MaxScaling;
}

bool CCalibrator::StartMeasurement(qint64 nowMs) {
    m_buffer.clear();
    m_measurement.Begin(nowMs);
    // The unit takes its commands with either terminator order; this one is what it always got.
    return m_port->WriteText("G\n\r");
}

bool CCalibrator::Poll(qint64 nowMs) {
    for (;;) {
        const QByteArray text = m_port->ReadLine();
        m_buffer += text;
        int tenths = 0;
        CDataLine::ETaken taken;
        while ((taken = CDataLine::Take(m_buffer, tenths)) != CDataLine::ETaken::None) {
            if (taken == CDataLine::ETaken::Value) {
                m_measurement.Add(nowMs, tenths * 0.1);
            }
        }
        // A complete line may have more behind it; anything else means the queue ran dry.
        if (!text.endsWith("\r\n")) {
            break;
        }
    }
    return m_measurement.IsOver(nowMs);
}

bool CCalibrator::StopStream() {
    if (!m_port->IsOpen()) {
        return false;
    }
    for (int attempt = 0; attempt < StopAttempts; ++attempt) {
        m_port->StopStreaming();
        // Lines already on their way when Stop arrived are not a sign of streaming.
        m_port->WaitForInput(SettleMs);
        m_port->DrainInput();
        if (!m_port->WaitForInput(QuietMs)) {
            return true;
        }
        QByteArray late = m_port->ReadLine();
        if (!late.startsWith('D')) {
            m_port->DrainInput();
            return true;
        }
    }
    return false;
}

CCalibrator::SOutcome CCalibrator::Finish(const SKnownWeight& known) {
    SOutcome outcome;
    outcome.measuredKg = m_measurement.Weight();
    if (!StopStream()) {
        outcome.result = m_port->IsOpen() ? EResult::StillStreaming : EResult::NoUnit;
        return outcome;
    }
    const int lines = m_measurement.Count();
    // The mean needs a second's worth of lines at the end; a unit that went away before has none.
    if (lines < MinLines || m_measurement.AveragedCount() < MinAveragedLines) {
        outcome.result = EResult::TooFewLines;
        return outcome;
    }
    // The scaling is read afresh: it is the value the measurement was made with.
    const int scaling = m_port->ReadRegister(ScalingRegister);
    outcome.result = Compute(known.kg, lines, outcome.measuredKg, scaling, outcome.newValue);
    if (outcome.result != EResult::Success) {
        return outcome;
    }
    m_changed = true;  // even without the echo the unit may have stored the value
    if (!m_port->WriteRegister(ScalingRegister, ScalingText(outcome.newValue))) {
        outcome.result = EResult::WriteFailed;
        return outcome;
    }
    outcome.result = WithinTolerance(known, outcome.measuredKg) ? EResult::Success : EResult::Mismatch;
    return outcome;
}

bool CCalibrator::RestoreDefaults() {
    if (!m_port->IsOpen()) {
        return false;
    }
    m_changed = true;
    return m_port->WriteRegister(ScalingRegister, ScalingText(DefaultScaling));
}

bool CCalibrator::RestoreScalingAtConnection() {
    if (!ScalingAtConnectionValid()) {
        return false;
    }
    return m_port->WriteRegister(ScalingRegister, ScalingText(m_scalingAtConnection));
}

CCalibrator::EResult CCalibrator::Compute(double knownKg, int lines, double measuredKg, int scaling,
                                          int& newValue) {
    newValue = 0;
    if (lines < MinLines) {
        return EResult::TooFewLines;
    }
    if (!(measuredKg > MinWeightKg)) {
        return EResult::TooLight;
    }
    if (scaling == Comrap::NoValue) {
        return EResult::NoUnit;
    }
    if (scaling < 1 || scaling > MaxScaling) {
        return EResult::ValueOutOfRange;
    }
    const double factor = knownKg / measuredKg;
    if (!std::isfinite(factor) || factor < MinFactor || factor > MaxFactor) {
        return EResult::FactorOutOfRange;
    }
    const double value = std::floor(scaling * factor);
    if (value < 1 || value > MaxScaling) {
        return EResult::ValueOutOfRange;
    }
    newValue = int(value);
    return EResult::Success;
}

bool CCalibrator::WithinTolerance(const SKnownWeight& known, double measuredKg) {
    if (known.imperial) {
        const double measuredPounds = measuredKg * kPoundsPerKg;
        return std::abs(measuredPounds - known.pounds) <= TolerancePounds;
    }
    // Whole grams on both sides, as the technician enters them.
    const double knownGrams = std::round(known.kg * 1000);
    return std::abs(measuredKg * 1000 - knownGrams) <= ToleranceGrams + 1e-6;
}

QByteArray CCalibrator::ScalingText(int value) {
    return QByteArray::number(value).rightJustified(5, '0');
}

QString CCalibrator::Text(EResult result, int lines) {
    switch (result) {
        case EResult::Success:
            return QStringLiteral("Kalibrierung erfolgreich!");
        case EResult::Mismatch:
            return QStringLiteral(
                "Das Messverfahren zum Kalibrieren ist abgeschlossen. Das Kalibriergewicht stimmt nicht mit "
                "dem "
                "gemessenen Gewicht überein, eine weitere Kalibriermessung wird empfohlen.");
        case EResult::TooFewLines:
            return QStringLiteral(
                       "Vom Gerät sind zu wenige Messwerte angekommen (%1 von mindestens %2). Möglicherweise "
                       "wurde die Verbindung unterbrochen oder die Batterie ist leer.\n\nDie Kalibrierung "
                       "wurde nicht verändert.")
                .arg(lines)
                .arg(MinLines);
        case EResult::TooLight:
            return QStringLiteral(
                "Das gemessene Gewicht ist nicht größer als 0,5 kg. Bitte hängen Sie das Kalibriergewicht "
                "frei "
                "an den Sensor und wiederholen Sie die Messung.\n\nDie Kalibrierung wurde nicht verändert.");
        case EResult::NoUnit:
        case EResult::StillStreaming:
        case EResult::FactorOutOfRange:
        case EResult::ValueOutOfRange:
        case EResult::WriteFailed:
            break;
    }
    return QStringLiteral(
        "Kalibrierung gescheitert! Mögliche Ursachen:\n-Das Gerät ist nicht angeschlossen\n-Die Batterie ist "
        "leer\n-Fehler in der Kommunikation\n\nPrüfen Sie, ob alles in Ordnung ist.\nBitte versuchen Sie es "
        "erneut");
}
