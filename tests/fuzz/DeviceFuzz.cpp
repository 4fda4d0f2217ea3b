#include "DeviceFuzz.h"

#include <QByteArray>
#include <QList>
#include <QVector>
#include <algorithm>
#include <memory>

#include "device/COMThread.h"
#include "device/CSimulatedSerialPort.h"
#include "device/Comrap.h"

namespace {

// Longer streams show the parsers nothing new and only slow the search down.
constexpr std::size_t MaxStream = 4096;
// Register values longer than this are not what a unit sends, and the unit's side drops
// commands of more than 64 characters as noise.
constexpr qsizetype MaxValue = 32;
// A reply's rest that arrives within this many milliseconds of the command must be waited for:
// the first read after 20 ms, then three more reads 20 ms apart.
constexpr int RestWindowMs = 80;

struct Parsed {
    QVector<double> samples;
    int count = 0;
    QByteArray buffer;
};

Parsed Feed(const QList<QByteArray>& pieces) {
    COMThread thread;
    thread.SetMeasureSeconds(1000000);  // never complete: every line of the input is parsed
    for (const QByteArray& piece : pieces) {
        thread.Receive(piece);
    }
    return {thread.Samples(), thread.SampleCount(), thread.Buffer()};
}

// The stream cut into reads of 1 to 16 bytes, as the seed byte decides.
QList<QByteArray> Pieces(const QByteArray& stream, std::uint8_t seed) {
    QList<QByteArray> pieces;
    unsigned state = seed;
    for (qsizetype at = 0; at < stream.size();) {
        state = state * 1103515245u + 12345u;
        const qsizetype n = 1 + (state >> 16) % 16;
        pieces.append(stream.mid(at, n));
        at += n;
    }
    return pieces;
}

// The values of every complete data line in the stream, overlapping ones included: "D", any
// separator, five characters that convert, "\r\n".
QVector<double> TerminatedLineValues(const QByteArray& stream) {
    QVector<double> values;
    for (qsizetype i = 0; i + 9 <= stream.size(); ++i) {
        int tenths = 0;
        if (stream[i] == 'D' && stream[i + 7] == '\r' && stream[i + 8] == '\n' &&
            Comrap::ToInt(QByteArrayView(stream).sliced(i + 2, 5), tenths)) {
            values.append(tenths * 0.1);
        }
    }
    return values;
}

std::string CheckDataLines(const QByteArray& stream, std::uint8_t seed) {
    const Parsed whole = Feed({stream});
    QList<QByteArray> bytes;
    for (const char b : stream) {
        bytes.append(QByteArray(1, b));
    }
    for (const Parsed& other : {Feed(Pieces(stream, seed)), Feed(bytes)}) {
        if (other.samples != whole.samples || other.count != whole.count || other.buffer != whole.buffer) {
            return "the samples depend on how the stream was split into reads";
        }
    }
    if (whole.count != whole.samples.size()) {
        return "without lead-in every counted line must be stored";
    }
    // Every sample comes from its own complete line, in order.
    const QVector<double> lines = TerminatedLineValues(stream);
    qsizetype next = 0;
    for (const double sample : whole.samples) {
        while (next < lines.size() && lines[next] != sample) {
            ++next;
        }
        if (next == lines.size()) {
            return "a sample that no complete data line holds, or more samples than lines";
        }
        ++next;
    }
    return {};
}

std::string CheckReplyText(const QByteArray& reply) {
    for (const QByteArray& marker :
         {QByteArray("M042"), QByteArray("M120"), QByteArray("M05"), QByteArray("m122")}) {
        const int value = Comrap::RegisterValue(reply, marker);
        if (value == Comrap::NoValue) {
            continue;
        }
        const QByteArray key = marker + '=';
        const qsizetype begin = reply.indexOf(key) + key.size();
        int whole = 0;
        if (!reply.endsWith("\r\n") || begin < key.size() ||
            !Comrap::ToInt(QByteArrayView(reply).sliced(begin, reply.size() - 2 - begin), whole) ||
            whole != value) {
            return "a register value taken from something other than a whole reply line";
        }
    }
    if (Comrap::IsEcho(reply, 120, "01500") && !reply.endsWith("M120=01500\r\n")) {
        return "an echo accepted that does not end in the written value and its line end";
    }
    return {};
}

// A unit holding the value answers in two pieces. The register reads and writes must give the
// whole value or nothing: the whole value when the rest arrives in time, nothing when it never
// arrives, either when it arrives too late for the first command but in time for a repeated one.
std::string CheckTransactions(QByteArray value, std::uint8_t split) {
    // Values hold no line ends and no "=": with one, the value could carry a reply of its own.
    value.replace('\r', "").replace('\n', "").replace('=', "");
    value.truncate(MaxValue);
    const qsizetype replySize = 5 + value.size() + 2;  // "M042=" value "\r\n"
    const qsizetype splitAt = (split & 0x0f) * replySize / 16;
    const int delayMs = (split >> 4) == 15 ? -1 : (split >> 4) * 10;
    const bool inTime = splitAt == 0 || (delayMs >= 0 && delayMs <= RestWindowMs);
    const bool never = splitAt > 0 && delayMs < 0;
    int expected = Comrap::NoValue;
    if (!Comrap::ToInt(value, expected)) {
        expected = Comrap::NoValue;
    }
    const std::string where =
        " (reply split at " + std::to_string(splitAt) + ", rest after " + std::to_string(delayMs) + " ms)";

    CSimulatedPorts ports;
    SetSerialPorts(&ports);
    const auto unit = ports.Add("fuzz");
    std::string failure;
    {
        Comrap port("fuzz", 9600, 8, 0);
        unit->SetRegister(42, value);
        unit->SetReplySplit(splitAt, delayMs);
        const int read = port.ReadRegister(42);
        if (read != expected && (inTime || read != Comrap::NoValue)) {
            failure = "register read gave " + std::to_string(read) + where;
        } else if (never && read != Comrap::NoValue) {
            failure = "register value taken from a reply without its line end" + where;
        }
        if (failure.empty()) {
            unit->SetReplySplit(splitAt, delayMs);
            const bool written = port.WriteRegister(120, value);
            if ((inTime && !written) || (never && written)) {
                failure = std::string("the true echo was ") + (written ? "accepted" : "refused") + where;
            }
        }
        if (failure.empty()) {
            unit->SetWriteEcho(value + '9');
            unit->SetReplySplit(splitAt, delayMs);
            if (port.WriteRegister(120, value)) {
                failure = "a write accepted on an echo with more than the written value" + where;
            }
        }
    }
    SetSerialPorts(nullptr);
    return failure;
}

}  // namespace

std::string CheckDeviceInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return {};
    }
    const QByteArray stream(reinterpret_cast<const char*>(data) + 2,
                            qsizetype(std::min(size - 2, MaxStream)));
    std::string failure = CheckDataLines(stream, data[0]);
    if (failure.empty()) {
        failure = CheckReplyText(stream);
    }
    if (failure.empty()) {
        failure = CheckTransactions(stream, data[1]);
    }
    return failure;
}
