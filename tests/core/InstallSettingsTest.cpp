/*
 * Checks how the settings file in the program folder becomes a TInstallSettings. Each test writes
 * its own file into a ProgramFolder, passes that folder's path to ReadInstallSettings and compares
 * the returned fields. The file is read again at each call, so a test can rewrite it and see the
 * new values at once.
 */
#include "core/InstallSettings.h"
#include "support/ProgramFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The installer may spell the file's name in any case, and an editor may have put a UTF-8
// byte-order mark before its first section: it is read all the same.
TEST(InstallSettings, FoundWhateverTheCaseOfItsNameAndWithAByteOrderMark)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"install.ini",
         "[REPORT]\r\nMakerWebAddress=www.example.cz\r\n[INQUIRY]\r\nSmtpHost=mail.example.cz\r\n"},
        {"INSTALL.INI",
         "[REPORT]\r\nMakerWebAddress=www.example.cz\r\n[INQUIRY]\r\nSmtpHost=mail.example.cz\r\n"},
        {"Install.Ini", "\xEF\xBB\xBF[REPORT]\r\nMakerWebAddress=www.example.cz\r\n[INQUIRY]\r\nSmtpHost="
                        "mail.example.cz\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each spelling, so that only one candidate file is there to be found.
        ProgramFolder folder;
        folder.writeFile(QString::fromLatin1(c.name), c.bytes);
        const QString exePath = folder.path() + QDir::separator();
        // The name comes back as it is spelled on disk, so INSTALL.INI is not turned into
        // install.ini.
        EXPECT_EQ(InstallSettingsFileName(exePath), exePath + QString::fromLatin1(c.name));
        const TInstallSettings settings = ReadInstallSettings(exePath);
        EXPECT_TRUE(settings.FileFound);
        EXPECT_EQ(settings.MakerWebAddress, QStringLiteral("www.example.cz"));
        EXPECT_EQ(settings.SmtpHost, QStringLiteral("mail.example.cz"));
    }
    ProgramFolder empty;
    EXPECT_FALSE(ReadInstallSettings(empty.path() + QDir::separator()).FileFound);
}

// The settings functions put the file name straight after the path they are given, so the path
// must already end in a separator.
QString folderOf(const ProgramFolder &folder)
{
    return folder.path() + QDir::separator();
}

TEST(InstallSettingsTest, MissingFileGivesDefaults)
{
    ProgramFolder folder;
    const TInstallSettings s = ReadInstallSettings(folderOf(folder));
    // FileFound is what tells a missing file from one that merely leaves keys out: the other
    // fields hold defaults in both cases.
    EXPECT_FALSE(s.FileFound);
    EXPECT_TRUE(s.SmtpHost.isEmpty());
    EXPECT_EQ(s.SmtpPort, 25);
    EXPECT_EQ(s.SmtpSecurity, QStringLiteral("starttls"));
    EXPECT_EQ(s.SmtpTimeout, 60);
    EXPECT_TRUE(s.SmtpCaFile.isEmpty());
    EXPECT_TRUE(s.InquiryAddress.isEmpty());
    EXPECT_TRUE(s.SenderAddress.isEmpty());
}

TEST(InstallSettingsTest, ReadsEveryInquiryKeyAfreshEachTime)
{
    ProgramFolder folder;
    folder.writeFile(
        QStringLiteral("install.ini"),
        "[REPORT]\r\nMakerWebAddress=www.aldermont.test\r\n[INQUIRY]\r\nSmtpHost=mail.aldermont.test\r\n"
        "SmtpPort=587\r\nSmtpSecurity=TLS\r\nSmtpUser=inquiry@aldermont.test\r\nSmtpPassword=p=w;d\r\n"
        "InquiryAddress=poptavky@aldermont.test\r\nSmtpTimeout=15\r\nSmtpCaFile=certs/ca.pem\r\n"
        "SenderAddress=inquiry@aldermont.test\r\n");
    TInstallSettings s = ReadInstallSettings(folderOf(folder));
    EXPECT_TRUE(s.FileFound);
    EXPECT_EQ(s.SmtpHost, QStringLiteral("mail.aldermont.test"));
    EXPECT_EQ(s.SmtpPort, 587);
    // The value is folded to lower case, TLS to tls, so code that uses it can compare with one
    // spelling.
    EXPECT_EQ(s.SmtpSecurity, QStringLiteral("tls"));
    EXPECT_EQ(s.SmtpUser, QStringLiteral("inquiry@aldermont.test"));
    // Only the first equals sign divides key from value, and a semicolon inside a value starts no
    // comment; otherwise this password would be cut to "p" or "p=w".
    EXPECT_EQ(s.SmtpPassword, QStringLiteral("p=w;d"));
    EXPECT_EQ(s.InquiryAddress, QStringLiteral("poptavky@aldermont.test"));
    EXPECT_EQ(s.SmtpTimeout, 15);
    EXPECT_EQ(s.SenderAddress, QStringLiteral("inquiry@aldermont.test"));
    // A relative certificate path is taken from the program folder, not from the current directory
    // of the process.
    EXPECT_EQ(s.SmtpCaFile,
              QDir::toNativeSeparators(QDir::cleanPath(folder.path() + QStringLiteral("/certs/ca.pem"))));

    // A full name stands as it is, tidied and in the system's own form.
#ifdef Q_OS_WIN
    const QByteArray absolute = "D:/Kalvenor/../Certifikaty\\ca.pem";
    const QString expected = QStringLiteral("D:\\Certifikaty\\ca.pem");
#else
    const QByteArray absolute = "/etc/kalvenor/../kalvenor/ca.pem";
    const QString expected = QStringLiteral("/etc/kalvenor/ca.pem");
#endif
    folder.writeFile(QStringLiteral("install.ini"),
                     "[INQUIRY]\r\nSmtpHost=other.test\r\nSmtpCaFile=" + absolute + "\r\n");
    s = ReadInstallSettings(folderOf(folder));
    EXPECT_EQ(s.SmtpHost, QStringLiteral("other.test"));
    EXPECT_EQ(s.SmtpCaFile, expected);
    // The second file has no SmtpSecurity, so the default returns: the "tls" of the first reading
    // must not linger.
    EXPECT_EQ(s.SmtpSecurity, QStringLiteral("starttls"));
}

TEST(InstallSettingsTest, NumbersOutOfRangeKeepTheirDefaults)
{
    ProgramFolder folder;
    // The empty string gives a key that is present without a value. 100000 is above 65535, the
    // highest TCP port, and above what the timeout accepts too.
    for (const char *bad : {"0", "-5", "x", "", "100000"}) {
        folder.writeFile(QStringLiteral("install.ini"),
                         QByteArray("[INQUIRY]\r\nSmtpPort=") + bad + "\r\nSmtpTimeout=" + bad + "\r\n");
        const TInstallSettings s = ReadInstallSettings(folderOf(folder));
        EXPECT_EQ(s.SmtpPort, 25) << bad;
        EXPECT_EQ(s.SmtpTimeout, 60) << bad;
    }
}

} // namespace
