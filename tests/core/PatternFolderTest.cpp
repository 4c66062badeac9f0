#include "core/PatternFolder.h"
#include "support/ProgramFolder.h"
#include "util/AnsiText.h"
#include "util/FileNames.h"
#include "util/NativeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Gives the file at `path` the name `nativeName`, bytes as they are, in the same folder.
// Windows keeps names in UTF-16, where an archive unpacks them as their letters: there the
// name is the bytes read as Windows-1250.
bool RenameToBytes(const QString &path, const QByteArray &nativeName)
{
#ifdef Q_OS_WIN
    return QFile::rename(path, QFileInfo(path).absolutePath() + u'/' + FromAnsi(nativeName));
#endif
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    return std::rename(QFile::encodeName(path).constData(), (folder + '/' + nativeName).constData()) == 0;
}

class PatternFolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        folder.writeStrip(QStringLiteral("jemné"), 4, 8);
        folder.writeStrip(QStringLiteral("střední"), 4, 12);
        folder.writeStrip(QStringLiteral(".skryté"), 2, 8);
        folder.writeStrip(QStringLiteral("alfa"), 2, 8);
        saveBmp(QStringLiteral("Hrubé.BMP"));
        saveBmp(QStringLiteral("čtvercové.Bmp"));
        folder.writeFile(QStringLiteral("DATA/vzory/readme.txt"), "not a pattern");
        folder.writeFile(QStringLiteral("DATA/vzory/jemné.bmp.txt"), "not a pattern");
        QDir().mkpath(folder.patternFolder() + QStringLiteral("/adresář.bmp"));
        saveBmp(QStringLiteral("..bmp"));
        folder.writeFile(QStringLiteral("DATA/x.bmp"), "outside");
        // Names whose upper case a locale would spell with other letters.
        folder.writeStrip(QStringLiteral("straße"), 2, 8);
        folder.writeStrip(QStringLiteral("ıslak"), 2, 8);
        // Names in Windows-1250 bytes, as an archive made on Windows unpacks them: "ŠEDÉ", "žluté".
        ASSERT_TRUE(RenameToBytes(folder.writeStrip(QStringLiteral("cp1"), 2, 8), "\x8a"
                                                                                  "ED\xc9.bmp"));
        ASSERT_TRUE(RenameToBytes(folder.writeStrip(QStringLiteral("cp2"), 2, 8), "\x9elut\xe9.BMP"));
    }

    // Neither QDir nor QTemporaryDir can see, and so remove, names that are not UTF-8.
    void TearDown() override { removeNamesInBytes(); }
    void removeNamesInBytes() const
    {
        const QString vzory = folder.patternFolder() + QLatin1Char('/');
        for (const QString &entry : FolderEntries(vzory)) {
            if (DisplayFileName(entry) != entry)
                std::remove(NativeFileName(vzory + entry).constData());
        }
    }

    void saveBmp(const QString &fileName) const
    {
        QImage image(16, 8, QImage::Format_RGB888);
        image.fill(Qt::black);
        ASSERT_TRUE(image.save(folder.patternFolder() + QLatin1Char('/') + fileName, "BMP"));
    }

    QString data() const { return folder.dataPath(); }
    QString pattern(const QString &fileName) const
    {
        return data() + QStringLiteral("vzory") + QDir::separator() + fileName;
    }

    ProgramFolder folder;
};

TEST_F(PatternFolderTest, ListsBitmapsSortedAndUpperCased)
{
    // In file-name order ignoring case: by the folded letters' code points, as Windows
    // returns them; "ß" and the dotless "ı" have no upper-case letter that folds back to them.
    const QStringList expected = {QStringLiteral(".SKRYTÉ"),   QStringLiteral("ALFA"),
                                  QStringLiteral("HRUBÉ"),     QStringLiteral("JEMNÉ"),
                                  QStringLiteral("STRAßE"),    QStringLiteral("STŘEDNÍ"),
                                  QStringLiteral("ČTVERCOVÉ"), QStringLiteral("ıSLAK"),
                                  QStringLiteral("ŠEDÉ"),      QStringLiteral("ŽLUTÉ")};
    EXPECT_EQ(ListGrainSizes(data()), expected);
}

TEST_F(PatternFolderTest, AMissingFolderListsNothing)
{
    EXPECT_TRUE(ListGrainSizes(folder.filePath(QStringLiteral("chybí")) + QDir::separator()).isEmpty());
    removeNamesInBytes();
    ASSERT_TRUE(QDir(folder.patternFolder()).removeRecursively());
    EXPECT_TRUE(ListGrainSizes(data()).isEmpty());
}

TEST_F(PatternFolderTest, PathsOnlyForPlainGrainNames)
{
    const struct
    {
        QString grain;
        QString path;     // PatternFilePath
        QString existing; // FindPatternFile
    } cases[] = {
        {QStringLiteral("jemné"), pattern(QStringLiteral("jemné.bmp")), pattern(QStringLiteral("jemné.bmp"))},
        {QStringLiteral("JEMNÉ"), pattern(QStringLiteral("JEMNÉ.bmp")), pattern(QStringLiteral("jemné.bmp"))},
        {QStringLiteral("HRUBÉ"), pattern(QStringLiteral("HRUBÉ.bmp")), pattern(QStringLiteral("Hrubé.BMP"))},
        {QStringLiteral("chybí"), pattern(QStringLiteral("chybí.bmp")), QString()},
        {QStringLiteral("adresář"), pattern(QStringLiteral("adresář.bmp")), QString()},
        {QStringLiteral("../x"), QString(), QString()},
        {QStringLiteral("a/b"), QString(), QString()},
        {QStringLiteral("..\\x"), QString(), QString()},
        {QStringLiteral(".."), QString(), QString()},
        {QStringLiteral("."), QString(), QString()},
        {QString(), QString(), QString()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PatternFilePath(data(), c.grain), c.path) << qPrintable(c.grain);
        EXPECT_EQ(FindPatternFile(data(), c.grain), c.existing) << qPrintable(c.grain);
    }
}

TEST_F(PatternFolderTest, EveryListedGrainSizeIsFound)
{
    const QStringList grains = ListGrainSizes(data());
    ASSERT_EQ(grains.size(), 10);
    for (const QString &grain : grains) {
        SCOPED_TRACE(grain.toStdString());
        const QString file = FindPatternFile(data(), grain);
        ASSERT_FALSE(file.isEmpty());
        NativeFile bitmap(file);
        ASSERT_TRUE(bitmap.open(QIODevice::ReadOnly)) << bitmap.errorString().toStdString();
        EXPECT_FALSE(QImage::fromData(bitmap.readAll(), "BMP").isNull());
        // Found again by the name as the user spells it, in any case.
        EXPECT_EQ(FindPatternFile(data(), grain.toLower()), file);
    }
}

TEST_F(PatternFolderTest, ANameInWindows1250BytesIsFoundByItsLetters)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows keeps file names in UTF-16: there are no names in raw bytes that are not UTF-8";
#endif
    const QString file = FindPatternFile(data(), QStringLiteral("šedé"));
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(NativeFileName(file), QFile::encodeName(pattern(QString()))
                                        + "\x8a"
                                          "ED\xc9.bmp");
    EXPECT_EQ(DisplayFileName(file), pattern(QStringLiteral("ŠEDÉ.bmp")));
    EXPECT_TRUE(IsExistingFile(file));
    EXPECT_FALSE(QFileInfo::exists(file)) << "Qt cannot reach the name, only NativeFile can";
}

} // namespace
