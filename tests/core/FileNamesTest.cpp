/*
 * Checks how file names typed or stored in any letter case are matched to names on disk, and how
 * names in raw bytes are carried through QString. A fixture builds a small folder tree for each
 * test, and the lookups run against it with full paths. The conversion tests go from bytes to a
 * carried name, back to the same bytes, and to a readable form, and one test then opens such a
 * file through NativeFile. The plain name and extension checks at the end work on strings alone.
 * Expectations differ by platform where the file system itself does.
 */
#include "util/FileNames.h"
#include "util/NativeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// gtest makes a new fixture object for each test, so every test starts from the same tree and may
// add or rename files without affecting the others.
class FindPathTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so nothing is created at a
        // path that is not valid.
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("Alpha/Vzory"));
        touch(QStringLiteral("Alpha/Beta.TXT"));
        touch(QStringLiteral("Alpha/Vzory/Jemné.bmp"));
        touch(QStringLiteral("x.txt"));
        // On a file system that tells case apart this makes a second file; on Windows it opens
        // x.txt again, which is why the expectations below split.
        touch(QStringLiteral("X.TXT"));
    }

    // The files stay empty, since only their names matter here.
    void touch(const QString &name)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

// Each folder in the path is matched as well as the last name. Doubled separators collapse to one
// and a trailing one is dropped, while "." and ".." stay in the result as they were given. A
// regular file in the middle of a path, as in "alpha/beta.txt/more", finds nothing.
TEST_F(FindPathTest, ResolvesEveryComponentIgnoringCase)
{
    const struct
    {
        const char *query;
        const char *expected; // nullptr: nothing found
    } cases[] = {
        {"Alpha/Beta.TXT", "Alpha/Beta.TXT"},
        {"alpha/beta.txt", "Alpha/Beta.TXT"},
        {"ALPHA/vzory/JEMNÉ.BMP", "Alpha/Vzory/Jemné.bmp"},
        {"alpha", "Alpha"},
        {"alpha/", "Alpha"},
        {"alpha//beta.txt", "Alpha/Beta.TXT"},
        {"alpha/./beta.txt", "Alpha/./Beta.TXT"},
        {"alpha/vzory/../beta.txt", "Alpha/Vzory/../Beta.TXT"},
#ifdef Q_OS_WIN
        // Names that differ only in case are one file here ("X.TXT" opened "x.txt"): every
        // spelling gives the disk's own.
        {"x.txt", "x.txt"},
        {"X.TXT", "x.txt"},
        {"x.TXT", "x.txt"},
#else
        // The exact name wins; otherwise the first match in name order.
        {"x.txt", "x.txt"},
        {"X.TXT", "X.TXT"},
        {"x.TXT", "X.TXT"},
#endif
        {"alpha/missing.txt", nullptr},
        {"missing/beta.txt", nullptr},
        {"alpha/beta.txt/more", nullptr},
        {"alpha/beta", nullptr},
        // Wildcards are letters of a name, never a pattern that finds another file.
        {"alpha/beta*", nullptr},
        {"alpha/bet?.txt", nullptr},
        {"*/beta.txt", nullptr},
    };
    for (const auto &c : cases) {
        // Both sides get the folder of the fixture in front, so the lookup walks a full path.
        // Nothing found is an empty string.
        const QString expected = c.expected ? path(QString::fromUtf8(c.expected)) : QString();
        EXPECT_EQ(FindPathCaseInsensitive(path(QString::fromUtf8(c.query))), expected) << c.query;
    }
}

// A path comes back with the separators it was given, only its names spelled as on disk: a
// folder typed or stored in the system's own form stays in it.
TEST_F(FindPathTest, KeepsTheSeparatorsItWasGiven)
{
    // On Windows this gives backslashes, so the queries below mix both kinds of separator;
    // elsewhere the native form is the same as Qt's.
    const QString native = QDir::toNativeSeparators(dir.path());
    EXPECT_EQ(FindPathCaseInsensitive(native + QDir::separator()
                                      + QDir::toNativeSeparators(QStringLiteral("ALPHA/vzory/JEMNÉ.BMP"))),
              native + QDir::separator() + QDir::toNativeSeparators(QStringLiteral("Alpha/Vzory/Jemné.bmp")));
    // A native folder followed by forward slashes: each part keeps its own kind, with no
    // conversion to a common one.
    EXPECT_EQ(FindPathCaseInsensitive(native + QStringLiteral("/alpha/beta.txt")),
              native + QStringLiteral("/Alpha/Beta.TXT"));
    EXPECT_EQ(FindPathCaseInsensitive(native + QDir::separator() + QStringLiteral("alpha/VZORY")),
              native + QDir::separator() + QStringLiteral("Alpha/Vzory"));
}

TEST_F(FindPathTest, RejectsEmptyPathsAndNul)
{
    EXPECT_EQ(FindPathCaseInsensitive(QString()), QString());
    // The file x.txt exists, and a system call taking a C string would stop at the NUL and find
    // it. The whole name has to be refused instead.
    EXPECT_EQ(FindPathCaseInsensitive(path(QStringLiteral("x.txt")) + QChar(u'\0')), QString());
}

TEST_F(FindPathTest, FileExistsOnlyForRegularFiles)
{
    EXPECT_TRUE(FileExistsCaseInsensitive(path(QStringLiteral("ALPHA/BETA.txt"))));
    // The folder does exist and FindPathCaseInsensitive would return it; only the check for a
    // regular file turns it down.
    EXPECT_FALSE(FileExistsCaseInsensitive(path(QStringLiteral("alpha/vzory"))));
    EXPECT_FALSE(FileExistsCaseInsensitive(path(QStringLiteral("alpha/gamma.txt"))));
}

// Bytes that are not valid UTF-8 are carried as U+DC00 plus the byte, so 0xC9 becomes U+DCC9.
// These are lone surrogates, which valid UTF-8 never decodes to, so the original bytes can be
// restored. For display the bytes are read as Windows-1250, where 0xC9 is "É". The bytes ED B3 89
// would spell U+DCC9 itself; they are carried one by one, or that name would come back as the
// single byte C9.
TEST(NativeFileNames, CarryTheBytesOfNamesThatAreNotUtf8)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows keeps file names in UTF-16: there are no names in raw bytes that are not UTF-8";
#endif
    const struct
    {
        QByteArray native;
        QString name;    // FileNameFromNative
        QString display; // DisplayFileName
    } cases[] = {
        {"plain.bmp", QStringLiteral("plain.bmp"), QStringLiteral("plain.bmp")},
        {"jemn\xc3\xa9.bmp", QStringLiteral("jemné.bmp"), QStringLiteral("jemné.bmp")},
        {"JEMN\xc9.bmp", QStringLiteral("JEMN") + QChar(0xDCC9) + QStringLiteral(".bmp"),
         QStringLiteral("JEMNÉ.bmp")},
        // One invalid byte carries every byte from 0x80 up, the valid ones too.
        {"\xc3\xa9\x8a", QString(QChar(0xDCC3)) + QChar(0xDCA9) + QChar(0xDC8A), QStringLiteral("Ă©Š")},
        {"\xed\xb3\x89", QString(QChar(0xDCED)) + QChar(0xDCB3) + QChar(0xDC89), QStringLiteral("íł‰")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.native.toStdString());
        EXPECT_EQ(FileNameFromNative(c.native), c.name);
        // The way back must give the very same bytes, or a listed file could not be opened again.
        EXPECT_EQ(NativeFileName(c.name), c.native);
        EXPECT_EQ(DisplayFileName(c.name), c.display);
    }
    // The low half of a character beyond U+FFFF is no carried byte.
    const QString pair = QString::fromUcs4(U"\U00010080");
    // U+10080 is stored as the pair D800 DC80, and its second half looks just like a carried byte
    // 0x80. The half before it has to be looked at to tell them apart.
    EXPECT_EQ(NativeFileName(pair), pair.toUtf8());
    EXPECT_EQ(DisplayFileName(pair), pair);
}

TEST_F(FindPathTest, FindsANameInWindows1250BytesByItsLetters)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows keeps file names in UTF-16: there are no names in raw bytes that are not UTF-8";
#endif
    const QByteArray folder = QFile::encodeName(path(QStringLiteral("Alpha/")));
    // The file is renamed through the C library because the new name is given directly in bytes.
    // The literal is split after \x8a, since the "E" that follows would be taken as another hex
    // digit.
    ASSERT_EQ(
        std::rename(QFile::encodeName(path(QStringLiteral("Alpha/Beta.TXT"))).constData(), (folder
                                                                                            + "\x8a"
                                                                                              "ED\xc9.txt")
                                                                                               .constData()),
        0);
    // The same name in carried form: byte 8A as U+DC8A and byte C9 as U+DCC9, with the plain
    // letters between them unchanged.
    const QString carried = path(QStringLiteral("Alpha/")) + QChar(0xDC8A) + QStringLiteral("ED")
                            + QChar(0xDCC9) + QStringLiteral(".txt");
    EXPECT_TRUE(FolderEntries(path(QStringLiteral("Alpha")))
                    .contains(carried.mid(carried.lastIndexOf(QLatin1Char('/')) + 1)));
    // In Windows-1250 the byte 8A is "Š" and C9 is "É", so a query in ordinary letters matches
    // after case folding. The result is the carried form, not the readable one, because only that
    // leads back to the file.
    EXPECT_EQ(FindPathCaseInsensitive(path(QStringLiteral("alpha/šedé.TXT"))), carried);
    EXPECT_EQ(FindPathCaseInsensitive(carried), carried);
    EXPECT_TRUE(FileExistsCaseInsensitive(path(QStringLiteral("ALPHA/ŠEDÉ.txt"))));
    EXPECT_TRUE(IsExistingFile(carried));
    EXPECT_TRUE(PathExists(carried));

    NativeFile file(carried);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.errorString().toStdString();
    // The file was made empty, so the read proves no more than that the right name was opened.
    EXPECT_EQ(file.readAll(), QByteArray());
    file.close();
    NativeFile missing(carried + QStringLiteral(".x"));
    EXPECT_FALSE(missing.open(QIODevice::ReadOnly));
    EXPECT_FALSE(missing.errorString().isEmpty());
    std::remove((folder
                 + "\x8a"
                   "ED\xc9.txt")
                    .constData()); // QTemporaryDir cannot see it
}

// Upper-casing a whole string turns "ß" into "SS", so a comparison of upper-cased names would take
// straße and STRASSE for the same file.
TEST_F(FindPathTest, NamesThatALocaleUpperCasesToOtherLettersAreFoundAsTheyFold)
{
    touch(QStringLiteral("straße.bmp"));
    EXPECT_EQ(FindPathCaseInsensitive(path(QStringLiteral("STRAßE.BMP"))),
              path(QStringLiteral("straße.bmp")));
    // Case is folded letter by letter, as Windows compares names: "ß" is not "SS".
    EXPECT_EQ(FindPathCaseInsensitive(path(QStringLiteral("STRASSE.BMP"))), QString());
}

// A name passes if it cannot lead out of its folder or into another one. Both slashes are refused
// on every platform, also where a backslash is an ordinary character, and so is a NUL. Dots are
// refused only as the whole name: "..a" is accepted.
TEST(IsPlainFileName, AcceptsOnlyOnePathComponent)
{
    const struct
    {
        QString name;
        bool plain;
    } cases[] = {
        {QStringLiteral("JEMNÉ"), true},
        {QStringLiteral("a.b"), true},
        {QStringLiteral("..a"), true},
        {QStringLiteral(" "), true},
        {QStringLiteral("C:x"), true},
        {QString(), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("../x"), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("a\\b"), false},
        {QStringLiteral("/"), false},
        {QStringLiteral("a") + QChar(u'\0'), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsPlainFileName(c.name), c.plain) << qPrintable(c.name);
}

TEST(ChangeFileExt, ReplacesTheLastExtensionOfTheFileName)
{
    // The native separator is used in one case, so a path in the system's own form is covered on
    // each platform.
    const QString sep = QDir::separator();
    const struct
    {
        QString path;
        // The extension brings its own dot, and an empty one just removes the old. The dot must
        // lie in the last component: "/opt/k.d/file" gains ".x" instead of losing ".d/file". A dot
        // at the end counts as an empty extension, so "name." becomes "name.x".
        QString extension;
        QString expected;
    } cases[] = {
        {QStringLiteral("/opt/k/kalvenor-designer"), QStringLiteral(".INI"),
         QStringLiteral("/opt/k/kalvenor-designer.INI")},
        {QStringLiteral("/opt/k/Designer.exe"), QStringLiteral(".INI"),
         QStringLiteral("/opt/k/Designer.INI")},
        {QStringLiteral("a.b.c"), QStringLiteral(".x"), QStringLiteral("a.b.x")},
        {QStringLiteral("name."), QStringLiteral(".x"), QStringLiteral("name.x")},
        {QStringLiteral("/opt/k.d/file"), QStringLiteral(".x"), QStringLiteral("/opt/k.d/file.x")},
        {QStringLiteral("k.d") + sep + QStringLiteral("file"), QStringLiteral(".x"),
         QStringLiteral("k.d") + sep + QStringLiteral("file.x")},
        {QStringLiteral("design.kva"), QStringLiteral(".BMP"), QStringLiteral("design.BMP")},
        {QStringLiteral("design.kva"), QString(), QStringLiteral("design")},
        {QString(), QStringLiteral(".x"), QStringLiteral(".x")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChangeFileExt(c.path, c.extension), c.expected) << qPrintable(c.path);
}

} // namespace
