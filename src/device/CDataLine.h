#pragma once

#include <QByteArray>

// The unit's data line: "D", a separator, five characters of tenths of a kilogram, "\r\n". Every
// reader of the stream takes lines out of its buffer with this one rule, so that what counts as a
// line never depends on how its bytes were split into reads.
class CDataLine {
public:
    static constexpr qsizetype ValueOffset = 2;
    static constexpr qsizetype ValueLength = 5;
    static constexpr qsizetype TerminatorOffset = 7;
    static constexpr qsizetype Length = 9;

    enum class ETaken {
        None,     // no whole line in the buffer; a possible beginning of one stays
        Value,    // a line was taken and its value converted
        Garbled,  // a whole line was taken but its value does not convert
    };

    // Takes the first whole line out of buffer, dropping the noise before it.
    static ETaken Take(QByteArray& buffer, int& tenths);
};
