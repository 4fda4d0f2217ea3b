#include "device/CDataLine.h"

#include "device/Comrap.h"

CDataLine::ETaken CDataLine::Take(QByteArray& buffer, int& tenths) {
    qsizetype from = 0;
    for (;;) {
        const qsizetype d = buffer.indexOf('D', from);
        if (d < 0) {
            // No line start at all: what is there would be discarded with the next line anyway.
            buffer.clear();
            return ETaken::None;
        }
        if (buffer.size() < d + Length) {
            buffer.remove(0, d);
            return ETaken::None;
        }
        const QByteArrayView line = QByteArrayView(buffer).sliced(d, Length);
        if (line.sliced(TerminatorOffset) != "\r\n") {
            // Not a line: this "D" was noise, or its line lost bytes. The next "D" may start one.
            from = d + 1;
            continue;
        }
        const bool converted = Comrap::ToInt(line.sliced(ValueOffset, ValueLength), tenths);
        buffer.remove(0, d + Length);
        return converted ? ETaken::Value : ETaken::Garbled;
    }
}
