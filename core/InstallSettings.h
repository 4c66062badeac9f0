#pragma once

#include <QString>

// The installation's own settings, apart from the user's settings file: "install.ini" in the
// program folder (Windows-1250, CR LF, read as the settings file is). The installer writes it;
// the program only reads it, afresh for every report and inquiry.
struct TInstallSettings
{
    bool FileFound = false; // the file exists and could be read

    // [REPORT]
    QString MakerWebAddress; // in the PDF's creator text; empty when missing

    // [INQUIRY]
    QString SmtpHost;
    int SmtpPort = 25;
    QString SmtpSecurity; // "starttls" (the default), "tls" or "none", lower case
    QString SmtpUser;
    QString SmtpPassword;
    QString InquiryAddress;
    QString SenderAddress; // envelope sender and From when set; empty: the customer's address
    int SmtpTimeout = 60;  // seconds
    QString SmtpCaFile;    // full path, or empty; relative names are in the program folder
};

// The name of the installation settings file in the program folder `exePath`.
QString InstallSettingsFileName(const QString &exePath);

// Reads the installation settings of the program folder `exePath` (ending in a separator).
// A missing file or key gives the defaults above.
TInstallSettings ReadInstallSettings(const QString &exePath);
