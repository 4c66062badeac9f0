/*
 * Pins the text format of a design by comparing exact bytes in both directions. Tables of cases
 * pair a DesignRecord with the lines it should become; ToBytes and FromBytes are checked in memory
 * first, and Read and Write then go through real files in a temporary folder. The lines run in a
 * fixed order: magic, base colour index, row count, then for each row its caption, state, sub-item
 * count and sub-items, and the magic again. Numbers are hexadecimal, text is Windows-1250.
 * Refusals are checked together with the reason they report, and failed writes together with what
 * is left on disk.
 */
#include "core/DesignFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <ostream>

// Readable failure messages.
void PrintTo(const DesignRecord &design, std::ostream *out)
{
    *out << "base " << design.BaseColorIndex << ", " << design.Rows.size() << " rows";
    // A design with one row prints as: base 42, 1 rows [VYPLN 01 1: "7" "10" "P1" "0"]. gtest
    // finds PrintTo through the namespace of DesignRecord, so it has to stay outside the unnamed
    // namespace below.
    for (const Fill &row : design.Rows) {
        *out << " [" << row.Caption.toStdString() << " " << row.StateIndex << ":";
        for (const QString &subItem : row.SubItems)
            *out << " \"" << subItem.toStdString() << '"';
        *out << "]";
    }
}

namespace {

// Every line gets the end, the last one too, so a file that stops without a line end has to be
// spelled out as a QByteArray. The texts are C strings and would be cut at a NUL byte.
QByteArray Lines(std::initializer_list<const char *> lines, const char *end = "\r\n")
{
    QByteArray bytes;
    for (const char *line : lines)
        bytes += QByteArray(line) + end;
    return bytes;
}

// A row from UTF-8 texts.
Fill Row(const char *caption, qint32 state, std::initializer_list<const char *> subItems)
{
    // The texts are decoded as UTF-8 because this source holds them so; the Windows-1250 bytes
    // appear only in the expected files.
    Fill row{QString::fromUtf8(caption), state, {}};
    for (const char *subItem : subItems)
        row.SubItems.append(QString::fromUtf8(subItem));
    return row;
}

// States alternate between 0 and 1, and the first sub-item repeats the row number, so a lost or
// swapped row shows up in the comparison. Row 299 is "VYPLN 299", state 1, sub-items "299", "10",
// "P1", "0".
DesignRecord ManyRows(int count)
{
    DesignRecord design;
    design.BaseColorIndex = 3;
    for (int i = 0; i < count; ++i)
        design.Rows.append(
            Fill{QStringLiteral("VYPLN %1").arg(i),
                 i % 2,
                 {QString::number(i), QStringLiteral("10"), QStringLiteral("P1"), QStringLiteral("0")}});
    return design;
}

// An unreadable file gives a marker text rather than empty bytes, so it cannot pass for an
// existing empty file.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// ASSERT_TRUE needs a function that returns void, and it leaves only this helper, not the test
// that called it. The bytes are flushed when the QFile goes out of scope, so the file is complete
// once this returns.
void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Designs that the writer writes exactly so, and the reader reads back from those bytes.
TEST(DesignFile, WritesAndReadsBack)
{
    // The count 300 is 12C in hexadecimal: two digits are the least that is written for a count,
    // not a limit. This expected text is built by hand, apart from ToBytes, so that the two can
    // disagree.
    QByteArray threeHundred = Lines({"KVR$DSN", "0003", "12C"});
    for (int i = 0; i < 300; ++i)
        threeHundred += QStringLiteral("VYPLN %1\r\n%2\r\n04\r\n%3\r\n10\r\nP1\r\n0\r\n")
                            .arg(i)
                            .arg(i % 2, 2, 10, QLatin1Char('0'))
                            .arg(i)
                            .toLatin1();
    // The closing magic comes once, after the last row, not after each one.
    threeHundred += "KVR$DSN\r\n";

    // The base index is padded to four digits and the other numbers to two, in upper case. Larger
    // values simply grow: 42 gives 002A, 0x12345 gives 12345. Negative values are written as
    // 32-bit two's complement, so -2 gives FFFFFFFE, and the FFFFFFFF of the empty design is a
    // base index of -1.
    const struct
    {
        const char *name;
        DesignRecord design;
        QByteArray bytes;
    } cases[] = {
        {"empty design", DesignRecord{}, Lines({"KVR$DSN", "FFFFFFFF", "00", "KVR$DSN"})},
        {"one shown fill", DesignRecord{42, {Row("VYPLN 01", 1, {"7", "10", "P1", "0"})}},
         Lines({"KVR$DSN", "002A", "01", "VYPLN 01", "01", "04", "7", "10", "P1", "0", "KVR$DSN"})},
        {"300 rows", ManyRows(300), threeHundred},
        {"base index of five digits", DesignRecord{0x12345, {}},
         Lines({"KVR$DSN", "12345", "00", "KVR$DSN"})},
        {"negative base index", DesignRecord{-2, {}}, Lines({"KVR$DSN", "FFFFFFFE", "00", "KVR$DSN"})},
        {"six sub-items and state 5", DesignRecord{0, {Row("A", 5, {"1", "2", "3", "4", "5", "6"})}},
         Lines({"KVR$DSN", "0000", "01", "A", "05", "06", "1", "2", "3", "4", "5", "6", "KVR$DSN"})},
        {"no sub-items, empty caption", DesignRecord{0, {Row("", 0, {})}},
         Lines({"KVR$DSN", "0000", "01", "", "00", "00", "KVR$DSN"})},
        {"Czech name in Windows-1250", DesignRecord{1, {Row("Žluťoučký kůň", 1, {"1", "2", "ZRNO Š", "0"})}},
         Lines({"KVR$DSN", "0001", "01", "\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2", "01", "04", "1", "2", "ZRNO \x8A",
                "0", "KVR$DSN"})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DesignFile::ToBytes(c.design), c.bytes);
        // Reading starts from the hand-written bytes, not from the output of ToBytes, so an error
        // made alike by writer and reader cannot cancel itself out.
        const std::optional<DesignRecord> read = DesignFile::FromBytes(c.bytes);
        // Dereferencing an empty optional is undefined, so the test stops here if the bytes were
        // refused.
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, c.design);
    }
}

// A character without a Windows-1250 code becomes "?". A line break inside a text becomes a blank,
// because each text takes exactly one line: a real break would split the sub-item in two and shift
// everything read after it.
TEST(DesignFile, TextTheFileCannotHoldIsReplaced)
{
    const DesignRecord design{0, {Row("a中b", 1, {"dva\nřádky"})}};
    // The literal is split after \xE1 because a hexadecimal escape takes in all the hex digits
    // that follow, and the "d" of "dky" is one.
    EXPECT_EQ(DesignFile::ToBytes(design), Lines({"KVR$DSN", "0000", "01", "a?b", "01", "01",
                                                  "dva \xF8\xE1"
                                                  "dky",
                                                  "KVR$DSN"}));
}

// What the reader accepts beyond what the writer writes, and what it refuses as a whole.
TEST(DesignFile, ReadsWhatItMayAndRefusesTheRest)
{
    // Several spellings of the same file have to give this one record: lower-case or unpadded
    // digits, LF line ends, a missing closing magic, or extra lines after the rows.
    const DesignRecord oneRow{42, {Row("X", 1, {"7", "10", "P1", "0"})}};
    const struct
    {
        const char *name;
        QByteArray bytes;
        // No value means the whole file is refused; a partly read design is never expected. The
        // line is drawn inside a row: sub-items past the end read as empty texts, but a missing
        // caption, state or count refuses the file. A negative row count, FFFFFFFF being -1, reads
        // as no rows, while 7FFFFFFF runs out of lines in the second row and is refused.
        std::optional<DesignRecord> expected;
    } cases[] = {
        {"lower-case digits", Lines({"KVR$DSN", "002a", "01", "X", "1", "4", "7", "10", "P1", "0"}), oneRow},
        {"LF line ends",
         Lines({"KVR$DSN", "2A", "01", "X", "01", "04", "7", "10", "P1", "0", "KVR$DSN"}, "\n"), oneRow},
        {"closing magic missing, no final line end",
         QByteArray("KVR$DSN\r\n002A\r\n01\r\nX\r\n01\r\n04\r\n7\r\n10\r\nP1\r\n0"), oneRow},
        {"lines after the closing magic",
         Lines({"KVR$DSN", "002A", "01", "X", "01", "04", "7", "10", "P1", "0", "garbage", "zz", "KVR$DSN"}),
         oneRow},
        {"sub-items past the end read as empty", Lines({"KVR$DSN", "0000", "01", "X", "01", "04", "7"}),
         DesignRecord{0, {Row("X", 1, {"7", "", "", ""})}}},
        {"negative row count reads no rows", Lines({"KVR$DSN", "0001", "FFFFFFFF", "X"}),
         DesignRecord{1, {}}},
        {"eight digits with the top bit set", Lines({"KVR$DSN", "80000000", "00"}),
         DesignRecord{qint32(0x80000000u), {}}},
        {"long caption", Lines({"KVR$DSN", "0000", "01", QByteArray(100000, 'n').constData(), "01", "00"}),
         DesignRecord{0, {Fill{QString(100000, QLatin1Char('n')), 1, {}}}}},
        {"lone CR stays in the text", QByteArray("KVR$DSN\r\n0000\r\n01\r\nA\rB\r\n01\r\n00\r\n"),
         DesignRecord{0, {Row("A\rB", 1, {})}}},

        {"trailing blank", Lines({"KVR$DSN", "002A ", "00"}), std::nullopt},
        {"file ends after line 2", Lines({"KVR$DSN", "002A"}), std::nullopt},
        {"empty file", QByteArray(), std::nullopt},
        {"first line not the magic", Lines({"KVR$DSN ", "002A", "00"}), std::nullopt},
        {"magic in lower case", Lines({"kvr$dsn", "002A", "00"}), std::nullopt},
        {"byte-order mark", QByteArray("\xEF\xBB\xBF") + Lines({"KVR$DSN", "0000", "00"}), std::nullopt},
        {"nine digits", Lines({"KVR$DSN", "000000000", "00"}), std::nullopt},
        {"sign", Lines({"KVR$DSN", "-1", "00"}), std::nullopt},
        {"hex prefix", Lines({"KVR$DSN", "0x2A", "00"}), std::nullopt},
        {"empty number line", Lines({"KVR$DSN", "", "00"}), std::nullopt},
        {"file ends in the second row", Lines({"KVR$DSN", "0000", "02", "X", "01", "00", "Y"}), std::nullopt},
        {"bad state index", Lines({"KVR$DSN", "0000", "01", "X", "G1", "00"}), std::nullopt},
        {"bad sub-item count", Lines({"KVR$DSN", "0000", "01", "X", "01", "4 "}), std::nullopt},
        {"huge row count, short file", Lines({"KVR$DSN", "0000", "7FFFFFFF", "X", "01", "00"}), std::nullopt},
        {"huge sub-item count", Lines({"KVR$DSN", "0000", "01", "X", "01", "7FFFFFFF"}), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DesignRecord> read = DesignFile::FromBytes(c.bytes);
        // Both sides must agree on having a value before the comparison below, which dereferences
        // both.
        ASSERT_EQ(read.has_value(), c.expected.has_value());
        if (read) {
            EXPECT_EQ(*read, *c.expected);
        }
    }
}

// A refused file says which line is at fault and why, as the log and a later message show it.
TEST(DesignFile, ARefusedFileSaysWhichLineAndWhy)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        // The texts are shown to the user, so changing a message in the reader means changing it
        // here as well.
        const char *reason;
    } cases[] = {
        {"empty file", QByteArray(), "řádek 1: chybí značka „KVR$DSN“ návrhu"},
        {"magic in lower case", Lines({"kvr$dsn", "002A", "00"}), "řádek 1: chybí značka „KVR$DSN“ návrhu"},
        {"trailing blank", Lines({"KVR$DSN", "002A ", "00"}),
         "řádek 2: základní barva „002A “ není šestnáctkové číslo o 1 až 8 číslicích"},
        {"file ends after line 2", Lines({"KVR$DSN", "002A"}),
         "řádek 3: soubor končí, kde má být počet výplní"},
        {"bad state index", Lines({"KVR$DSN", "0000", "01", "X", "G1", "00"}),
         "řádek 5: stav výplně „G1“ není šestnáctkové číslo o 1 až 8 číslicích"},
        {"file ends in the second row", Lines({"KVR$DSN", "0000", "02", "X", "01", "00", "Y"}),
         "řádek 8: soubor končí, kde má být stav výplně"},
        {"bad sub-item count", Lines({"KVR$DSN", "0000", "01", "X", "01", "4 "}),
         "řádek 6: počet údajů výplně „4 “ není šestnáctkové číslo o 1 až 8 číslicích"},
        {"huge sub-item count", Lines({"KVR$DSN", "0000", "01", "X", "01", "7FFFFFFF"}),
         "řádek 6: počet údajů výplně 2147483647 je delší než celý soubor"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh string for each case, so that a reason left from the case before cannot satisfy
        // the check.
        QString reason;
        EXPECT_FALSE(DesignFile::FromBytes(c.bytes, &reason).has_value());
        EXPECT_EQ(reason.toStdString(), c.reason);
    }

    // A file names itself before the fault; one that cannot be opened says so.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bad = dir.filePath(QStringLiteral("vadny.KVA"));
    WriteAll(bad, Lines({"KVR$DSN", "0000", "zz"}));
    QString reason;
    EXPECT_FALSE(DesignFile::Read(bad, &reason).has_value());
    EXPECT_EQ(
        reason,
        QStringLiteral(
            "Soubor %1 není návrh: řádek 3: počet výplní „zz“ není šestnáctkové číslo o 1 až 8 číslicích")
            .arg(QDir::toNativeSeparators(bad)));
    // Only the beginning is compared, because the rest is left to the system's own error text. The
    // same string is passed again, so this also shows that an earlier reason is overwritten, not
    // added to.
    EXPECT_FALSE(DesignFile::Read(dir.filePath(QStringLiteral("chybi.KVA")), &reason).has_value());
    EXPECT_TRUE(
        reason.startsWith(QStringLiteral("Soubor %1 nelze otevřít: ")
                              .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("chybi.KVA"))))))
        << reason.toStdString();
}

// Sub-items beyond the four values in use must survive opening and saving, or a design holding
// more would lose data without notice.
TEST(DesignFile, SixSubItemsAreWrittenBackAsRead)
{
    const QByteArray bytes =
        Lines({"KVR$DSN", "0007", "01", "A", "01", "06", "1", "2", "3", "4", "5", "6", "KVR$DSN"});
    const std::optional<DesignRecord> read = DesignFile::FromBytes(bytes);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(DesignFile::ToBytes(*read), bytes);
}

TEST(DesignFile, FailedWriteLeavesTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("X.KVA"));
    const DesignRecord design{5, {Row("A", 1, {"1", "2", "P", "0"})}};

    ASSERT_TRUE(DesignFile::Write(path, design));
    EXPECT_EQ(ReadAll(path), DesignFile::ToBytes(design));
    // An optional compared with a plain record is equal only if it holds a value, so this covers
    // both a successful read and the right content.
    EXPECT_EQ(DesignFile::Read(path), design);
    // Saving again replaces the file.
    ASSERT_TRUE(DesignFile::Write(path, DesignRecord{}));
    EXPECT_EQ(DesignFile::Read(path), DesignRecord{});

    // A folder where the file should go, and a parent that is a regular file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("F.KVA")));
    WriteAll(dir.filePath(QStringLiteral("plain")), "old");
    // Both targets make the write impossible for a reason that does not depend on access rights,
    // so the result is the same for an administrator account.
    for (const QString &target :
         {dir.filePath(QStringLiteral("F.KVA")), dir.filePath(QStringLiteral("plain/X.KVA"))}) {
        SCOPED_TRACE(target.toStdString());
        QString reason;
        EXPECT_FALSE(DesignFile::Write(target, design, &reason));
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_FALSE(DesignFile::Read(target).has_value());
    }
    // The folder must still be a folder: a failed write may not clear its target out of the way
    // first.
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("F.KVA"))).isDir());
    EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("plain"))), QByteArray("old"));
    // Nothing else was left behind.
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // entryList has its own sort order, so the names are sorted again by character code, which
    // puts upper case first: F.KVA, X.KVA, plain. Hidden entries are listed too, so a leftover
    // temporary file would show up here.
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("F.KVA"), QStringLiteral("X.KVA"), QStringLiteral("plain")}));
    EXPECT_FALSE(DesignFile::Read(dir.filePath(QStringLiteral("missing.kva"))).has_value());
}

} // namespace
