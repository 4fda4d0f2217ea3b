/*
 * Reads a fixed list of unit registers, one per ReadNext call, and appends each value, so the
 * number of values held is also the index of the next row. Begin must be called first: it clears
 * earlier values and stops the stream. The static helpers turn raw values into list text and gauge
 * positions, treating -999 as no answer.
 */
#include "service/CIdentification.h"

#include <algorithm>

#include "device/Comrap.h"

const QVector<CIdentification::SRow>& CIdentification::Rows() {
    static const QVector<SRow> rows = {
        {112, "Max Ladezeit in Minuten", false},
        {114, "Max Batteriespannung, um den Ladevorgang abzubrechen", false},
        {116, "Temperaturgrenze, unterhalb dieser wird der Ladevorgang gestoppt", false},
        {120, "Werteskalierung. Erstellt durch Kalibrierung", false},
        {122, "Aktualisierungsfrequenz des Displays [ms]", true},
        {123, "Aktualisierungsfrequenz des USB [ms]", true},
        {124, "Messzeit [s]", true},
        {125, "Pause [s]", true},
        {126, "Nullpunktverzögerung [10 ms]", true},
        {127, "Stichprobenrate [ms]", true},
        {TemperatureRegister, "Temperaturniveau", false},
        {BatteryRegister, "Batterieanzeige", false},
    };
    return rows;
}

CIdentification::CIdentification(Comrap& port) : m_port(port) {}

void CIdentification::Begin() {
    m_values.clear();
    m_port.StopStreaming();
}

bool CIdentification::ReadNext() {
    if (Done()) {
        return false;
    }
    // Done was checked above, so the number of values read is a valid index into Rows.
    const SRow& row = Rows()[m_values.size()];
    m_values.append(row.alt ? m_port.ReadRegisterAlt(row.reg) : m_port.ReadRegister(row.reg));
    return true;
}

QString CIdentification::ValueText(int value) {
    return value == -999 ? QStringLiteral("-") : QString::number(value);
}

int CIdentification::TemperaturePosition(int value) {
    // Example: 600 gives 64, and any value above 664 gives 0.
    return value == -999 ? 0 : std::clamp(664 - value, 0, TemperatureMaximum);
}

int CIdentification::VoltPosition(int value) {
    // Example: 2500 gives 390, and anything above 2980 stays at VoltMaximum.
    return value == -999 ? 0 : std::clamp(value - 2110, 0, VoltMaximum);
}
