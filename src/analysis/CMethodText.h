#pragma once

#include <QString>
#include <QStringList>

// The short paragraph that states how the values of an analysis were obtained, for the analysis
// window and the printed test report. It is put together from the constants the computations use,
// so it cannot say one thing while the code does another.
class CMethodText {
public:
    static QString Title() { return QStringLiteral("Methode"); }
    // hasConversion: the test's machine has a parameter and a lever arm (else every value is the
    // measured force); metric: kilograms, else pounds.
    static QString Paragraph(bool hasConversion, bool metric);
    // The same, one statement per entry (the window shows each on a line of its own).
    static QStringList Sentences(bool hasConversion, bool metric);
};
