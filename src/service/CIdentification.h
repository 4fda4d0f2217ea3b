#pragma once

#include <QString>
#include <QVector>

class Comrap;

// What the unit reports about itself: its configuration registers, temperature and battery, read
// one register per step so that a window can stay responsive between the steps.
class CIdentification {
public:
    struct SRow {
        int reg;
        const char* text;
        bool alt;  // read from the second register set
    };
    // The rows in the order they are listed; temperature (38) and battery (42) come last.
    static const QVector<SRow>& Rows();

    static constexpr int TemperatureRegister = 38;
    static constexpr int BatteryRegister = 42;
    static constexpr int TemperatureMaximum = 1472;
    static constexpr int VoltMaximum = 870;

    // The port is not owned and must outlive the reading.
    explicit CIdentification(Comrap& port);

    // Stops the stream before the first register.
    void Begin();
    // Reads the next row; false when all rows are read (nothing was done).
    bool ReadNext();
    bool Done() const { return m_values.size() == Rows().size(); }
    // The values read so far, in row order; Comrap::NoValue for a register that did not answer.
    const QVector<int>& Values() const { return m_values; }

    // The value as listed: "-" for a register that did not answer.
    static QString ValueText(int value);
    // The gauges' positions: the temperature register falls as the unit warms (664 is 20 °C), the
    // battery register starts at 2110. A register that did not answer resets its gauge to 0.
    static int TemperaturePosition(int value);
    static int VoltPosition(int value);

private:
    Comrap& m_port;
    QVector<int> m_values;
};
