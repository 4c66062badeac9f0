#include "core/InstallSettings.h"

#include "core/IniFile.h"
#include "util/FileNames.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString ReportSection = QStringLiteral("REPORT");
const QString InquirySection = QStringLiteral("INQUIRY");

// A whole number in 1..maximum, or `fallback` for anything else.
int ReadNumber(const IniFile &ini, const QString &key, int fallback, int maximum)
{
    bool ok = false;
    const int value = ini.readString(InquirySection, key, QString()).toInt(&ok);
    return ok && value > 0 && value <= maximum ? value : fallback;
}

} // namespace

QString InstallSettingsFileName(const QString &exePath)
{
    // Found whatever the case of its name, as on the file system the installer knows.
    const QString name = exePath + QStringLiteral("install.ini");
    const QString found = FindPathCaseInsensitive(name);
    return found.isEmpty() ? name : found;
}

TInstallSettings ReadInstallSettings(const QString &exePath)
{
    TInstallSettings settings;
    IniFile ini;
    const QString fileName = InstallSettingsFileName(exePath);
    settings.FileFound = QFileInfo(fileName).isFile() && ini.load(fileName);

    settings.MakerWebAddress = ini.readString(ReportSection, QStringLiteral("MakerWebAddress"), QString());

    settings.SmtpHost = ini.readString(InquirySection, QStringLiteral("SmtpHost"), QString());
    settings.SmtpPort = ReadNumber(ini, QStringLiteral("SmtpPort"), 25, 65535);
    settings.SmtpSecurity =
        ini.readString(InquirySection, QStringLiteral("SmtpSecurity"), QStringLiteral("starttls")).toLower();
    if (settings.SmtpSecurity.isEmpty())
        settings.SmtpSecurity = QStringLiteral("starttls");
    settings.SmtpUser = ini.readString(InquirySection, QStringLiteral("SmtpUser"), QString());
    settings.SmtpPassword = ini.readString(InquirySection, QStringLiteral("SmtpPassword"), QString());
    settings.InquiryAddress = ini.readString(InquirySection, QStringLiteral("InquiryAddress"), QString());
    settings.SenderAddress =
        ini.readString(InquirySection, QStringLiteral("SenderAddress"), QString()).trimmed();
    settings.SmtpTimeout = ReadNumber(ini, QStringLiteral("SmtpTimeout"), 60, 24 * 3600);
    const QString caFile = ini.readString(InquirySection, QStringLiteral("SmtpCaFile"), QString());
    // A name relative to the program folder, like the other files the installer puts there;
    // in the system's own form, as a message that names the file shows it.
    if (!caFile.isEmpty())
        settings.SmtpCaFile =
            QDir::toNativeSeparators(QDir::cleanPath(QDir(exePath).absoluteFilePath(caFile)));
    return settings;
}
