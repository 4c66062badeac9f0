#include "util/AnsiText.h"

#include <gtest/gtest.h>

namespace {

TEST(AnsiText, ReadsAndWritesWindows1250)
{
    EXPECT_EQ(FromAnsi("M\xECsto \x8A\x8D\x9E \x80"), QStringLiteral("Město ŠŤž €"));
    EXPECT_EQ(ToAnsi(QStringLiteral("Město ŠŤž €")), QByteArray("M\xECsto \x8A\x8D\x9E \x80"));
    EXPECT_EQ(FromAnsi("\xBC\xBE\xFF"), QStringLiteral("Ľľ˙"));
}

TEST(AnsiText, EveryByteSurvivesTheRoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = FromAnsi(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(ToAnsi(text), all);
    // The bytes Windows-1250 leaves unassigned come in as the C1 controls of the same number.
    for (int b : {0x81, 0x83, 0x88, 0x90, 0x98})
        EXPECT_EQ(text.at(b).unicode(), b);
}

TEST(AnsiText, UnmappableCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(ToAnsi(QStringLiteral("a中b")), QByteArray("a?b"));
    EXPECT_EQ(ToAnsi(QStringLiteral("À")), QByteArray("?"));
    // One character beyond the 16-bit range is a single '?'.
    EXPECT_EQ(ToAnsi(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QByteArray("x?y"));
    // A lone surrogate is no character either.
    EXPECT_EQ(ToAnsi(QString(QChar(0xD800))), QByteArray("?"));
    EXPECT_EQ(ToAnsi(QString(QChar(0x001A))), QByteArray("\x1A"));
}

} // namespace
