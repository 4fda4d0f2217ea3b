/*
 * Checks CWin1252 in both directions. Decoding all 256 byte values and encoding the result must
 * give the same bytes back, and the listed characters must map to fixed bytes each way. Text the
 * code page cannot hold makes Encode fail, leave its output empty and put the offending text into
 * its third argument.
 */
#include <gtest/gtest.h>

#include "platform/CWin1252.h"
#include "support/CScriptedUserDialogs.h"

TEST(Win1252, EveryByteReadsBackUnchanged) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) {
        all.append(char(b));
    }
    QByteArray again;
    ASSERT_TRUE(CWin1252::Encode(CWin1252::Decode(all), again));
    EXPECT_EQ(again, all);
}

TEST(Win1252, KnownCharacters) {
    struct Case {
        QString text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {QStringLiteral("Müller"), QByteArray("M\xFCller")},
        {QStringLiteral("Straße"), QByteArray("Stra\xDF"
                                              "e")},
        {QStringLiteral("€ 5"), QByteArray("\x80 5")},
        {QStringLiteral("„Zitat“"), QByteArray("\x84Zitat\x93")},
        {QStringLiteral("Œuvre"), QByteArray("\x8Cuvre")},
        {QString(), QByteArray()},
    };
    for (const Case& c : cases) {
        QByteArray out;
        EXPECT_TRUE(CWin1252::Encode(c.text, out)) << c.text.toStdString();
        EXPECT_EQ(out, c.bytes) << c.text.toStdString();
        EXPECT_EQ(CWin1252::Decode(c.bytes), c.text);
    }
}

TEST(Win1252, RefusesWhatItCannotHold) {
    const QString cases[] = {QStringLiteral("Łódź"), QStringLiteral("Ωmega"), QStringLiteral("ok 😀")};
    for (const QString& text : cases) {
        // The output starts non-empty so the check shows that Encode clears it on failure.
        QByteArray out("unchanged?");
        QString bad;
        EXPECT_FALSE(CWin1252::Encode(text, out, &bad)) << text.toStdString();
        EXPECT_TRUE(out.isEmpty());
        EXPECT_FALSE(bad.isEmpty());
    }
    // CheckEncodable reports a refusal through exactly one error dialog naming the character,
    // which CScriptedUserDialogs records for the checks below.
    CScriptedUserDialogs dialogs;
    EXPECT_FALSE(CWin1252::CheckEncodable(QStringLiteral("ok 😀")));
    ASSERT_EQ(dialogs.Texts(QStringLiteral("error")).size(), 1);
    EXPECT_TRUE(dialogs.Saw(QStringLiteral("error"), QStringLiteral("😀")));
}
