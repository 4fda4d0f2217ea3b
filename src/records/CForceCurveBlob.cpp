/*
 * Converts force curves to and from a blob of 8-byte little-endian doubles. Each double's bits are
 * copied into a 64-bit integer, and the byte order is swapped only where the host differs.
 */
#include "records/CForceCurveBlob.h"

#include <QtEndian>
#include <cstring>

namespace {
constexpr qsizetype kValueSize = 8;
static_assert(sizeof(double) == kValueSize && sizeof(quint64) == kValueSize);
}  // namespace

QByteArray CForceCurveBlob::Encode(const QVector<double>& values) {
    QByteArray blob(values.size() * kValueSize, Qt::Uninitialized);
    char* out = blob.data();
    for (const double value : values) {
        quint64 bits = 0;
        std::memcpy(&bits, &value, kValueSize);
        qToLittleEndian(bits, out);
        out += kValueSize;
    }
    return blob;
}

QVector<double> CForceCurveBlob::Decode(const QByteArray& blob) {
    // Integer division drops a trailing partial group: a 20-byte blob gives 2 values, and a blob
    // shorter than 8 bytes gives none.
    const qsizetype count = blob.size() / kValueSize;
    QVector<double> values(count);
    const char* in = blob.constData();
    for (qsizetype i = 0; i < count; ++i, in += kValueSize) {
        const quint64 bits = qFromLittleEndian<quint64>(in);
        std::memcpy(&values[i], &bits, kValueSize);
    }
    return values;
}
