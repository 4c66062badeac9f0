/*
 * Checks how a tab-separated colour list is loaded into the global PantoneList and looked up by
 * index. The fixture creates the list before each test and releases it afterwards; a test writes a
 * file, loads it and then looks at the list or calls the GetPantone functions. Loading replaces
 * whatever the list held, so several files can be tried in one test. An entry's index is its line
 * number counted from 0.
 */
#include "core/Pantone.h"
#include "support/ProgramFolder.h"
#include "util/KalvenorError.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A flat copy of a list item, so that expected entries can be written as short brace lists.
struct Entry
{
    QString name;
    int r;
    int g;
    int b;
};

// PantoneList is shared by the whole process, so creating and releasing it around each test keeps
// entries from leaking into the next one.
class PantoneTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        CreatePantoneList();
    }
    // Also runs after a test that has released the list itself, so a second release must do no
    // harm.
    void TearDown() override { ReleasePantoneList(); }

    QString listPath() const { return folder.filePath(QStringLiteral("pantone.txt")); }

    // Overwrites the same file each time, so the last bytes written are the ones loaded.
    void load(const QByteArray &bytes)
    {
        folder.writeFile(QStringLiteral("pantone.txt"), bytes);
        LoadPantoneList(listPath());
    }

    // Dereferences PantoneList, so it must be called while a list exists.
    static std::vector<Entry> entries()
    {
        std::vector<Entry> result;
        for (const TPantoneItem &item : *PantoneList)
            result.push_back({item.Name, item.RGB.R, item.RGB.G, item.RGB.B});
        return result;
    }

    // QStringEncoder writes no byte-order mark by default; the test cases put it in front
    // themselves.
    static QByteArray utf16(QStringConverter::Encoding encoding, const QString &text)
    {
        QStringEncoder encoder(encoding);
        return encoder.encode(text);
    }

    ProgramFolder folder;
};

void ExpectEntries(const std::vector<Entry> &actual, const std::vector<Entry> &expected, const char *label)
{
    // A different size ends this helper before the loop could index past the shorter list. It ends
    // only the helper: the calling test goes on with its next case.
    ASSERT_EQ(actual.size(), expected.size()) << label;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].name, expected[i].name) << label << " line " << i;
        EXPECT_EQ(actual[i].r, expected[i].r) << label << " line " << i;
        EXPECT_EQ(actual[i].g, expected[i].g) << label << " line " << i;
        EXPECT_EQ(actual[i].b, expected[i].b) << label << " line " << i;
    }
}

// A byte-order mark selects the encoding, and without one the bytes are read as Windows-1250. An
// empty line becomes a nameless black entry so that later entries keep their numbers, while a
// single break at the end adds none.
TEST_F(PantoneTest, OneEntryPerLineInEveryEncoding)
{
    const QString czech = QStringLiteral("Žlutá 123\t255\t200\t0\r\nČervená\t200\t16\t46\r\n");
    const std::vector<Entry> czechEntries = {{QStringLiteral("Žlutá 123"), 255, 200, 0},
                                             {QStringLiteral("Červená"), 200, 16, 46}};
    const struct
    {
        const char *label;
        QByteArray bytes;
        std::vector<Entry> expected;
    } cases[] = {
        {"UTF-8 BOM", "\xEF\xBB\xBF" + czech.toUtf8(), czechEntries},
        {"UTF-16 LE BOM", "\xFF\xFE" + utf16(QStringConverter::Utf16LE, czech), czechEntries},
        {"UTF-16 BE BOM", "\xFE\xFF" + utf16(QStringConverter::Utf16BE, czech), czechEntries},
        {"Windows-1250", "\x8Elut\xE1 123\t255\t200\t0\r\n\xC8\x65rven\xE1\t200\t16\t46\r\n", czechEntries},
        {"UTF-8 without BOM reads as Windows-1250", "\xC3\xA1\t1\t2\t3", {{QStringLiteral("Ăˇ"), 1, 2, 3}}},
        {"empty line keeps the line numbers",
         "A\t1\t2\t3\r\n\r\nB\t4\t5\t6\r\n",
         {{u"A"_s, 1, 2, 3}, {u""_s, 0, 0, 0}, {u"B"_s, 4, 5, 6}}},
        {"one trailing break", "A\t1\t2\t3\r\n", {{u"A"_s, 1, 2, 3}}},
        {"two trailing breaks", "A\t1\t2\t3\r\n\r\n", {{u"A"_s, 1, 2, 3}, {u""_s, 0, 0, 0}}},
        {"no trailing break", "A\t1\t2\t3", {{u"A"_s, 1, 2, 3}}},
        {"LF and CR breaks",
         "A\t1\t1\t1\nB\t2\t2\t2\rC\t3\t3\t3",
         {{u"A"_s, 1, 1, 1}, {u"B"_s, 2, 2, 2}, {u"C"_s, 3, 3, 3}}},
        {"name only", "Jen jm\xE9no", {{QStringLiteral("Jen jméno"), 0, 0, 0}}},
        {"empty red field", "name\t\t128", {{u"name"_s, 0, 128, 0}}},
        {"fields after the fourth", "N\t1\t2\t3\t4\t5", {{u"N"_s, 1, 2, 3}}},
        {"name kept untrimmed", " N \t1\t2\t3", {{u" N "_s, 1, 2, 3}}},
        {"NUL ends the text",
         QByteArrayLiteral("A\t1\t2\t3\r\nB\0\t4\r\nC"),
         {{u"A"_s, 1, 2, 3}, {u"B"_s, 0, 0, 0}}},
        {"empty file", "", {}},
        {"BOM only", "\xEF\xBB\xBF", {}},
    };
    // The cases share one list, so entries left over from the previous case would show as a wrong
    // size.
    for (const auto &c : cases) {
        load(c.bytes);
        ExpectEntries(entries(), c.expected, c.label);
    }
}

// The field is read as a 32-bit whole number and cut to its low byte: 300 gives 300 - 256 = 44,
// and -1 gives 255. Text that is no such number, such as "12 " with its trailing space or
// 2147483648, gives 0.
TEST_F(PantoneTest, ColorFieldsKeepTheLowEightBitsOfAWholeNumber)
{
    const struct
    {
        const char *field;
        int value;
    } cases[] = {
        {"12", 12},         {" 12", 12},      {"12 ", 0},          {"", 0},           {"abc", 0},
        {"256", 0},         {"300", 44},      {"-1", 255},         {"$FF", 255},      {"0x10", 16},
        {"x10", 16},        {"+5", 5},        {"2147483647", 255}, {"2147483648", 0}, {"-2147483648", 0},
        {"-2147483649", 0}, {"$FFFFFFFF", 0},
    };
    // One line per case with the field as red, so that the entry's index is also the index of its
    // case.
    QByteArray bytes;
    for (const auto &c : cases)
        bytes += QByteArray("N\t") + c.field + "\t0\t0\r\n";
    load(bytes);
    ASSERT_EQ(PantoneList->size(), qsizetype(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(PantoneList->at(qsizetype(i)).RGB.R, cases[i].value) << '"' << cases[i].field << '"';
}

TEST_F(PantoneTest, LookupsFindNoEntryOutsideTheList)
{
    load("Orange\t255\t128\t0\r\nN\t5\t0\t255\r\n");
    // Red is the lowest byte and green the next: 255 + 128 * 256 = 33023.
    EXPECT_EQ(GetPantoneColor(0), 33023u);
    EXPECT_EQ(GetPantoneName(0), QStringLiteral("Orange"));
    EXPECT_EQ(GetPantoneText(1), QStringLiteral("N (R:5/G:0/B:255)"));
    EXPECT_EQ(GetPantoneColor(1), MakeColorValue(5, 0, 255));
    ASSERT_NE(GetPantoneItem(1), nullptr);
    EXPECT_EQ(GetPantoneItem(1)->RGB.B, 255);

    // The colour 0 returned here is also the value of black, so only the null item tells a missing
    // entry from a black one.
    const auto expectNoEntry = [](qint32 index, const char *label) {
        EXPECT_EQ(GetPantoneItem(index), nullptr) << label;
        EXPECT_EQ(GetPantoneName(index), QString()) << label;
        EXPECT_EQ(GetPantoneText(index), QString()) << label;
        EXPECT_EQ(GetPantoneColor(index), 0u) << label;
    };
    expectNoEntry(-1, "index -1");
    expectNoEntry(2, "index = count");
    expectNoEntry(std::numeric_limits<qint32>::min(), "most negative index");
    expectNoEntry(std::numeric_limits<qint32>::max(), "largest index");

    // Clearing empties the list but keeps it; releasing, below, takes it away. Lookups must bear
    // both states.
    ClearPantoneList();
    EXPECT_TRUE(PantoneList->isEmpty());
    expectNoEntry(0, "empty list");

    ReleasePantoneList();
    expectNoEntry(0, "no list");
    ClearPantoneList(); // harmless without a list
}

TEST_F(PantoneTest, AMissingFileGivesAnEmptyList)
{
    // Filled first, so that the empty list below shows that the old entries were dropped.
    load("A\t1\t2\t3\r\n");
    ASSERT_EQ(PantoneList->size(), 1);
    LoadPantoneList(folder.filePath(QStringLiteral("missing.txt")));
    EXPECT_TRUE(PantoneList->isEmpty());
}

TEST_F(PantoneTest, TheListIsFoundWhateverTheCaseOfItsName)
{
    for (const QString &name : {QStringLiteral("PANTONE.TXT"), QStringLiteral("Pantone.txt")}) {
        SCOPED_TRACE(name.toStdString());
        folder.writeFile(name, "A\t1\t2\t3\r\n");
        LoadPantoneList(listPath());
        EXPECT_EQ(GetPantoneText(0), QStringLiteral("A (R:1/G:2/B:3)"));
        // Removed so that the next spelling is the only file in the folder.
        ASSERT_TRUE(QFile::remove(folder.filePath(name)));
    }
    // The exact name wins over another spelling.
    folder.writeFile(QStringLiteral("PANTONE.TXT"), "upper\r\n");
    // Where file names ignore case this rewrites the file above, and the expected name is the
    // same.
    folder.writeFile(QStringLiteral("pantone.txt"), "exact\r\n");
    LoadPantoneList(listPath());
    EXPECT_EQ(GetPantoneName(0), QStringLiteral("exact"));
}

TEST_F(PantoneTest, AFileThatCannotBeReadThrowsAndAddsNothing)
{
    load("A\t1\t2\t3\r\n");
    // A folder bearing the file's name: it exists, so it does not count as missing, but it cannot
    // be read as a file.
    const QString blocked = folder.filePath(QStringLiteral("DATA/pantone.txt"));
    ASSERT_TRUE(QDir().mkpath(blocked));
    try {
        LoadPantoneList(blocked);
        FAIL() << "no error raised";
    } catch (const KalvenorError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("pantone.txt"))) << qPrintable(error.message());
    }
    // The entry loaded at the start is gone too: a failed load leaves an empty list, not the
    // previous one.
    EXPECT_TRUE(PantoneList->isEmpty());
}

TEST_F(PantoneTest, LoadsALongListAndBinaryJunk)
{
    folder.writePantone(1500);
    LoadPantoneList(listPath());
    ASSERT_EQ(PantoneList->size(), 1500);
    // For the last entry this works out as R 167, G 217 and B 87; 1499 * 37 = 55463, for example,
    // leaves 167.
    EXPECT_EQ(GetPantoneText(1499), QStringLiteral("C1499 (R:%1/G:%2/B:%3)")
                                        .arg((1499 * 37) % 256)
                                        .arg((1499 * 91) % 256)
                                        .arg((1499 * 53) % 256));

    QByteArray junk;
    // A fixed start value makes the junk the same in every run, so a failure can be repeated. The
    // unsigned arithmetic wraps at 32 bits by definition.
    quint32 state = 99;
    for (int i = 0; i < 100000; ++i) {
        state = state * 1664525u + 1013904223u;
        junk.append(char((state >> 24) | 1)); // no NUL, so the whole file is read
    }
    load(junk);
    EXPECT_GT(PantoneList->size(), 0);
    // Every line but the last uses up at least one byte for its break, so there cannot be more
    // entries than bytes.
    EXPECT_LE(PantoneList->size(), junk.size());
    // The texts are not compared; each entry made from junk only has to be formatted without
    // trouble.
    for (qint32 i = 0; i < PantoneList->size(); ++i)
        GetPantoneText(i);
}

TEST_F(PantoneTest, LoadingWithoutAListCreatesIt)
{
    // Undoes what SetUp created, so that loading itself has to make the list; TearDown then
    // releases it as usual.
    ReleasePantoneList();
    load("A\t1\t2\t3\r\n");
    ASSERT_NE(PantoneList, nullptr);
    EXPECT_EQ(GetPantoneName(0), QStringLiteral("A"));
}

} // namespace
