#include "util/AnsiText.h"

#include <QStringDecoder>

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

// The program's own table against the system's Windows-1250 converter (ICU in Debian's Qt; the
// Windows build's Qt has none).
TEST(AnsiText, EveryByteReadsAsTheSystemsConverterReadsIt)
{
    QStringDecoder system("windows-1250");
    if (!system.isValid())
        GTEST_SKIP() << "this Qt has no Windows-1250 converter to compare with";
    for (int b = 0x00; b < 0x100; ++b) {
        const char byte = char(b);
        const QString expected = system.decode(QByteArrayView(&byte, 1));
        ASSERT_FALSE(system.hasError()) << "byte " << b;
        EXPECT_EQ(FromAnsi(QByteArrayView(&byte, 1)), expected) << "byte " << b;
        system.resetState();
    }
    QStringEncoder systemEncoder("windows-1250");
    ASSERT_TRUE(systemEncoder.isValid());
    for (int b = 0x80; b < 0x100; ++b) {
        const char byte = char(b);
        const QString character = FromAnsi(QByteArrayView(&byte, 1));
        EXPECT_EQ(ToAnsi(character), QByteArray(systemEncoder.encode(character))) << "byte " << b;
        systemEncoder.resetState();
    }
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
