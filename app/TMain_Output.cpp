// Output: the report for preview, print and PDF, and the inquiry sent by e-mail.
#include "app/TMain.h"

#include "core/Config.h"
#include "core/InstallSettings.h"
#include "output/InquiryProgress.h"
#include "output/OutputFiles.h"
#include "output/SendMail.h"
#include "util/KalvenorError.h"
#include "widgets/Messages.h"

#include <QDir>
#include <QFile>

// ---------------------------------------------------------------------------------------------
// The report

void TMain::MakeReport(int)
{
}

void TMain::isk1Click()
{
    MakeReport(0);
}

// ---------------------------------------------------------------------------------------------
// The inquiry

namespace {

// The installation's mail settings, checked before anything is written: a missing piece
// ends the command with a message that says what the installation lacks.
struct InquirySetup
{
    TInstallSettings install;
    SmtpOptions options;
};

InquirySetup ReadInquirySetup()
{
    InquirySetup setup;
    setup.install = ReadInstallSettings(Setup.ExePath);
    const TInstallSettings &install = setup.install;
    const QString file = QDir::toNativeSeparators(InstallSettingsFileName(Setup.ExePath));
    if (!install.FileFound)
        throw KalvenorError(QStringLiteral("Poptávku nelze odeslat: chybí soubor s nastavením odesílání %1.")
                                .arg(file));
    if (install.SmtpHost.trimmed().isEmpty())
        throw KalvenorError(QStringLiteral("Poptávku nelze odeslat: v souboru %1 není zadán server (SmtpHost).")
                                .arg(file));
    if (install.InquiryAddress.trimmed().isEmpty())
        throw KalvenorError(
            QStringLiteral("Poptávku nelze odeslat: v souboru %1 není zadána adresa pro poptávky (InquiryAddress).")
                .arg(file));
    if (!IsMailAddress(install.InquiryAddress))
        throw KalvenorError(QStringLiteral("Poptávku nelze odeslat: adresa pro poptávky „%1“ v souboru %2 není "
                                           "platná e-mailová adresa.")
                                .arg(install.InquiryAddress, file));
    if (!ParseSmtpSecurity(install.SmtpSecurity, &setup.options.TransportSecurity))
        throw KalvenorError(QStringLiteral("Poptávku nelze odeslat: SmtpSecurity v souboru %1 musí být starttls, "
                                           "tls nebo none.")
                                .arg(file));
    if (setup.options.TransportSecurity == SmtpOptions::Security::None && !install.SmtpUser.isEmpty())
        throw KalvenorError(QStringLiteral("Poptávku nelze odeslat: přihlášení (SmtpUser) bez šifrovaného spojení "
                                           "není dovoleno; v souboru %1 nastavte SmtpSecurity na starttls nebo tls.")
                                .arg(file));
    setup.options.Port = install.SmtpPort;
    setup.options.TimeoutSeconds = install.SmtpTimeout;
    setup.options.CaFile = install.SmtpCaFile;
    return setup;
}

} // namespace

void TMain::Odeslatpoptvku1Click()
{
    const InquirySetup inquiry = ReadInquirySetup();

    // An old PDF must never pass for a new one.
    const QString pdf = OutputFiles::InquiryPdf(Setup.ExePath);
    QFile::remove(pdf);
    MakeReport(1);
    if (!QFile::exists(pdf))
        return;

    const TCustomer &customer = Setup.Customer;
    const QString crlf = QStringLiteral("\r\n");
    const QString body = QString() + crlf + QStringLiteral("[ From ]") + crlf + QStringLiteral("  ") + customer.Name
                         + crlf + QStringLiteral("  ") + customer.Street + crlf + QStringLiteral("  ") + customer.Zip
                         + QLatin1Char(' ') + customer.City + crlf + QStringLiteral("  ") + customer.Phone + crlf
                         + QLatin1Char(' ') + crlf + QStringLiteral("[ Files ]") + crlf;

    const TInstallSettings &install = inquiry.install;
    const bool sent = SendMailWithProgress(
        this, { customer.Name, customer.Email },
        { QStringLiteral("ALDERMONT Kalvenor Designer"), install.InquiryAddress }, QStringLiteral("Kalvenor Pre-order"),
        body, { pdf, Setup.LastFile }, install.SmtpHost, install.SmtpUser, install.SmtpPassword, inquiry.options);
    if (!sent)
        return;
    Messages::Show(this, QStringLiteral("Odeslání poptávky"),
                   QStringLiteral("Úspěšně odesláno na adresu ") + install.InquiryAddress + QLatin1Char('.'),
                   QMessageBox::Information);
}
