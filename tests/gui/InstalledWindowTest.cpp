// The main window of an installed copy, whose program folder its user cannot write (a
// read-only bind mount): the shipped pattern strips still draw, the settings dialog's default
// data folder is the one in the user's documents, and the settings go to the user's folder.
#include "MainWindowFixture.h"

#include "dialogs/TConfigDlg.h"
#include "support/InstalledCopy.h"
#include "support/PictureColors.h"
#include "widgets/ImageView.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace {

class InstalledWindowTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(home.isValid());
        before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        mount = std::make_unique<ReadOnlyMount>(folder.path());
        if (!mount->isMounted())
            GTEST_SKIP() << "a read-only bind mount of the program folder was refused: "
                         << qPrintable(mount->error());
        start();
    }

    QString documentsDataFolder() const
    {
        return QDir::toNativeSeparators(home.documentsFolder() + QStringLiteral("/Kalvenor Designer"))
               + QDir::separator();
    }

    TemporaryHome home;
    QStringList before;
    std::unique_ptr<ReadOnlyMount> mount; // released before the program folder goes
};

TEST_F(InstalledWindowTest, ShippedPatternsDrawAndTheDefaultDataFolderIsTheUsers)
{
    EXPECT_EQ(::Setup.DataPath, documentsDataFolder());

    // A fill of a strip that only the program folder holds is drawn.
    DesignInWindow::Open(*window, DesignRecord{1,
                                               {Fill{QStringLiteral("VYPLN"),
                                                     1,
                                                     {QStringLiteral("3"), QStringLiteral("50"),
                                                      QStringLiteral("JEMNE"), QStringLiteral("0")}}}});
    EXPECT_GT(TestPictures::ColorsIn(DesignInWindow::Control<ImageView>(*window, "Pozadi")->picture()).size(),
              1);

    // "Výchozí" in the settings: the user's documents, not the read-only DATA.
    ::Setup.DataPath = folder.dataPath();
    bool shown = false;
    ModalAnswer::WithNext<TConfigDlg>([&](TConfigDlg *d) {
        shown = true;
        ModalAnswer::AnswerNextBox(QMessageBox::Yes, nullptr);
        d->BitBtn1->click();
        EXPECT_EQ(d->EdDataPath->text(), documentsDataFolder());
        d->BitBtn2->click();
    });
    DesignInWindow::Control<QAction>(*window, "Nastaven1")->trigger();
    ModalAnswer::ExpectAllAnswered();
    EXPECT_TRUE(shown);
    EXPECT_EQ(::Setup.DataPath, documentsDataFolder());

    // A clean close writes the settings into the user's configuration folder only.
    ASSERT_FALSE(window->NeedToSave());
    window->close();
    EXPECT_TRUE(QFileInfo(::Setup.IniName).isFile());
    EXPECT_TRUE(::Setup.IniName.startsWith(QDir::toNativeSeparators(home.configFolder())));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

} // namespace
