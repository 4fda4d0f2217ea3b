#pragma once

#include <QString>

// The torque factor of a machine as text and back. A machine's parameter must read back as exactly the
// same float, or it no longer matches its twin in another database: the text is the shortest one that
// does, with at least two decimals, and the system's decimal separator.
class CParameterText {
public:
    static QString Format(float value);
    // Reads "1,96" and "1.96" alike (either character is the decimal point). False for text that is no
    // number, is empty, or does not fit a float; value is then untouched.
    static bool Parse(const QString& text, float& value);
    // The German message for a refused parameter text.
    static QString RefusedMessage(const QString& text);
};
