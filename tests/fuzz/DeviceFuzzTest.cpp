// The fuzz checks without libFuzzer: a fixed-seed stream of mutated inputs, so that every build
// (g++ included) runs them for a couple of seconds and a failure repeats exactly.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <random>

#include "DeviceFuzz.h"

namespace {

constexpr int Iterations = 80000;

// Inputs in the input layout of CheckDeviceInput: two control bytes, then what the unit sends.
QList<QByteArray> Seeds() {
    return {
        QByteArray("\x00\x00", 2) + "D 00123\r\nD -0005\r\nD    42\r\nD:+0010\r\n",
        QByteArray("\x07\x35", 2) + "D 00001\rD 00002\r\nD 00001xxD 00003\r\n",
        QByteArray("\x11\x48", 2) + "M042=2350\r\n",
        QByteArray("\x22\xf9", 2) + "M120=01500\r\nm122=100\r\n",
        QByteArray("\x33\x27", 2) + "01500",
        QByteArray("\x44\x8c", 2) + "Q\r\nD 99999\r\nM05=7\r\nD ABCDE\r\n",
    };
}

// The characters the unit's lines are made of, so that mutations often make near-valid lines.
constexpr char Alphabet[] = "D \r\n0123456789+-=Mm";

QByteArray Mutate(QByteArray input, const QList<QByteArray>& pool, std::mt19937& random) {
    const auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    const auto someByte = [&] {
        return pick(4) == 0 ? char(pick(256)) : Alphabet[pick(int(sizeof Alphabet) - 1)];
    };
    for (int steps = 1 + pick(4); steps > 0; --steps) {
        const int at = input.isEmpty() ? 0 : pick(int(input.size()));
        switch (pick(6)) {
            case 0:  // change a byte (the two control bytes too)
                if (!input.isEmpty()) {
                    input[at] = someByte();
                }
                break;
            case 1:
                input.insert(at, someByte());
                break;
            case 2:
                input.remove(at, 1 + pick(4));
                break;
            case 3:  // repeat a piece, as a unit repeating a line
                input.insert(at, input.mid(pick(int(input.size()) + 1), 1 + pick(12)));
                break;
            case 4: {  // splice in a piece of another input
                const QByteArray& other = pool[pick(int(pool.size()))];
                input.insert(at, other.mid(2 + pick(int(other.size()) - 1), 1 + pick(20)));
                break;
            }
            default:
                input.truncate(at + 1);
                break;
        }
    }
    return input;
}

QByteArray Hex(const QByteArray& input) {
    return input.toHex(' ');
}

TEST(DeviceFuzz, SeedsHoldEveryInvariant) {
    for (const QByteArray& seed : Seeds()) {
        const std::string failure = CheckDeviceInput(reinterpret_cast<const std::uint8_t*>(seed.constData()),
                                                     std::size_t(seed.size()));
        EXPECT_EQ(failure, "") << Hex(seed).constData();
    }
}

TEST(DeviceFuzz, MutatedInputsHoldEveryInvariant) {
    std::mt19937 random(20240611);
    QList<QByteArray> pool = Seeds();
    const qsizetype seeds = pool.size();
    for (int i = 0; i < Iterations; ++i) {
        const QByteArray& parent = pool[std::uniform_int_distribution<qsizetype>(0, pool.size() - 1)(random)];
        const QByteArray input = Mutate(parent, pool, random);
        const std::string failure = CheckDeviceInput(reinterpret_cast<const std::uint8_t*>(input.constData()),
                                                     std::size_t(input.size()));
        if (!failure.empty()) {
            FAIL() << "iteration " << i << ": " << failure << "\ninput: " << Hex(input).constData();
        }
        // Keep a rolling set of mutants beside the seeds, so that mutations build on each other.
        if (input.size() >= 2 && input.size() <= 512) {
            if (pool.size() < seeds + 64) {
                pool.append(input);
            } else {
                pool[seeds + i % 64] = input;
            }
        }
    }
}

}  // namespace
