#pragma once

#include <QString>
#include <QVector>

// A performance as the analysis keeps it: its own copy of everything it shows, so that the windows
// and writers never reach back into the data manager, whose records may be reloaded or deleted while
// a window is open.
struct CAnalysisPerformance {
    int ID = -1;
    // The movement's ID also when the movement is missing from the catalogue; runs of equal
    // movements are told apart by it.
    int MovementID = -1;
    // Empty when the movement is missing from the catalogue (a damaged or synchronised file).
    QString MovementName;
    QString MovementPicture;
    // Kilograms; -999 marks a skipped performance.
    double Result = -999.0;
    // Measured force in kilograms, one value per 20 ms.
    QVector<double> Data;
};
