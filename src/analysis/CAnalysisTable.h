#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A table as the windows show it and the reports and exports print it: the column captions (the
// row-caption column first) and the rows with their caption and cell texts.
struct CAnalysisTable {
    struct CRow {
        QString Caption;
        QStringList Cells;  // one per column after the caption column
    };
    QStringList Captions;
    QList<CRow> Rows;
};
