#pragma once

#include <QByteArray>
#include <QVector>

// The stored force curve (column Data of MyodexTestPerformances): the values as bare IEEE 754
// doubles, 8 bytes each, least significant byte first, without header, count or trailer. Other
// programs read and write the same column, so the layout must not change.
class CForceCurveBlob {
public:
    static QByteArray Encode(const QVector<double>& values);
    // Whole 8-byte groups only: trailing bytes of a blob whose length is not a multiple of 8 are
    // ignored. An empty blob (or NULL) is an empty curve.
    static QVector<double> Decode(const QByteArray& blob);
};
