// The report of an installed copy, whose program folder the user cannot write: the pictures and
// the PDF go to the user's own folder of the program, read there by the report and by poppler.
#include "ReportFixture.h"

#include "support/InstalledCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class InstalledReportTest : public ReportFixture
{
protected:
    void beforeStart() override
    {
        ASSERT_TRUE(home.isValid());
        before = Entries(folder.path());
        mount = std::make_unique<ReadOnlyMount>(folder.path());
        if (!mount->isMounted())
            GTEST_SKIP() << "a read-only bind mount of the program folder was refused: "
                         << qPrintable(mount->error());
    }

    void TearDown() override
    {
        ReportFixture::TearDown();
        mount.reset();
    }

    // A saved design with its picture in the user's data folder, the current design.
    QString saveDesignInDataFolder()
    {
        const QString design = ::Setup.DataPath + QStringLiteral("vzorek.KVA");
        QFile file(design);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("KVR$DSN\r\n0005\r\n00\r\nKVR$DSN\r\n");
        file.close();
        QImage picture(400, 400, QImage::Format_RGB888);
        picture.fill(qRgb(200, 30, 40));
        EXPECT_TRUE(picture.save(::Setup.DataPath + QStringLiteral("vzorek.BMP"), "BMP"));
        ::Setup.LastFile = design;
        return design;
    }

    TemporaryHome home;
    QStringList before;
    std::unique_ptr<ReadOnlyMount> mount;
};

TEST_F(InstalledReportTest, PicturesAndPdfGoToTheUsersFolderAndTheProgramFolderStaysAsItWas)
{
    EXPECT_FALSE(::Places.ProgramFolderWritable);
    EXPECT_TRUE(::Setup.DataPath.startsWith(QDir::toNativeSeparators(home.documentsFolder())));
    saveDesignInDataFolder();

    ASSERT_TRUE(runReportQuietly(1));

    const QString output = OutputFolder();
    EXPECT_TRUE(output.startsWith(QDir::toNativeSeparators(home.dataFolder()))) << qPrintable(output);
    const QString pdf = output + QStringLiteral("ALDERMONT Kalvenor Designer.pdf");
    const ToolResult info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_EQ(info.exitCode, 0) << qPrintable(pdf);
    EXPECT_TRUE(info.output.contains("\nPages:           1\n")) << info.output.constData();
    EXPECT_TRUE(info.output.contains("Title:           Kalvenor pre-order")) << info.output.constData();
    for (const QString &name : {QStringLiteral("temp.bmp"), QStringLiteral("list.bmp")}) {
        const ToolResult identify = RunTool(QStringLiteral("identify"), {output + name});
        EXPECT_EQ(identify.exitCode, 0) << qPrintable(name);
        EXPECT_TRUE(identify.output.contains(" BMP")) << identify.output.constData();
    }
    // The base colour swatch is the picture the report shows.
    EXPECT_EQ(IdentifyPixel(output + QStringLiteral("temp.bmp"), 50, 50), QStringLiteral("0,0,0"));
    EXPECT_EQ(Entries(folder.path()), before);
}

} // namespace
