#include "core/PatternFolder.h"
#include "support/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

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
    const QStringList expected = {QStringLiteral(".SKRYTÉ"), QStringLiteral("ALFA"), QStringLiteral("HRUBÉ"), QStringLiteral("JEMNÉ"),
                                  QStringLiteral("STŘEDNÍ"), QStringLiteral("ČTVERCOVÉ")};
    EXPECT_EQ(ListGrainSizes(data()), expected);
}

TEST_F(PatternFolderTest, AMissingFolderListsNothing)
{
    EXPECT_TRUE(ListGrainSizes(folder.filePath(QStringLiteral("chybí")) + QDir::separator()).isEmpty());
    ASSERT_TRUE(QDir(folder.patternFolder()).removeRecursively());
    EXPECT_TRUE(ListGrainSizes(data()).isEmpty());
}

TEST_F(PatternFolderTest, PathsOnlyForPlainGrainNames)
{
    const struct
    {
        QString grain;
        QString path;        // PatternFilePath
        QString existing;    // FindPatternFile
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
    for (const QString &grain : ListGrainSizes(data())) {
        const QString file = FindPatternFile(data(), grain);
        EXPECT_FALSE(file.isEmpty()) << qPrintable(grain);
        EXPECT_FALSE(QImage(file).isNull()) << qPrintable(grain);
    }
}

} // namespace
