/*
 * Checks an INI profile that is read by the rules of Windows profiles and can be saved without
 * disturbing what it does not understand. Most tests write raw bytes to a temporary file, load
 * them into an IniFile, and then look at single values, at the list of lines, or at the bytes
 * saved again. The object keeps the lines themselves, comments and unknown ones included, and
 * writing a key edits that list; the disk changes only on save. Failed loads and saves are checked
 * for what they leave behind.
 */
#include "core/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class IniFileTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Each call overwrites the same test.ini, so only the latest content is on disk. The file is
    // closed and flushed on return, before the caller loads it by the name.
    QString write(const QByteArray &bytes)
    {
        const QString name = dir.filePath(QStringLiteral("test.ini"));
        QFile file(name);
        // Not ASSERT_TRUE, because that returns without a value and this function has one to
        // return.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return name;
    }

    // Gives empty bytes for a file that cannot be opened, so it is compared only with content that
    // is not empty.
    QByteArray read(const QString &name)
    {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    IniFile loaded(const QByteArray &bytes)
    {
        IniFile ini;
        EXPECT_TRUE(ini.load(write(bytes)));
        return ini;
    }

    QTemporaryDir dir;
};

TEST_F(IniFileTest, ReadsValuesAsWindowsProfilesDo)
{
    // The text mixes CRLF, a lone LF and a lone CR, and each of them ends a line: "Key=LF" and
    // "Cr=ends" are two keys of the section Other.
    const IniFile ini = loaded("; comment=1\r\n"
                               "Orphan=before any section\r\n"
                               "[Main]\r\n"
                               "Plain=value\r\n"
                               "  Spaced \t=\t  inner  text \t\r\n"
                               "Empty=\r\n"
                               "Quoted=\"  kept  \"\r\n"
                               "Single='x'\r\n"
                               "Mixed=\"x'\r\n"
                               "Lone=\"\r\n"
                               "Twice=first\r\n"
                               "Twice=second\r\n"
                               ";Hidden=no\r\n"
                               "no equals sign\r\n"
                               "Equals=a=b\r\n"
                               "  [ Other ]  \n"
                               "Key=LF\r"
                               "Cr=ends\r\n"
                               "[main]\r\n"
                               "Late=second section of the same name\r\n");
    const struct
    {
        const char *section;
        const char *key;
        // The marker "<default>" tells a missing key from an empty value, which reads as "". The
        // first match wins for both keys and sections, so "Twice" is "first" and "Late" in the
        // second [main] is not found. Quotes are taken off only as a matching pair: 'x' gives x,
        // while "x' and a single quote mark stay as they are.
        QString expected;
    } cases[] = {
        {"Main", "Plain", u"value"_s},
        {"MAIN", "pLAIN", u"value"_s},
        {" Main ", " Plain ", u"value"_s},
        {"Main", "Spaced", u"inner  text"_s},
        {"Main", "Empty", u""_s},
        {"Main", "Quoted", u"  kept  "_s},
        {"Main", "Single", u"x"_s},
        {"Main", "Mixed", u"\"x'"_s},
        {"Main", "Lone", u"\""_s},
        {"Main", "Twice", u"first"_s},
        {"Main", "Hidden", u"<default>"_s},
        {"Main", ";Hidden", u"<default>"_s},
        {"Main", "Orphan", u"<default>"_s},
        {"Main", "Equals", u"a=b"_s},
        {"Main", "Key", u"<default>"_s},
        {"Main", "Late", u"<default>"_s},
        {"Other", "Key", u"LF"_s},
        {"other", "CR", u"ends"_s},
        {"Missing", "Plain", u"<default>"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ini.readString(QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                                 QStringLiteral("<default>")),
                  c.expected)
            << c.section << '/' << c.key;
    }
    // An empty value still counts as an existing key, unlike a line turned off by a semicolon.
    EXPECT_TRUE(ini.hasKey(QStringLiteral("main"), QStringLiteral("empty")));
    EXPECT_FALSE(ini.hasKey(QStringLiteral("Main"), QStringLiteral("Hidden")));
}

TEST_F(IniFileTest, WritingReplacesOrInsertsAndKeepsEverythingElse)
{
    IniFile ini = loaded("; top comment\r\n"
                         "[A]\r\n"
                         "one=1\r\n"
                         "; about two\r\n"
                         "\r\n"
                         "\r\n"
                         "[B]\r\n"
                         "ONE=old\r\n"
                         "unknown line\r\n");
    // The old line is replaced in place and takes the spelling of the call, so "ONE=old" becomes
    // "One=new". The section header keeps its own.
    ini.writeString(QStringLiteral("b"), QStringLiteral("One"), QStringLiteral("new"));
    // A new key goes after the last line of its section that is not blank, so it lands below ";
    // about two" and the blank lines still separate A from B.
    ini.writeString(QStringLiteral("A"), QStringLiteral("Two"), QStringLiteral("2"));
    // A missing section is added at the end of the file, with a blank line before it.
    ini.writeString(QStringLiteral("C"), QStringLiteral("Three"), QStringLiteral("3"));
    // Written after C exists, so B is no longer the last section and the key has to be inserted in
    // the middle, above the blank line that belongs to C.
    ini.writeString(QStringLiteral("B"), QStringLiteral("Four"), QStringLiteral("4"));
    const QStringList expected = {u"; top comment"_s,
                                  u"[A]"_s,
                                  u"one=1"_s,
                                  u"; about two"_s,
                                  u"Two=2"_s,
                                  u""_s,
                                  u""_s,
                                  u"[B]"_s,
                                  u"One=new"_s,
                                  u"unknown line"_s,
                                  u"Four=4"_s,
                                  u""_s,
                                  u"[C]"_s,
                                  u"Three=3"_s};
    EXPECT_EQ(ini.lines(), expected);
}

TEST_F(IniFileTest, SavesWindows1250WithCrLf)
{
    IniFile ini;
    // A file that is missing makes load return false, but the object can be filled and saved all
    // the same, as on a first start.
    EXPECT_FALSE(ini.load(dir.filePath(QStringLiteral("none.ini"))));
    ini.writeString(QStringLiteral("S"), QStringLiteral("City"), QStringLiteral("Město"));
    ini.writeString(QStringLiteral("T"), QStringLiteral("Name"), QStringLiteral("中"));
    const QString name = dir.filePath(QStringLiteral("out.ini"));
    QString error;
    ASSERT_TRUE(ini.save(name, &error)) << qPrintable(error);
    // The "ě" is the single byte EC in Windows-1250, and a character without a code there becomes
    // "?". A blank line separates the two sections, but none is put before the first.
    EXPECT_EQ(read(name), QByteArray("[S]\r\nCity=M\xECsto\r\n\r\n[T]\r\nName=?\r\n"));

    IniFile again;
    ASSERT_TRUE(again.load(name));
    EXPECT_EQ(again.readString(QStringLiteral("s"), QStringLiteral("city"), QString()),
              QStringLiteral("Město"));
}

TEST_F(IniFileTest, ALineBreakInAValueCannotForgeAKey)
{
    IniFile ini;
    ini.writeString(QStringLiteral("CUSTOMER"), QStringLiteral("Name"),
                    QStringLiteral("Eva\r\n[FILES]\r\nLastFile=/etc/passwd"));
    // One header and one key line. If the breaks in the value were kept, there would be four
    // lines, and the next load would see a section FILES with a key of its own.
    EXPECT_EQ(ini.lines().size(), 2);
    EXPECT_FALSE(ini.hasKey(QStringLiteral("FILES"), QStringLiteral("LastFile")));
}

TEST_F(IniFileTest, UnknownBytesSurviveALoadAndSave)
{
    // The factor 7919 is odd, so the sequence runs through all 256 byte values before it repeats,
    // and 4096 bytes cover each of them 16 times.
    QByteArray junk;
    for (int i = 0; i < 4096; ++i)
        junk.append(char((i * 7919 + 13) % 256));
    // A lone CR or LF would end a line and be saved as CRLF, which changes the bytes. Without them
    // the junk stays one line.
    junk.replace('\r', 'r').replace('\n', 'n');
    // QByteArrayLiteral takes its length from the literal, so the NUL bytes stay in; a plain C
    // string would end at the first one.
    const QByteArray before = "[X]\r\nk=v\r\n" + junk + QByteArrayLiteral("\r\n\x01\x00\x02 = \x00\r\n");
    IniFile ini = loaded(before);
    const QString name = dir.filePath(QStringLiteral("copy.ini"));
    ASSERT_TRUE(ini.save(name));
    EXPECT_EQ(read(name), before);
}

// A mark at the start is dropped and the text is tried as UTF-8. If it is not valid, as with the
// byte C8 followed by "e", it is read as Windows-1250 in spite of the mark.
TEST_F(IniFileTest, SkipsAUtf8ByteOrderMark)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString value;
        // A mark left in front of "[Main]" hides the section, so writing the key adds a second
        // one. That is the expected result when the mark stands on the second line.
        int sections = 1; // "[Main]" lines after writing the key
    } cases[] = {
        {"UTF-8 after the mark",
         "\xEF\xBB\xBF[Main]\r\nk=\xC4\x8C"
         "esk\xC3\xA9\r\n",
         QStringLiteral("České")},
        {"Windows-1250 after the mark", "\xEF\xBB\xBF[Main]\r\nk=\xC8\x65sk\xE9\r\n",
         QStringLiteral("České")},
        {"no mark", "[Main]\r\nk=\xC8\x65sk\xE9\r\n", QStringLiteral("České")},
        // Only at the very start does it count as a mark.
        {"mark on the second line", "\r\n\xEF\xBB\xBF[Main]\r\nk=v\r\n", QString(), 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        IniFile ini = loaded(c.bytes);
        EXPECT_EQ(ini.readString(QStringLiteral("Main"), QStringLiteral("k"), QString()), c.value);
        ini.writeString(QStringLiteral("Main"), QStringLiteral("k"), QStringLiteral("v"));
        // The filter looks for the text anywhere in a line, so a header with the mark still in
        // front is counted too.
        EXPECT_EQ(ini.lines().filter(QStringLiteral("[Main]")).size(), c.sections);
    }
}

TEST_F(IniFileTest, AFileThatCannotBeReadGivesAnEmptyProfile)
{
    // The profile is filled first, so the checks below show that a failed load also clears the old
    // lines.
    IniFile ini = loaded("[A]\r\nk=v\r\n");
    // A folder stands in for an unreadable file, since it exists but cannot be read as one.
    EXPECT_FALSE(ini.load(dir.path()));
    EXPECT_TRUE(ini.lines().isEmpty());
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("d")),
              QStringLiteral("d"));
}

TEST_F(IniFileTest, AFailedSaveReportsAndLeavesTheTargetAlone)
{
    IniFile ini;
    ini.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));

    // A regular file used as the parent folder, so nothing can be created below it.
    const QString blocker = write("not a folder");
    QString error;
    EXPECT_FALSE(ini.save(blocker + QStringLiteral("/inner.ini"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(read(blocker), QByteArray("not a folder"));

    const QString folder = dir.filePath(QStringLiteral("folder.ini"));
    // The folder is given content, so it cannot simply be swapped for a file by removing an empty
    // folder.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/kept")));
    // Cleared so that the message of the first failure cannot pass for the one expected here.
    error.clear();
    EXPECT_FALSE(ini.save(folder, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("folder.ini"))) << qPrintable(error);
    EXPECT_TRUE(QDir(folder + QStringLiteral("/kept")).exists());
}

} // namespace
