#pragma once

#include <QString>

// One row of TestReferences: which program keeps its tests in which table.
struct CZelTestref {
    int ID = 0;
    QString Software;
    QString TableName;
    double Created = 0.0;  // day number; 0 until stored
};
