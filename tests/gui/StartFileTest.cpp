// A design file given on the command line (a double-click in a file manager) opens at start-up
// in place of the last design; one that cannot be opened is said so, and the last one comes back.
#include "MainWindowFixture.h"

#include "app/CommandLine.h"
#include "util/AnsiText.h"

#include <QDir>
#include <QFile>
#include <QUndoStack>

namespace {

using namespace Qt::StringLiterals;

// Holds one caption, POSLEDNI, which none of the other test files contain, so the captions alone
// tell which design was loaded.
const QByteArray LastDesign =
    "KVR$DSN\r\n0004\r\n01\r\nPOSLEDNI\r\n01\r\n04\r\n2\r\n30\r\nJEMNE\r\n0\r\nKVR$DSN\r\n";
const QByteArray GivenDesign = "KVR$DSN\r\n0007\r\n02\r\nPRVNI\r\n01\r\n04\r\n3\r\n20\r\nHRUBE\r\n0\r\n"
                               "DRUHA\r\n00\r\n04\r\n5\r\n10\r\nJEMNE\r\n0\r\nKVR$DSN\r\n";

// Each test begins with a readable last design on disk and settings that point to it. No window
// exists yet, so a test can still add its own files before startWith().
class StartFileTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        // The base class goes first, because the lines below already use its folder.
        MainWindowFixture::SetUp();
        QDir(folder.path()).mkpath(u"navrhy"_s);
        // Kept in native form because the tests compare it with ::Setup.LastFile character by
        // character.
        lastFile = QDir::toNativeSeparators(folder.filePath(u"navrhy/posledni.KVA"_s));
        folder.writeFile(u"navrhy/posledni.KVA"_s, LastDesign);
        // The settings file is in the system's ANSI code page, like the user's name in the path.
        writeIni("[FILES]\r\nLastFile=" + ToAnsi(lastFile) + "\r\n");
    }

    // A message may open while the window is being built or shown, so its answer must be prepared
    // before this call. An earlier window must be gone too: the new one is built before the
    // assignment would destroy the old one.
    void startWith(const QString &designFile)
    {
        window = std::make_unique<TMain>(folder.executablePath(), designFile);
        window->show();
        QApplication::processEvents();
    }

    QStringList captions() const { return DesignInWindow::Captions(*window); }

    QString lastFile;
};

TEST_F(StartFileTest, TheGivenDesignOpensInPlaceOfTheLastOne)
{
    // The lower-case extension is deliberate: the design must open all the same, and the title
    // check below expects the name in capitals.
    folder.writeFile(u"navrhy/dvojklik.kva"_s, GivenDesign);
    const QString given = QDir::toNativeSeparators(folder.filePath(u"navrhy/dvojklik.kva"_s));
    startWith(given);

    EXPECT_EQ(captions(), QStringList({u"PRVNI"_s, u"DRUHA"_s}));
    // The given design has 0007 in its second line and the last one 0004, so 7 can't be left over
    // from the last design.
    EXPECT_EQ(::Setup.ColorInfo.PantoneIndex, 7);
    EXPECT_EQ(::Setup.LastFile, given);
    EXPECT_EQ(shownTitle(), u"ALDERMONT Kalvenor Designer - DVOJKLIK.KVA"_s);
    EXPECT_FALSE(window->NeedToSave());
    EXPECT_TRUE(window->document().history().isClean());
    // A clean history could still hold commands, so the count is checked as well: opening a design
    // must leave nothing to undo.
    EXPECT_EQ(window->document().history().count(), 0);
}

TEST_F(StartFileTest, ADesignThatCannotBeOpenedIsSaidSoAndTheLastOneComesBack)
{
    // The first line is that of a real design and only the rest is unreadable, so checking the
    // first line alone would not be enough to refuse it.
    folder.writeFile(u"navrhy/pokazeny.KVA"_s, "KVR$DSN\r\nnonsense\r\n");
    // A folder named like a design: the path exists, so it needs a reason of its own, different
    // from that of a missing file.
    QDir(folder.path()).mkpath(u"navrhy/slozka.KVA"_s);
    const struct
    {
        QString file;
        QString reason;
    } cases[] = {
        {folder.filePath(u"navrhy/chybi.KVA"_s), u"Soubor neexistuje."_s},
        {folder.filePath(u"navrhy/slozka.KVA"_s), u"Je to složka, ne soubor návrhu."_s},
        {folder.filePath(u"navrhy/pokazeny.KVA"_s),
         u"Soubor nelze přečíst, nebo to není návrh programu Kalvenor Designer."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.file));
        // The message is expected to show the path with native separators, so the same form is
        // passed in and compared.
        const QString file = QDir::toNativeSeparators(c.file);
        ModalAnswer::SeenBox seen;
        ModalAnswer::AnswerNextBox(QMessageBox::Ok, &seen);
        startWith(file);
        ModalAnswer::ExpectNothingPending();

        EXPECT_TRUE(seen.seen);
        EXPECT_EQ(seen.caption, u"Varování"_s);
        EXPECT_EQ(seen.icon, QMessageBox::Warning);
        EXPECT_EQ(seen.text, u"Návrh nelze otevřít:\n"_s + file + u"\n\n"_s + c.reason);
        EXPECT_EQ(captions(), QStringList({u"POSLEDNI"_s}));
        // The failed path must not be remembered, or the next start would try it again instead of
        // the last design.
        EXPECT_EQ(::Setup.LastFile, lastFile);
        EXPECT_EQ(shownTitle(), u"ALDERMONT Kalvenor Designer - POSLEDNI.KVA"_s);
        EXPECT_FALSE(window->NeedToSave());
        window->close();
        // Destroyed before the next case, so that two main windows never exist at once.
        window.reset();
    }
}

TEST(DesignFileArgumentTest, TakesTheFirstArgumentAsAnAbsolutePath)
{
    // Relative names are resolved against the current directory: with /work, navrhy/vzorek.KVA
    // becomes /work/navrhy/vzorek.KVA.
    const QString here = QDir::currentPath();
    // The first entry is the program's name, so the design is the second and later ones are
    // ignored. An empty list, the name alone or an empty argument gives an empty path. A file URL
    // is turned into a path with its escapes decoded as UTF-8, so m%C4%9Bsto%20a becomes "město
    // a".
    const struct
    {
        QStringList arguments;
        QString file;
    } cases[] = {
        {{u"kalvenor-designer"_s}, QString()},
        {{}, QString()},
        {{u"kalvenor-designer"_s, QString()}, QString()},
        {{u"kalvenor-designer"_s, u"navrhy/vzorek.KVA"_s}, here + u"/navrhy/vzorek.KVA"_s},
#ifdef Q_OS_WIN
        // What Explorer passes on a double-click, and what a user types.
        {{u"kalvenor-designer.exe"_s, u"C:\\Users\\Jiří Dvořák\\Documents\\vzorek.KVA"_s},
         u"C:/Users/Jiří Dvořák/Documents/vzorek.KVA"_s},
        {{u"kalvenor-designer.exe"_s, u"D:/návrhy/vzorek.KVA"_s}, u"D:/návrhy/vzorek.KVA"_s},
        {{u"kalvenor-designer.exe"_s, u"navrhy\\vzorek.KVA"_s}, here + u"/navrhy/vzorek.KVA"_s},
        // A name from the root of the current drive.
        {{u"kalvenor-designer.exe"_s, u"\\navrhy\\vzorek.KVA"_s}, here.left(2) + u"/navrhy/vzorek.KVA"_s},
        {{u"kalvenor-designer.exe"_s, u"file:///C:/m%C4%9Bsto%20a%20v%C3%ADc.KVA"_s},
         u"C:/město a víc.KVA"_s},
        {{u"kalvenor-designer.exe"_s, u"C:\\první.KVA"_s, u"C:\\druhý.KVA"_s}, u"C:/první.KVA"_s},
#else
        {{u"kalvenor-designer"_s, u"/tmp/vzorek.KVA"_s}, u"/tmp/vzorek.KVA"_s},
        {{u"kalvenor-designer"_s, u"file:///tmp/m%C4%9Bsto%20a%20v%C3%ADc.KVA"_s}, u"/tmp/město a víc.KVA"_s},
        {{u"kalvenor-designer"_s, u"/tmp/první.KVA"_s, u"/tmp/druhý.KVA"_s}, u"/tmp/první.KVA"_s},
#endif
    };
    // The table is written with forward slashes and converted here, so the function must return
    // native separators. The test creates none of these files, so the result must not depend on
    // their existence.
    for (const auto &c : cases)
        EXPECT_EQ(DesignFileArgument(c.arguments), QDir::toNativeSeparators(c.file))
            << qPrintable(c.arguments.join(u' '));
}

} // namespace
