#include "util/FileNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FindPathTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("Alpha/Vzory"));
        touch(QStringLiteral("Alpha/Beta.TXT"));
        touch(QStringLiteral("Alpha/Vzory/Jemné.bmp"));
        touch(QStringLiteral("x.txt"));
        touch(QStringLiteral("X.TXT"));
    }

    void touch(const QString &name)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

TEST_F(FindPathTest, ResolvesEveryComponentIgnoringCase)
{
    const struct
    {
        const char *query;
        const char *expected;   // nullptr: nothing found
    } cases[] = {
        {"Alpha/Beta.TXT", "Alpha/Beta.TXT"},
        {"alpha/beta.txt", "Alpha/Beta.TXT"},
        {"ALPHA/vzory/JEMNÉ.BMP", "Alpha/Vzory/Jemné.bmp"},
        {"alpha", "Alpha"},
        {"alpha/", "Alpha"},
        {"alpha//beta.txt", "Alpha/Beta.TXT"},
        {"alpha/./beta.txt", "Alpha/./Beta.TXT"},
        {"alpha/vzory/../beta.txt", "Alpha/Vzory/../Beta.TXT"},
        // The exact name wins; otherwise the first match in name order.
        {"x.txt", "x.txt"},
        {"X.TXT", "X.TXT"},
        {"x.TXT", "X.TXT"},
        {"alpha/missing.txt", nullptr},
        {"missing/beta.txt", nullptr},
        {"alpha/beta.txt/more", nullptr},
        {"alpha/beta", nullptr},
    };
    for (const auto &c : cases) {
        const QString expected = c.expected ? path(QString::fromUtf8(c.expected)) : QString();
        EXPECT_EQ(FindPathCaseInsensitive(path(QString::fromUtf8(c.query))), expected) << c.query;
    }
}

TEST_F(FindPathTest, RejectsEmptyPathsAndNul)
{
    EXPECT_EQ(FindPathCaseInsensitive(QString()), QString());
    EXPECT_EQ(FindPathCaseInsensitive(path(QStringLiteral("x.txt")) + QChar(u'\0')), QString());
}

TEST_F(FindPathTest, FileExistsOnlyForRegularFiles)
{
    EXPECT_TRUE(FileExistsCaseInsensitive(path(QStringLiteral("ALPHA/BETA.txt"))));
    EXPECT_FALSE(FileExistsCaseInsensitive(path(QStringLiteral("alpha/vzory"))));
    EXPECT_FALSE(FileExistsCaseInsensitive(path(QStringLiteral("alpha/gamma.txt"))));
}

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
    const QString sep = QDir::separator();
    const struct
    {
        QString path;
        QString extension;
        QString expected;
    } cases[] = {
        {QStringLiteral("/opt/k/kalvenor-designer"), QStringLiteral(".INI"), QStringLiteral("/opt/k/kalvenor-designer.INI")},
        {QStringLiteral("/opt/k/Designer.exe"), QStringLiteral(".INI"), QStringLiteral("/opt/k/Designer.INI")},
        {QStringLiteral("a.b.c"), QStringLiteral(".x"), QStringLiteral("a.b.x")},
        {QStringLiteral("name."), QStringLiteral(".x"), QStringLiteral("name.x")},
        {QStringLiteral("/opt/k.d/file"), QStringLiteral(".x"), QStringLiteral("/opt/k.d/file.x")},
        {QStringLiteral("k.d") + sep + QStringLiteral("file"), QStringLiteral(".x"), QStringLiteral("k.d") + sep + QStringLiteral("file.x")},
        {QStringLiteral("design.kva"), QStringLiteral(".BMP"), QStringLiteral("design.BMP")},
        {QStringLiteral("design.kva"), QString(), QStringLiteral("design")},
        {QString(), QStringLiteral(".x"), QStringLiteral(".x")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChangeFileExt(c.path, c.extension), c.expected) << qPrintable(c.path);
}

} // namespace
