#include "util/Latin2Text.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

TEST(Latin2Text, WritesCzechLetters)
{
    const struct
    {
        const char16_t *text;
        QByteArray bytes;
    } cases[] = {
        {u"Příliš žluťoučký kůň úpěl ďábelské ódy",
         "P\xF8\xEDli\xB9 \xBElu\xBBou\xE8k\xFD k\xF9\xF2 \xFAp\xECl \xEF\xE1"
         "belsk\xE9 \xF3"
         "dy"},
        {u"ĚŠČŘŽÝÁÍÉÚŮŤĎŇÓ", "\xCC\xA9\xC8\xD8\xAE\xDD\xC1\xCD\xC9\xDA\xD9\xAB\xCF\xD2\xD3"},
        {u"ˇ˘˙˛˝ \u00A0§°", "\xB7\xA2\xFF\xB2\xBD \xA0\xA7\xB0"},
        {u"line\r\n\x1A\u0085", QByteArray("line\r\n\x1A\x85")},
        {u"", QByteArray()},
    };
    for (const auto &c : cases) {
        const std::optional<QByteArray> bytes = ToLatin2(QStringView(c.text));
        ASSERT_TRUE(bytes.has_value()) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(*bytes, c.bytes) << QString::fromUtf16(c.text).toStdString();
    }
    EXPECT_EQ(ToLatin2(QString(QChar(0))), QByteArray(1, '\0'));
}

TEST(Latin2Text, RefusesTextOutsideTheCode)
{
    for (const char16_t *text : {u"€", u"a中b", u"Æ", u"ĳ", u"\xD800", u"x\U0001F600y", u"\u2013"})
        EXPECT_FALSE(ToLatin2(QStringView(text)).has_value()) << QString::fromUtf16(text).toStdString();
}

// The table gives what Qt's own encoder gives, for every character of the 16-bit range.
TEST(Latin2Text, AgreesWithQtsEncoder)
{
    if (!QStringEncoder("ISO-8859-2").isValid())
        GTEST_SKIP() << "this Qt is built without ICU and has no ISO-8859-2 encoder to compare with";
    int inCode = 0;
    for (int u = 1; u < 0x10000; ++u) {
        const QChar c{char16_t(u)};
        // Halves of surrogate pairs are no characters (refused above); Qt's encoder waits on
        // a lone one for its other half.
        if (c.isSurrogate())
            continue;
        // A fresh encoder each time: one that refused a character stays in error.
        QStringEncoder qt("ISO-8859-2");
        const QByteArray expected = qt.encode(QStringView(&c, 1));
        const bool refused = qt.hasError();
        const std::optional<QByteArray> ours = ToLatin2(QStringView(&c, 1));
        ASSERT_EQ(ours.has_value(), !refused) << "U+" << std::hex << u;
        if (ours) {
            ASSERT_EQ(*ours, expected) << "U+" << std::hex << u;
            ++inCode;
        }
    }
    EXPECT_EQ(inCode, 255);
}

} // namespace
