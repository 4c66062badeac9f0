/*
 * Runs the settings code against real files in temporary folders and checks the global ::Setup,
 * the global ::Places and the bytes on disk. The round it follows is InitSetup for places and
 * defaults, ReadSetup to lay the settings file over them, and WriteSetup to put the values back
 * into that file. Because both globals outlive a test, InitSetup has to run again before a reload
 * can prove anything: values still in memory would look like values read. The first fixture works
 * in a writable program folder. The later tests add a temporary home and a program folder mounted
 * read-only, to see where the program writes when its own folder refuses.
 */
#include "core/Config.h"
#include "core/IniFile.h"
#include "support/InstalledCopy.h"
#include "support/ProgramFolder.h"
#include "util/AnsiText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Starts a test with a new program folder and with ::Setup back at its defaults, so that values
// set by one test do not reach the next.
class ConfigTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test goes on without its
        // folder.
        ASSERT_TRUE(folder.isValid());
        InitSetup(folder.executablePath());
    }

    // Starts the program afresh with `ini` as its settings file.
    void readWith(const QByteArray &ini)
    {
        // The file is written before both calls, so whichever of them looks for it on disk finds
        // it. InitSetup then clears what an earlier case read; without it, an old value could pass
        // for one that this `ini` gave.
        folder.writeFile(QStringLiteral("kalvenor-designer.INI"), ini);
        InitSetup(folder.executablePath());
        ReadSetup();
    }

    // The undecoded bytes, so that a test can compare line ends and the Windows-1250 encoding as
    // well as the text.
    QByteArray iniBytes() const { return folder.readFile(QStringLiteral("kalvenor-designer.INI")); }

    ProgramFolder folder;
};

TEST_F(ConfigTest, FirstRunUsesTheDefaults)
{
    // With no settings file there is nothing to lay over the defaults, so the values below are
    // those of InitSetup.
    ASSERT_FALSE(QFile::exists(folder.iniPath()));
    ReadSetup();

    // ExePath ends in a separator, so that a file name can be appended to it directly.
    const QString sep = QDir::separator();
    EXPECT_EQ(::Setup.ExePath, QDir::toNativeSeparators(folder.path()) + sep);
    EXPECT_EQ(::Setup.ExeName, QStringLiteral("kalvenor-designer"));
    EXPECT_EQ(::Setup.IniName, QDir::toNativeSeparators(folder.iniPath()));
    EXPECT_EQ(::Setup.DataPath, QDir::toNativeSeparators(folder.dataPath()));

    const QScreen *screen = QGuiApplication::primaryScreen();
    // Fatal, because the next checks go through the pointer.
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(::Setup.WindowState, 0);
    // The default window of 800 x 600 is centred: half the screen less half the window. On a
    // screen of 1920 x 1080 that gives Top = 540 - 300 = 240 and Left = 960 - 400 = 560.
    EXPECT_EQ(::Setup.WindowTop, screen->size().height() / 2 - 300);
    EXPECT_EQ(::Setup.WindowLeft, screen->size().width() / 2 - 400);
    EXPECT_EQ(::Setup.WindowWidth, 800);
    EXPECT_EQ(::Setup.WindowHeight, 600);

    EXPECT_EQ(::Setup.ColorInfo.PantoneIndex, -1);
    EXPECT_EQ(::Setup.ColorInfo.Red, 0);
    EXPECT_EQ(::Setup.ColorInfo.Green, 0);
    EXPECT_EQ(::Setup.ColorInfo.Blue, 0);
    EXPECT_TRUE(::Setup.LastFile.isEmpty());

    EXPECT_EQ(::Setup.Customer.Name, QStringLiteral("???"));
    EXPECT_EQ(::Setup.Customer.Street, QStringLiteral("Ulice?"));
    EXPECT_EQ(::Setup.Customer.City, QStringLiteral("Město"));
    EXPECT_EQ(::Setup.Customer.Zip, QStringLiteral("??? ??"));
    EXPECT_EQ(::Setup.Customer.Phone, QStringLiteral("+??? ??? ??? ???"));
    EXPECT_EQ(::Setup.Customer.Email, QStringLiteral("???@???.??"));
}

TEST_F(ConfigTest, InitSetupForgetsWhatWasReadBefore)
{
    // Both values differ from the defaults, and the width is asserted before the reset: had the
    // file not been read, the checks after InitSetup would pass without showing anything.
    readWith("[WINDOW]\r\nWidth=1234\r\n[CUSTOMER]\r\nName=Eva\r\n");
    ASSERT_EQ(::Setup.WindowWidth, 1234);
    InitSetup(folder.executablePath());
    EXPECT_EQ(::Setup.WindowWidth, 800);
    EXPECT_EQ(::Setup.Customer.Name, QStringLiteral("???"));
}

TEST_F(ConfigTest, WritesFiveSectionsAndSeventeenKeysInOrder)
{
    ::Setup.ColorInfo = {7, 10, 20, 30};
    ::Setup.WindowState = 2;
    ::Setup.WindowTop = -8;
    ::Setup.WindowLeft = 12;
    ::Setup.WindowWidth = 1024;
    ::Setup.WindowHeight = 768;
    QString error;
    ASSERT_TRUE(WriteSetup(&error)) << qPrintable(error);

    // The whole file is compared, so the order of sections and keys, the CR LF line ends and the
    // empty line between sections (none after the last) are all fixed here. The colour values 7,
    // 10, 20, 30 fill the index, red, green and blue in that order. The city's ě must come out as
    // the single byte EC, and the data path, which depends on the machine, goes through ToAnsi for
    // the same encoding.
    const QByteArray expected = "[FOLDERS]\r\n"
                                "DataPath="
                                + ToAnsi(QDir::toNativeSeparators(folder.dataPath()))
                                + "\r\n"
                                  "\r\n"
                                  "[WINDOW]\r\n"
                                  "State=2\r\n"
                                  "Top=-8\r\n"
                                  "Left=12\r\n"
                                  "Width=1024\r\n"
                                  "Height=768\r\n"
                                  "\r\n"
                                  "[COLORS]\r\n"
                                  "PantoneIndex=7\r\n"
                                  "Red=10\r\n"
                                  "Green=20\r\n"
                                  "Blue=30\r\n"
                                  "\r\n"
                                  "[FILES]\r\n"
                                  "LastFile=\r\n"
                                  "\r\n"
                                  "[CUSTOMER]\r\n"
                                  "Name=???\r\n"
                                  "Street=Ulice?\r\n"
                                  "City=M\xECsto\r\n"
                                  "Zip=??? ??\r\n"
                                  "Phone=+??? ??? ??? ???\r\n"
                                  "Email=???@???.??\r\n";
    EXPECT_EQ(iniBytes(), expected);
}

TEST_F(ConfigTest, WhatIsWrittenIsReadBack)
{
    // The design file has to exist, because ReadSetup drops a LastFile that names no file. The
    // data path set below is the program folder itself: it exists too, and it is not the default,
    // so finding it again proves that it came from the settings file.
    folder.writeFile(QStringLiteral("design.kva"), "KVR$DSN\r\n");
    ::Setup.LastFile = QDir::toNativeSeparators(folder.filePath(QStringLiteral("design.kva")));
    ::Setup.DataPath = QDir::toNativeSeparators(folder.path()) + QDir::separator();
    ::Setup.ColorInfo = {-1, 255, 128, 0};
    ::Setup.WindowTop = 40;
    ::Setup.Customer = {QStringLiteral("Žofie Dvořáková"),  QStringLiteral("Na Příkopě 1"),
                        QStringLiteral("Česká Lípa"),       QStringLiteral("470 01"),
                        QStringLiteral("+420 123 456 789"), QStringLiteral("zofie@example.cz")};
    // A copy, because InitSetup below resets the global that the reloaded values are compared
    // with.
    const TSetup written = ::Setup;
    ASSERT_TRUE(WriteSetup());

    InitSetup(folder.executablePath());
    ReadSetup();
    EXPECT_EQ(::Setup.LastFile, written.LastFile);
    EXPECT_EQ(::Setup.DataPath, written.DataPath);
    EXPECT_EQ(::Setup.ColorInfo.PantoneIndex, -1);
    EXPECT_EQ(::Setup.ColorInfo.Red, 255);
    EXPECT_EQ(::Setup.ColorInfo.Green, 128);
    EXPECT_EQ(::Setup.WindowTop, 40);
    EXPECT_EQ(::Setup.Customer.Name, written.Customer.Name);
    EXPECT_EQ(::Setup.Customer.Street, written.Customer.Street);
    EXPECT_EQ(::Setup.Customer.City, written.Customer.City);
    EXPECT_EQ(::Setup.Customer.Zip, written.Customer.Zip);
    EXPECT_EQ(::Setup.Customer.Phone, written.Customer.Phone);
    EXPECT_EQ(::Setup.Customer.Email, written.Customer.Email);
}

// The name holds what would be a section header and a key if its line breaks reached the file
// unchanged.
TEST_F(ConfigTest, ALineBreakInAValueStaysInItsKeyAfterASaveAndAReload)
{
    const struct
    {
        const char *name;
        QString lineBreak;
    } cases[] = {
        {"CR LF", QStringLiteral("\r\n")},
        {"LF", QStringLiteral("\n")},
        {"CR", QStringLiteral("\r")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the defaults back, so that the name read in the case before cannot stand in for
        // this one.
        InitSetup(folder.executablePath());
        ::Setup.WindowTop = 40;
        ::Setup.Customer.Name = QStringLiteral("Eva") + c.lineBreak + QStringLiteral("[WINDOW]") + c.lineBreak
                                + QStringLiteral("Top=7");
        ASSERT_TRUE(WriteSetup());

        InitSetup(folder.executablePath());
        ReadSetup();
        // Each character of the break becomes one space: CR LF gives two, a single LF or CR gives
        // one.
        const QString spaces(c.lineBreak.size(), QLatin1Char(' '));
        EXPECT_EQ(::Setup.Customer.Name, QStringLiteral("Eva") + spaces + QStringLiteral("[WINDOW]") + spaces
                                             + QStringLiteral("Top=7"));
        // The 40 saved under the real section must survive; 7 would mean that the text inside the
        // name was read as a key.
        EXPECT_EQ(::Setup.WindowTop, 40);
        // Street follows Name in the file, so its default shows that nothing of the name spilled
        // into the next key.
        EXPECT_EQ(::Setup.Customer.Street, QStringLiteral("Ulice?"));
        // Inside the name the bracketed text is followed by a space, not by CR LF, so this counts
        // real header lines.
        EXPECT_EQ(iniBytes().count("[WINDOW]\r\n"), 1);
    }
}

TEST_F(ConfigTest, WritingKeepsForeignSectionsKeysAndComments)
{
    // Section and key are in lower case here, unlike the program's own spelling, so the save has
    // to match them whatever their case.
    folder.writeFile(QStringLiteral("kalvenor-designer.INI"), "; edited by hand\r\n"
                                                              "[window]\r\n"
                                                              "top=5\r\n"
                                                              "Extra=kept\r\n"
                                                              "[Other]\r\n"
                                                              "x=1\r\n");
    ::Setup.WindowTop = 99;
    ASSERT_TRUE(WriteSetup());

    IniFile ini;
    ASSERT_TRUE(ini.load(folder.iniPath()));
    const QStringList lines = ini.lines();
    // The header keeps the spelling of the file, while the changed key is rewritten where it stood
    // in the program's spelling: top=5 becomes Top=99. The comment and the unknown key stay in
    // their places.
    EXPECT_EQ(lines.mid(0, 4),
              QStringList({u"; edited by hand"_s, u"[window]"_s, u"Top=99"_s, u"Extra=kept"_s}));
    EXPECT_EQ(lines.count(QStringLiteral("[window]")), 1);
    EXPECT_TRUE(lines.contains(QStringLiteral("[Other]")));
    EXPECT_EQ(ini.readString(QStringLiteral("Other"), QStringLiteral("x"), QString()), QStringLiteral("1"));
    // Width was missing from the file and is added with its default; asking for "WINDOW" reaches
    // the section written as "[window]". The CUSTOMER section below was missing as a whole.
    EXPECT_EQ(ini.readString(QStringLiteral("WINDOW"), QStringLiteral("Width"), QString()),
              QStringLiteral("800"));
    EXPECT_EQ(ini.readString(QStringLiteral("CUSTOMER"), QStringLiteral("City"), QString()),
              QStringLiteral("Město"));
}

TEST_F(ConfigTest, ReadsEachKeyByItsRules)
{
    // The default position depends on the screen, so it is taken from ::Setup before the first
    // case changes it.
    const QString defaultTop = QString::number(::Setup.WindowTop);
    // Colour components keep the low byte of the number: 300 is 256 + 44 and gives 44, -1 gives
    // 255, and $1FF (hexadecimal, 511) gives 255. A number that is empty, followed by other text
    // or too large for 32 bits leaves the default, while blanks around it do no harm. An empty
    // text value is different: it is taken as empty and does not fall back to the default. Keys
    // before the first section and lines starting with a semicolon do not count.
    const struct
    {
        const char *ini; // Windows-1250 bytes
        // A function rather than a value: the table is built before any case is read, so ::Setup
        // must be looked at later, after readWith.
        std::function<QString()> actual;
        QString expected;
    } cases[] = {
        {"[COLORS]\r\nRed=300\r\n", [] { return QString::number(::Setup.ColorInfo.Red); }, u"44"_s},
        {"[COLORS]\r\nGreen=-1\r\n", [] { return QString::number(::Setup.ColorInfo.Green); }, u"255"_s},
        {"[COLORS]\r\nBlue=$1FF\r\n", [] { return QString::number(::Setup.ColorInfo.Blue); }, u"255"_s},
        {"[COLORS]\r\nPantoneIndex=12\r\n", [] { return QString::number(::Setup.ColorInfo.PantoneIndex); },
         u"12"_s},
        {"[COLORS]\r\nPantoneIndex=-7\r\n", [] { return QString::number(::Setup.ColorInfo.PantoneIndex); },
         u"-7"_s},
        {"[WINDOW]\r\nTop=1\r\n", [] { return QString::number(::Setup.ColorInfo.PantoneIndex); }, u"-1"_s},
        {"[WINDOW]\r\nTop=1\r\n", [] { return QString::number(::Setup.ColorInfo.Red); }, u"0"_s},
        {"[WINDOW]\r\nState=2\r\n", [] { return QString::number(::Setup.WindowState); }, u"2"_s},
        {"[WINDOW]\r\nWidth=abc\r\n", [] { return QString::number(::Setup.WindowWidth); }, u"800"_s},
        {"[WINDOW]\r\nWidth=\r\n", [] { return QString::number(::Setup.WindowWidth); }, u"800"_s},
        {"[WINDOW]\r\nWidth=1000 px\r\n", [] { return QString::number(::Setup.WindowWidth); }, u"800"_s},
        {"[WINDOW]\r\nWidth=99999999999\r\n", [] { return QString::number(::Setup.WindowWidth); }, u"800"_s},
        {"[WINDOW]\r\nWidth= 1000 \r\n", [] { return QString::number(::Setup.WindowWidth); }, u"1000"_s},
        {"[window]\r\nwidth=1024\r\n", [] { return QString::number(::Setup.WindowWidth); }, u"1024"_s},
        {" [ Window ] \nHEIGHT = 700\n", [] { return QString::number(::Setup.WindowHeight); }, u"700"_s},
        {"[WINDOW]\rLeft=-3000\r", [] { return QString::number(::Setup.WindowLeft); }, u"-3000"_s},
        {"Top=7\r\n[WINDOW]\r\n", [] { return QString::number(::Setup.WindowTop); }, defaultTop},
        {"[WINDOW]\r\n;Top=7\r\n", [] { return QString::number(::Setup.WindowTop); }, defaultTop},
        {"[CUSTOMER]\r\nName=\r\n", [] { return ::Setup.Customer.Name; }, u""_s},
        {"[CUSTOMER]\r\nName=Eva\r\n", [] { return ::Setup.Customer.Street; }, u"Ulice?"_s},
        {"[customer]\r\nname=  Jan Nov\xE1k  \r\n", [] { return ::Setup.Customer.Name; },
         QStringLiteral("Jan Novák")},
        {"[CUSTOMER]\r\nCity=\xC8\x65sk\xE9 Bud\xECjovice\r\n", [] { return ::Setup.Customer.City; },
         QStringLiteral("České Budějovice")},
        {"[CUSTOMER]\r\nEmail=\"a@b.cz\"\r\n", [] { return ::Setup.Customer.Email; }, u"a@b.cz"_s},
        // Saved by an editor with a UTF-8 byte-order mark: the first section is still found.
        {"\xEF\xBB\xBF[CUSTOMER]\r\nName=Eva\r\n", [] { return ::Setup.Customer.Name; }, u"Eva"_s},
        {"\xEF\xBB\xBF[CUSTOMER]\r\nCity=M\xC4\x9Bsto\r\n", [] { return ::Setup.Customer.City; },
         QStringLiteral("Město")},
        {"\xEF\xBB\xBF[CUSTOMER]\r\nCity=\xC8\x65sk\xE9\r\n", [] { return ::Setup.Customer.City; },
         QStringLiteral("České")},
        {"\xEF\xBB\xBF\r\n[WINDOW]\r\nWidth=1024\r\n", [] { return QString::number(::Setup.WindowWidth); },
         u"1024"_s},
    };
    // The cases with a byte-order mark show how the text after it is decoded: C4 9B is valid UTF-8
    // and reads as ě, but C8 followed by the letter e is not, so that file is read as Windows-1250
    // in spite of its mark. The e is spelled \x65 in the table because a plain e after \xC8 would
    // be taken as another hexadecimal digit of the escape.
    for (const auto &c : cases) {
        readWith(c.ini);
        EXPECT_EQ(c.actual(), c.expected) << c.ini;
    }
}

TEST_F(ConfigTest, AByteOrderMarkAddsNoSecondSection)
{
    // The mark stands directly before the header. If it were taken as part of that line, the
    // section would not be recognised and saving would append another one.
    readWith("\xEF\xBB\xBF[CUSTOMER]\r\nName=Eva\r\nCity=M\xC4\x9Bsto\r\n");
    ASSERT_EQ(::Setup.Customer.Name, QStringLiteral("Eva"));
    ASSERT_TRUE(WriteSetup());
    const QByteArray written = iniBytes();
    EXPECT_EQ(written.count("[CUSTOMER]"), 1) << written.toStdString();
    // The save drops the mark and changes the encoding: the two UTF-8 bytes C4 9B of the city come
    // back as the one byte EC. The reload below must therefore read the same city without a mark
    // to go by.
    EXPECT_TRUE(written.startsWith("[CUSTOMER]\r\nName=Eva\r\nCity=M\xECsto\r\n")) << written.toStdString();
    InitSetup(folder.executablePath());
    ReadSetup();
    EXPECT_EQ(::Setup.Customer.City, QStringLiteral("Město"));
}

// Windows finds the settings file whatever the case of its name, and so does the program;
// what it writes goes back into the file it found.
TEST_F(ConfigTest, TheSettingsFileIsFoundWhateverTheCaseOfItsName)
{
    for (const QString &name :
         {QStringLiteral("kalvenor-designer.ini"), QStringLiteral("KALVENOR-DESIGNER.INI"),
          QStringLiteral("Kalvenor-Designer.Ini")}) {
        SCOPED_TRACE(name.toStdString());
        folder.writeFile(name, "[WINDOW]\r\nWidth=1111\r\n[EXTRA]\r\nKept=1\r\n");
        InitSetup(folder.executablePath());
        ReadSetup();
        EXPECT_EQ(::Setup.WindowWidth, 1111);
        // IniName takes the spelling found on disk, which is what sends the save back into the
        // same file.
        EXPECT_EQ(::Setup.IniName, QDir::toNativeSeparators(folder.filePath(name)));

        ::Setup.WindowWidth = 900;
        ASSERT_TRUE(WriteSetup());
        // QDir matches name filters without regard to case unless told otherwise, so this pattern
        // also lists a file ending in .INI.
        const QStringList files = QDir(folder.path()).entryList({QStringLiteral("*.ini")}, QDir::Files);
        EXPECT_EQ(files, QStringList{name}) << "no second settings file beside it";
        const QByteArray written = folder.readFile(name);
        EXPECT_TRUE(written.contains("Width=900\r\n")) << written.toStdString();
        EXPECT_TRUE(written.contains("[EXTRA]\r\nKept=1\r\n")) << written.toStdString();
        // Removed before the next spelling is tried: on a case-sensitive disk two settings files
        // would otherwise stand side by side. It also leaves none for the last part of the test.
        ASSERT_TRUE(QFile::remove(folder.filePath(name)));
    }
    // With no file at all the name is the executable's with ".INI".
    InitSetup(folder.executablePath());
    ReadSetup();
    ASSERT_TRUE(WriteSetup());
    EXPECT_TRUE(QFile::exists(folder.iniPath()));
}

TEST_F(ConfigTest, DataPathIsTakenOnlyWhenTheFolderExists)
{
    const QString sep = QDir::separator();
    // The accented letter makes the path depend on the Windows-1250 encoding, so it is written
    // with ToAnsi below.
    const QString present = QDir::toNativeSeparators(folder.filePath(QStringLiteral("Vlastní data")));
    ASSERT_TRUE(QDir().mkpath(present));
    const QString defaultPath = QDir::toNativeSeparators(folder.dataPath());
    // A folder that exists is taken, with a separator added where it is missing and not doubled
    // where it is there. A missing folder gives the default, and so does the path of the settings
    // file itself: readWith has just written it, so it exists, but it is no folder.
    const struct
    {
        QString value;
        QString expected;
    } cases[] = {
        {present, present + sep},
        {present + sep, present + sep},
        {QDir::toNativeSeparators(folder.filePath(QStringLiteral("chybí"))), defaultPath},
        {QDir::toNativeSeparators(folder.filePath(QStringLiteral("kalvenor-designer.INI"))), defaultPath},
        // An empty value becomes the root folder, which exists.
        {QString(), QString(QDir::separator())},
    };
    for (const auto &c : cases) {
        readWith("[FOLDERS]\r\nDataPath=" + ToAnsi(c.value) + "\r\n");
        EXPECT_EQ(::Setup.DataPath, c.expected) << qPrintable(c.value);
    }
}

TEST_F(ConfigTest, LastFileIsTakenOnlyWhenTheFileExists)
{
    // The settings are the same before and after the design file is removed, so its presence alone
    // decides between the path and an empty LastFile.
    const QString design = QDir::toNativeSeparators(folder.filePath(QStringLiteral("vzorek.kva")));
    folder.writeFile(QStringLiteral("vzorek.kva"), "KVR$DSN\r\n");
    readWith("[FILES]\r\nLastFile=" + ToAnsi(design) + "\r\n");
    EXPECT_EQ(::Setup.LastFile, design);

    ASSERT_TRUE(QFile::remove(design));
    readWith("[FILES]\r\nLastFile=" + ToAnsi(design) + "\r\n");
    EXPECT_TRUE(::Setup.LastFile.isEmpty());

    // Existing is not enough: a folder is no design file.
    readWith("[FILES]\r\nLastFile=" + ToAnsi(QDir::toNativeSeparators(folder.path())) + "\r\n");
    EXPECT_TRUE(::Setup.LastFile.isEmpty());
}

TEST_F(ConfigTest, JunkOrHugeSettingsFilesLeaveSaneSettings)
{
    QByteArray junk;
    // A fixed start value gives the same junk on every run, so a failure can be repeated. The
    // arithmetic wraps modulo 2^32, and the top byte is used because the low bits of such a
    // generator repeat after very few steps.
    quint32 state = 12345;
    for (int i = 0; i < 200000; ++i) {
        state = state * 1103515245u + 12345u;
        junk.append(char(state >> 24));
    }
    readWith(junk);
    EXPECT_EQ(::Setup.ExeName, QStringLiteral("kalvenor-designer"));
    EXPECT_EQ(::Setup.WindowWidth, 800);

    // Junk, NULs included, does not hide a good section after it.
    readWith(junk + QByteArrayLiteral("\0\r\n[WINDOW]\r\nWidth=1000\r\n"));
    // The literal keeps its leading NUL because its length comes from the array, not from a search
    // for the terminator. The CR LF after it ends the last line of junk, so that the header starts
    // a line of its own.
    EXPECT_EQ(::Setup.WindowWidth, 1000);

    // 4 MiB without a line break, used once as a line that is no key and once as a value; the
    // value must come back at its full length.
    const QByteArray longLine(4 * 1024 * 1024, 'x');
    readWith(longLine + "\r\n[WINDOW]\r\nWidth=900\r\n[CUSTOMER]\r\nName=" + longLine + "\r\n");
    EXPECT_EQ(::Setup.WindowWidth, 900);
    EXPECT_EQ(::Setup.Customer.Name.size(), longLine.size());

    ::Setup.WindowWidth = 901;
    // The long lines also have to survive a save and another read, with the new width found
    // between them.
    ASSERT_TRUE(WriteSetup());
    InitSetup(folder.executablePath());
    ReadSetup();
    EXPECT_EQ(::Setup.WindowWidth, 901);
}

TEST_F(ConfigTest, AFailedWriteReportsAndKeepsWhatWasThere)
{
    // The settings file's folder is a regular file.
    folder.writeFile(QStringLiteral("blocker"), "keep me");
    // A path that leads through a regular file cannot be created or opened, whatever rights the
    // user has.
    InitSetup(folder.filePath(QStringLiteral("blocker/kalvenor-designer")));
    QString error;
    EXPECT_FALSE(WriteSetup(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(folder.readFile(QStringLiteral("blocker")), QByteArray("keep me"));

    // A folder stands where the settings file should be.
    InitSetup(folder.executablePath());
    // The inner folder makes the obstacle non-empty, and the last check looks for it again: a
    // failed save must not clear the way by removing what stands there.
    ASSERT_TRUE(QDir().mkpath(folder.iniPath() + QStringLiteral("/inside")));
    ReadSetup();
    EXPECT_EQ(::Setup.WindowWidth, 800);
    // Emptied first, so that the text checked below comes from this second failure.
    error.clear();
    EXPECT_FALSE(WriteSetup(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("kalvenor-designer.INI"))) << qPrintable(error);
    EXPECT_TRUE(QDir(folder.iniPath() + QStringLiteral("/inside")).exists());
}

// ---------------------------------------------------------------------------------------------
// Where the program writes: its own folder where it may, the user's places where it may not.

QStringList Entries(const QString &folder)
{
    // Hidden and system entries are listed too, so a leftover file whose name starts with a dot is
    // seen. QDir sorts by name by default, which lets callers compare the result with a fixed
    // list.
    QStringList entries;
    const QFileInfoList infos =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : infos)
        entries.append(info.fileName());
    return entries;
}

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

TEST(ProgramPlacesTest, AWritableProgramFolderKeepsEverythingAndTouchesNoHome)
{
    // Set up before InitSetup, which works out the places: a settings file or data folder put into
    // the home by mistake would land here and be seen at the end.
    TemporaryHome home;
    ProgramFolder folder;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(folder.isValid());
    InitSetup(folder.executablePath());

    EXPECT_TRUE(::Places.ProgramFolderWritable);
    EXPECT_EQ(::Setup.IniName, Native(folder.iniPath()));
    EXPECT_EQ(::Setup.DataPath, Native(folder.dataPath()));
    EXPECT_EQ(::Places.DefaultDataPath, ::Setup.DataPath);
    EXPECT_EQ(OutputFolder(), ::Setup.ExePath);
    EXPECT_EQ(PatternDataPath(), ::Setup.DataPath);
    ASSERT_TRUE(WriteSetup());
    EXPECT_TRUE(QFileInfo(folder.iniPath()).isFile());
    // Not even the probe for writing is left behind.
    EXPECT_EQ(Entries(folder.path()), QStringList({u"DATA"_s, u"kalvenor-designer.INI"_s}));
    EXPECT_EQ(Entries(home.path()), QStringList());
}

// Stands in for a copy installed where the user may not write. A read-only mount refuses writing
// even to root, whom permission bits would not stop. Where the system does not allow the mount,
// the tests are skipped.
class InstalledCopyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(folder.isValid());
        // The colour table and the strip are written before the mount, since afterwards the folder
        // takes no more files.
        folder.writePantone(3);
        folder.writeStrip(u"JEMNE"_s, 10, 10);
        // Taken last, with everything in place, so that a test can show that the program added and
        // removed nothing.
        before = Entries(folder.path());
        mount = std::make_unique<ReadOnlyMount>(folder.path());
        if (!mount->isMounted())
            GTEST_SKIP() << "a read-only bind mount of the program folder was refused: "
                         << qPrintable(mount->error());
    }

    // The program's own folder below one of the user's places, with the trailing separator that
    // the settings paths carry.
    QString appFolder(const QString &base) const
    {
        return Native(base + u"/"_s + QCoreApplication::applicationName()) + QDir::separator();
    }

    TemporaryHome home;
    ProgramFolder folder;
    QStringList before;
    std::unique_ptr<ReadOnlyMount> mount; // released first: unmounted before the folder goes
};

TEST_F(InstalledCopyTest, WritesOnlyIntoTheUsersPlaces)
{
    InitSetup(folder.executablePath());

    EXPECT_FALSE(::Places.ProgramFolderWritable);
    EXPECT_EQ(::Setup.ExePath, Native(folder.path()) + QDir::separator());
    // The settings file keeps its name and goes to the user's configuration folder.
    EXPECT_EQ(::Setup.IniName, appFolder(home.configFolder()) + u"kalvenor-designer.INI"_s);
    // The data folder starts in the user's documents, and is there from the start.
    const QString documents = Native(home.documentsFolder() + u"/Kalvenor Designer"_s) + QDir::separator();
    EXPECT_EQ(::Setup.DataPath, documents);
    EXPECT_EQ(::Places.DefaultDataPath, documents);
    EXPECT_TRUE(QFileInfo(documents).isDir());
    // The shipped pattern strips are still read from the program folder.
    EXPECT_EQ(PatternDataPath(), Native(folder.dataPath()));
    // Output goes to the program's own folder in the user's data, made when it is needed.
    EXPECT_EQ(OutputFolder(), appFolder(home.dataFolder()));
    EXPECT_TRUE(QFileInfo(OutputFolder()).isDir());

    ::Setup.WindowWidth = 1111;
    ::Setup.Customer.Name = u"Jiří Novák"_s;
    QString error;
    ASSERT_TRUE(WriteSetup(&error)) << qPrintable(error);
    // Read through IniName because the file is not in the program folder. A file that cannot be
    // opened gives no bytes, and the next check then fails.
    const QByteArray written = [&] {
        QFile file(::Setup.IniName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    EXPECT_TRUE(written.startsWith("[FOLDERS]\r\nDataPath=")) << written.constData();
    EXPECT_TRUE(written.contains(ToAnsi(u"Name=Jiří Novák\r\n")));

    // A second start must look in the user's folder again and find what the first one saved there.
    InitSetup(folder.executablePath());
    ReadSetup();
    EXPECT_EQ(::Setup.WindowWidth, 1111);
    EXPECT_EQ(::Setup.Customer.Name, u"Jiří Novák"_s);
    EXPECT_EQ(Entries(folder.path()), before);
}

TEST_F(InstalledCopyTest, ADataFolderWithItsOwnPatternsUsesThem)
{
    InitSetup(folder.executablePath());
    // The name is appended directly because DataPath ends in a separator. The folder stays empty:
    // that it exists is enough. It is made after InitSetup, so PatternDataPath has to look at the
    // disk when it is called.
    ASSERT_TRUE(QDir().mkpath(::Setup.DataPath + u"vzory"_s));
    EXPECT_EQ(PatternDataPath(), ::Setup.DataPath);
}

TEST_F(InstalledCopyTest, WritableIsTriedNotGuessed)
{
    // A folder outside the mount, for the case that must succeed and for two that fail without any
    // read-only disk: a missing folder and a regular file.
    ProgramFolder other;
    other.writeFile(u"plain"_s, "x");
    const struct
    {
        QString folder;
        bool writable;
    } cases[] = {
        {other.path(), true},
        {folder.path(), false},
        {folder.patternFolder(), false},
        {other.filePath(u"missing"_s), false},
        {other.filePath(u"plain"_s), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FolderIsWritable(c.folder), c.writable) << qPrintable(c.folder);
    // The successful try leaves no file behind, and asking about the missing folder does not
    // create it.
    EXPECT_EQ(Entries(other.path()), QStringList({u"DATA"_s, u"plain"_s}));
}

} // namespace
