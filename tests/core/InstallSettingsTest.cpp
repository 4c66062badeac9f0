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
        {"install.ini", "[REPORT]\r\nMakerWebAddress=www.example.cz\r\n[INQUIRY]\r\nSmtpHost=mail.example.cz\r\n"},
        {"INSTALL.INI", "[REPORT]\r\nMakerWebAddress=www.example.cz\r\n[INQUIRY]\r\nSmtpHost=mail.example.cz\r\n"},
        {"Install.Ini", "\xEF\xBB\xBF[REPORT]\r\nMakerWebAddress=www.example.cz\r\n[INQUIRY]\r\nSmtpHost=mail.example.cz\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder folder;
        folder.writeFile(QString::fromLatin1(c.name), c.bytes);
        const QString exePath = folder.path() + QDir::separator();
        EXPECT_EQ(InstallSettingsFileName(exePath), exePath + QString::fromLatin1(c.name));
        const TInstallSettings settings = ReadInstallSettings(exePath);
        EXPECT_TRUE(settings.FileFound);
        EXPECT_EQ(settings.MakerWebAddress, QStringLiteral("www.example.cz"));
        EXPECT_EQ(settings.SmtpHost, QStringLiteral("mail.example.cz"));
    }
    ProgramFolder empty;
    EXPECT_FALSE(ReadInstallSettings(empty.path() + QDir::separator()).FileFound);
}

} // namespace
