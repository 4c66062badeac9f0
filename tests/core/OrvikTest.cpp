/*
 * Covers the small text helpers: completing folder paths, splitting text into lines and tokens,
 * and swapping Czech letters between numbered tables. Most tests run a table of inputs through one
 * function. The letter tables are checked against an independent converter, with ToAnsi and
 * FromAnsi carrying the text between characters and bytes. Table 4 holds the real letters and
 * table 0 the plain ones, so conversions start from or return to table 4 in most checks.
 */
#include "util/AnsiText.h"
#include "util/Orvik.h"
#include "util/TextLines.h"

#include <QDir>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <limits>
#include <string_view>

#ifdef Q_OS_WIN
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

using namespace std::literals;
using namespace Qt::StringLiterals;

namespace {

// Each letter is one UTF-16 unit and one byte in the single-byte sets, so the sizes of text and
// bytes can be compared directly.
const QString Letters = QStringLiteral("áčďéěíľňóřŕšťúůýžÁČĎÉĚÍĹŇÓŘŔŠŤÚŮÝŽ");

// `text` in a published character set, by a converter that is not ours: Qt's, or where this
// Qt has none (Qt for Windows without ICU), the system's own code page. Empty when neither
// knows the set.
QByteArray ReferenceEncoding(const QString &text, const char *name, unsigned windowsCodePage)
{
    QStringEncoder encoder(name);
    if (encoder.isValid())
        return encoder.encode(text);
#ifdef Q_OS_WIN
    // On Windows wchar_t has 16 bits, so the UTF-16 data can be passed on without conversion.
    const auto *wide = reinterpret_cast<const wchar_t *>(text.utf16());
    // The first call has no buffer and only returns the size needed. The length is given
    // explicitly, so no closing NUL is counted or written.
    const int size =
        WideCharToMultiByte(windowsCodePage, 0, wide, int(text.size()), nullptr, 0, nullptr, nullptr);
    QByteArray bytes(size, '\0');
    // A size of 0 means the call failed, for instance because the code page is not installed; the
    // function then falls through to the empty result.
    if (size > 0
        && WideCharToMultiByte(windowsCodePage, 0, wide, int(text.size()), bytes.data(), size, nullptr,
                               nullptr)
               == size)
        return bytes;
#else
    Q_UNUSED(windowsCodePage);
#endif
    return QByteArray();
}

// An empty path becomes the separator alone, and a path that already ends in two separators keeps
// both.
TEST(AddBackslash, AppendsTheNativeSeparatorOnlyWhenMissing)
{
    const QString sep = QDir::separator();
    // The slash that is not native here, so the last case works on every platform.
    const QString other = sep == QLatin1String("/") ? QStringLiteral("\\") : QStringLiteral("/");
    const struct
    {
        QString path;
        QString expected;
    } cases[] = {
        {QString(), sep},
        {QStringLiteral("data"), QStringLiteral("data") + sep},
        {QStringLiteral("data") + sep, QStringLiteral("data") + sep},
        {QStringLiteral("data") + sep + sep, QStringLiteral("data") + sep + sep},
        // Only the native separator counts as the end of a folder path.
        {QStringLiteral("data") + other, QStringLiteral("data") + other + sep},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AddBackslash(c.path), c.expected) << qPrintable(c.path);
}

// A break ends a line and does not open a new one: "a\r\n" is one line, "a\r\n\r\n" is two. Only
// CR followed by LF counts as one break; in "a\n\rb" they are two, with an empty line between.
TEST(SplitTextLines, BreaksAtCrLfCrOrLfAndStopsAtNul)
{
    const struct
    {
        // A view with an explicit length, because the cases with a NUL inside would be cut short
        // as ordinary C strings.
        std::u16string_view text;
        QStringList expected;
    } cases[] = {
        {u""sv, {}},
        {u"a"sv, {u"a"_s}},
        {u"a\r\n"sv, {u"a"_s}},
        {u"a\r\n\r\n"sv, {u"a"_s, u""_s}},
        {u"\r"sv, {u""_s}},
        {u"a\r\nb\rc\nd"sv, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}},
        {u"a\n\rb"sv, {u"a"_s, u""_s, u"b"_s}},
        {u"a\r\rb"sv, {u"a"_s, u""_s, u"b"_s}},
        {u"a\0b\r\nc"sv, {u"a"_s}},
        {u"\0a"sv, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitTextLines(QStringView(c.text)), c.expected)
            << QStringView(c.text).toString().toStdString();
}

// Tokens count from 0, and a line break divides them just as the separator does, CR LF counting
// once: in "a\rb\tc" token 2 is "c". A NUL ends the text. An index outside the tokens gives an
// empty string, the same as an empty token, so callers cannot tell the two apart.
TEST(GetToken, SplitsAtTheSeparatorAndAtLineBreaks)
{
    const QChar tab(u'\t');
    const struct
    {
        std::u16string_view text;
        QChar separator;
        qint32 index;
        QString expected;
    } cases[] = {
        {u"a\tb\tc"sv, tab, 1, u"b"_s},
        {u"a\tb\tc"sv, tab, 2, u"c"_s},
        {u"a\t\tc"sv, tab, 1, u""_s},
        {u"a\tb\tc"sv, tab, 3, u""_s},
        {u"a\tb\tc"sv, tab, -1, u""_s},
        {u"a\tb\tc"sv, tab, std::numeric_limits<qint32>::max(), u""_s},
        {u"a\tb\tc"sv, tab, std::numeric_limits<qint32>::min(), u""_s},
        {u"a\r\nb"sv, tab, 1, u"b"_s},
        {u"a\rb\tc"sv, tab, 2, u"c"_s},
        {u"a\nb"sv, tab, 1, u"b"_s},
        {u"\tb"sv, tab, 0, u""_s},
        {u"\tb"sv, tab, 1, u"b"_s},
        {u"a\t"sv, tab, 0, u"a"_s},
        {u"a\t"sv, tab, 1, u""_s},
        {u"\t x \t"sv, tab, 1, u" x "_s},
        {u"a\tb\0c\td"sv, tab, 1, u"b"_s},
        {u"a\tb\0c\td"sv, tab, 2, u""_s},
        {u""sv, tab, 0, u""_s},
        {u"a;b"sv, QChar(u';'), 1, u"b"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GetToken(QStringView(c.text).toString(), c.separator, c.index), c.expected)
            << QStringView(c.text).toString().toStdString() << " index " << c.index;
    }
}

TEST(ConvertCzechText, TakesTheAccentsOffFromTableFourToTableZero)
{
    EXPECT_EQ(ConvertCzechText(QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy"), 4, 0),
              QStringLiteral("Prilis zlutoucky kun upel dabelske ody"));
    EXPECT_EQ(ConvertCzechText(Letters, 4, 0), QStringLiteral("acdeeilnorrstuuyzACDEEILNORRSTUUYZ"));
    // ľ and Ĺ are in the tables, Ľ and ĺ are not; neither are the other Slovak and German vowels.
    EXPECT_EQ(ConvertCzechText(QStringLiteral("ľĹĽĺäöüô"), 4, 0), QStringLiteral("lLĽĺäöüô"));
}

TEST(ConvertCzechText, TheFirstPositionWinsFromThePlainTable)
{
    // Table 0 holds the same plain letter at several positions: e stands for both é and ě and
    // comes back as é, and u comes back as ú, not ů. Taking accents off therefore cannot be
    // undone.
    EXPECT_EQ(ConvertCzechText(QStringLiteral("eruERU xyz"), 0, 4), QStringLiteral("éřúÉŘÚ xýž"));
}

// Valid tables are 0 to 4. One bad number, on either side, is enough to return the text unchanged.
TEST(ConvertCzechText, TableNumbersOutsideTheRangeChangeNothing)
{
    const QString text = QStringLiteral("Příliš ŽLUŤOUČKÝ");
    const struct
    {
        qint32 source;
        qint32 target;
    } cases[] = {{-1, 0},
                 {5, 0},
                 {4, -1},
                 {4, 5},
                 {std::numeric_limits<qint32>::min(), 0},
                 {4, std::numeric_limits<qint32>::max()}};
    for (const auto &c : cases)
        EXPECT_EQ(ConvertCzechText(text, c.source, c.target), text) << c.source << " -> " << c.target;
}

// Tables 1 to 3 hold the byte codes as Windows-1250 characters: written out through the program's
// own code page they must give the bytes of the target character set.
TEST(ConvertCzechText, TargetTablesWriteOutAsTheirCharacterSets)
{
    const QByteArray isoBytes = ReferenceEncoding(Letters, "ISO-8859-2", 28592);
    // This comparison is required: an empty reference stops the test here instead of passing
    // unnoticed.
    ASSERT_EQ(isoBytes.size(), Letters.size());
    EXPECT_EQ(ToAnsi(ConvertCzechText(Letters, 4, 1)), isoBytes);
    // The way back: the bytes are read as Windows-1250 characters, and table 1 turns those into
    // the real letters.
    EXPECT_EQ(ConvertCzechText(FromAnsi(isoBytes), 1, 4), Letters);

    const QByteArray cp852Bytes = ReferenceEncoding(Letters, "IBM852", 852);
    // Code page 852 is compared only where a converter for it exists.
    if (!cp852Bytes.isEmpty()) {
        EXPECT_EQ(ToAnsi(ConvertCzechText(Letters, 4, 2)), cp852Bytes);
    }

    // Kamenicky uses bytes that Windows-1250 leaves unassigned.
    EXPECT_EQ(ToAnsi(ConvertCzechText(QStringLiteral("ďěÉýČŽ"), 4, 3)),
              QByteArray("\x83\x88\x90\x98\x80\x92"));
    // Byte 83 has no letter in Windows-1250, so the control character with the same number stands
    // for it in the table.
    EXPECT_EQ(ConvertCzechChar(QChar(0x0083), 3, 4), QChar(u'ď'));
    EXPECT_EQ(ConvertCzechChar(QChar(0x0090), 2, 4), QChar(u'É'));
    EXPECT_EQ(ConvertCzechChar(QChar(u'š'), 4, 1), QChar(0x0105)); // ą sits at byte B9 in Windows-1250
    EXPECT_EQ(ConvertCzechChar(QChar(u'Ž'), 3, 4), QChar(u'Ž'));   // '\x8E' of Windows-1250 is not in table 3
}

TEST(ConvertCzechText, RoundTripsBetweenEveryPairOfLetterTables)
{
    // Starts at 1, because in table 0 different letters share one plain letter and could not come
    // back. Table 4 onto itself must change nothing.
    for (qint32 table = 1; table <= 4; ++table) {
        const QString converted = ConvertCzechText(Letters, 4, table);
        EXPECT_EQ(converted.size(), Letters.size());
        EXPECT_EQ(ConvertCzechText(converted, table, 4), Letters) << "table " << table;
    }
}

} // namespace
