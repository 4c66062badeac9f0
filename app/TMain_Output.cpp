// Output: the report for preview, print and PDF, and the inquiry sent by e-mail.
#include "app/TMain.h"

#include "app/FillListView.h"
#include "core/Config.h"
#include "core/DesignDocument.h"
#include "core/InstallSettings.h"
#include "core/Pantone.h"
#include "output/OutputFiles.h"
#include "output/ReportOutput.h"
#include "output/SendMail.h"
#include "output/TRvProject.h"
#include "output/TRvRenderPDF.h"
#include "output/TRvSystem.h"
#include "render/Grafikon.h"
#include "util/FileNames.h"
#include "util/KalvenorError.h"
#include "util/Orvik.h"
#include "util/SafeWrite.h"
#include "widgets/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

// ---------------------------------------------------------------------------------------------
// The report

namespace {

// With an empty address the brackets stay empty; createReportComponents starts with that form and
// MakeReport replaces it once it has read the install settings.
QString PdfCreator(const QString &makerWebAddress)
{
    return QStringLiteral("Aldermont (") + makerWebAddress + QLatin1Char(')');
}

// The report's own pictures are made afresh for every print and read back at once: checked
// and put in place whole, but not synced to the disk, which would only make the user wait.
void WriteBitmapOrFail(const QString &fileName, const QImage &image)
{
    // A failed write becomes an exception carrying the writer's own reason, so MakeReport ends
    // before Execute instead of printing with a missing or outdated picture.
    QString reason;
    if (!SafeWrite::WriteBitmap(fileName, image, &reason, SafeWrite::Durability::Unsynced))
        throw KalvenorError(reason);
}

} // namespace

// Must run before the first MakeReport, which uses the three objects made here without testing
// them. What is set here holds for every run, except that MakeReport sets the PDF's Creator anew.
void TMain::createReportComponents()
{
    RvSystem = new TRvSystem(this);
    RvSystem->setObjectName(QStringLiteral("RvSystem"));
    RvSystem->TitleSetup = QStringLiteral("Nastavení výstupu");
    RvSystem->TitleStatus = QStringLiteral("Stav tisku");
    RvSystem->TitlePreview = QStringLiteral("Náhled tisku");
    RvSystem->SystemFiler.StatusFormat = QStringLiteral("Tisk strany %p");
    RvSystem->SystemPrinter.StatusFormat = QStringLiteral("Tisk strany %p");
    RvSystem->SystemPrinter.Title = QStringLiteral("Kalvenor Writer");
    RvSystem->SystemPreview.ZoomFactor = 100;

    RvProject = new TRvProject(this);
    RvProject->setObjectName(QStringLiteral("RvProject"));
    // The project puts its report out through RvSystem, so the destination and flags that
    // MakeReport sets there decide where Execute sends it.
    RvProject->Engine = RvSystem;

    RvRenderPDF1 = new TRvRenderPDF(this);
    RvRenderPDF1->setObjectName(QStringLiteral("RvRenderPDF1"));
    RvRenderPDF1->DisplayName = QStringLiteral("Adobe Acrobat (PDF)");
    RvRenderPDF1->FileExtension = QStringLiteral("*.pdf");
    RvRenderPDF1->ImageQuality = 100;
    RvRenderPDF1->DocInfo.Title = QStringLiteral("Kalvenor pre-order");
    RvRenderPDF1->DocInfo.Author = QStringLiteral("Orvik");
    RvRenderPDF1->DocInfo.Creator = PdfCreator(QString());
    RvRenderPDF1->DocInfo.Producer = QStringLiteral("ALDERMONT");
}

// Builds the one report for both uses: Mode 1 writes the inquiry's PDF without a setup dialog, any
// other value takes the print path. It returns no result: an unsaved design ends it early after a
// message, and failed picture writes leave it as exceptions.
void TMain::MakeReport(int Mode)
{
    const bool toPdf = Mode == 1;

    // Only a design saved together with its picture can be shown.
    const QString designFile = Setup.LastFile;
    // The picture is looked up beside the design under the same name, so a design "a.x" needs
    // "a.BMP", in whatever case the extension was written. Without a design name there is nothing
    // to look up and the path stays empty.
    const QString picture = designFile.isEmpty()
                                ? QString()
                                : FindPathCaseInsensitive(ChangeFileExt(designFile, QStringLiteral(".BMP")));
    if (NeedToSave() || designFile.isEmpty() || !QFileInfo(designFile).isFile() || picture.isEmpty()
        || !QFileInfo(picture).isFile()) {
        // The design is marked as changed even when only one of its files is missing on the disk,
        // so it then counts as unsaved.
        m_document->setModified();
        Messages::Show(this, QStringLiteral("Kontrola před výstupem"),
                       QStringLiteral("Nejdříve uložte Váš návrh do souboru!"), QMessageBox::Critical);
        return;
    }

    // Returns at once when the customer's name is filled in, otherwise shows a message and opens
    // the customer dialog. It has to come before the customer's data is read below, so that what
    // was just entered reaches the report. Cancelling the dialog does not stop the report.
    CheckUser(false);

    // The swatch, the hex text and the hue values come from this colour, the red, green and blue
    // parameters from Setup.ColorInfo. They belong together because applyBaseColor fills
    // Setup.ColorInfo from the same Pantone index.
    const ColorValue baseColor = GetPantoneColor(Setup.ColorInfo.PantoneIndex);
    QImage swatch(100, 100, QImage::Format_RGB888);
    swatch.fill(QColor(ToQRgb(baseColor)));
    WriteBitmapOrFail(OutputFiles::BaseColorSwatch(OutputFolder()), swatch);

    // A PDF chosen in the setup dialog carries the same creator as the inquiry's.
    RvRenderPDF1->DocInfo.Creator = PdfCreator(ReadInstallSettings(Setup.ExePath).MakerWebAddress);

    RvProject->ProjectFile = OutputFiles::ReportFile(Setup.ExePath);
    RvProject->Open();

    // RvSystem keeps its settings from one run to the next, so each branch sets the destination,
    // the file name and the setup flag itself. The PDF branch clears only ssAllowSetup and leaves
    // the other setup flags alone; the print branch puts it back.
    if (toPdf) {
        RvSystem->DefaultDest = rdFile;
        RvSystem->DoNativeOutput = false;
        RvSystem->RenderObject = RvRenderPDF1;
        RvSystem->OutputFileName = OutputFiles::InquiryPdf(OutputFolder());
        RvSystem->SystemSetups &= ~TSystemSetups(ssAllowSetup);
    } else {
        // The setup dialog offers the print's last choice of this run; the inquiry's PDF is not
        // one of them.
        RvSystem->DefaultDest = m_printDestination;
        RvSystem->DoNativeOutput = true;
        RvSystem->OutputFileName = m_printFileName;
        RvSystem->SystemSetups |= ssAllowSetup;
    }
    // Runs on every way out from here, also when a picture cannot be written, and stores what
    // RvSystem holds by then, including a choice made in the setup dialog. The next print starts
    // from these values.
    const auto keepPrintChoice = qScopeGuard([this, toPdf] {
        if (toPdf)
            return;
        m_printDestination = RvSystem->DefaultDest;
        m_printFileName = RvSystem->OutputFileName;
    });

    RvProject->SelectReport(QStringLiteral("Poptavka"), false);

    const TCustomer &customer = Setup.Customer;
    // The PDF goes out by e-mail: its customer texts are kept to plain letters.
    auto plain = [toPdf](const QString &text) { return toPdf ? ConvertCzechText(text, 4, 0) : text; };
    // The results come back in the order hue, luminance, saturation, while the report's parameters
    // are set as H, S, L. Swapping the last two would still compile and print wrong numbers.
    int hue = 0, luminance = 0, saturation = 0;
    ColorRGBToHLS(baseColor, hue, luminance, saturation);
    // Only name, street and city go through the conversion for the PDF; postcode, phone and e-mail
    // address are passed unchanged in both modes.
    RvProject->SetParam(QStringLiteral("CustomerName"), plain(customer.Name));
    RvProject->SetParam(QStringLiteral("CustomerAddressStreet"), plain(customer.Street));
    RvProject->SetParam(QStringLiteral("CustomerAddressCity"), plain(customer.City));
    RvProject->SetParam(QStringLiteral("CustomerAddressZip"), customer.Zip);
    RvProject->SetParam(QStringLiteral("CustomerPhone"), customer.Phone);
    RvProject->SetParam(QStringLiteral("CustomerEmail"), customer.Email);
    RvProject->SetParam(QStringLiteral("VyplnImage"), picture);
    // Only the last extension is dropped: "navrh.v2.x" appears in the report as "NAVRH.V2".
    RvProject->SetParam(QStringLiteral("FileName"), QFileInfo(designFile).completeBaseName().toUpper());
    RvProject->SetParam(QStringLiteral("GetRValue"), QString::number(Setup.ColorInfo.Red));
    RvProject->SetParam(QStringLiteral("GetGValue"), QString::number(Setup.ColorInfo.Green));
    RvProject->SetParam(QStringLiteral("GetBValue"), QString::number(Setup.ColorInfo.Blue));
    RvProject->SetParam(QStringLiteral("GetHValue"), QString::number(hue));
    RvProject->SetParam(QStringLiteral("GetSValue"), QString::number(saturation));
    RvProject->SetParam(QStringLiteral("GetLValue"), QString::number(luminance));
    RvProject->SetParam(QStringLiteral("GetHexValue"), ColorToHex(baseColor));
    RvProject->SetParam(QStringLiteral("GetPantone"), GetPantoneText(Setup.ColorInfo.PantoneIndex));
    // These two parameters carry file paths, not image data. The swatch is already written; the
    // fill table's picture follows below and must be in place before Execute.
    RvProject->SetParam(QStringLiteral("GetBColor"), OutputFiles::BaseColorSwatch(OutputFolder()));
    RvProject->SetParam(QStringLiteral("GetList"), OutputFiles::FillTablePicture(OutputFolder()));

    // The table comes back in two parts: the first picture goes to the file named above, the
    // remaining rows are handed to the project directly.
    const ReportOutput::FillTablePictures fillTable = ReportOutput::DrawFillTables(m_document->fills());
    WriteBitmapOrFail(OutputFiles::FillTablePicture(OutputFolder()), fillTable.first);
    // The rows that list.bmp cannot show whole go on following pages, in the same table.
    RvProject->SetContinuation(QStringLiteral("GetList"), fillTable.continuation);

    RvProject->Execute();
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
    // The settings as read from the installation; the options beside them hold the values checked
    // and converted for the mail connection.
    TInstallSettings install;
    SmtpOptions options;
};

// The checks run in a fixed order and the first that fails throws, so the user sees one message at
// a time. Nothing is changed on the disk here.
InquirySetup ReadInquirySetup()
{
    InquirySetup setup;
    setup.install = ReadInstallSettings(Setup.ExePath);
    const TInstallSettings &install = setup.install;
    const QString file = QDir::toNativeSeparators(InstallSettingsFileName(Setup.ExePath));
    // Tested first, because without the file the empty fields would be reported as single missing
    // entries.
    if (!install.FileFound)
        throw KalvenorError(
            QStringLiteral("Poptávku nelze odeslat: chybí soubor s nastavením odesílání %1.").arg(file));
    if (install.SmtpHost.trimmed().isEmpty())
        throw KalvenorError(
            QStringLiteral("Poptávku nelze odeslat: v souboru %1 není zadán server (SmtpHost).").arg(file));
    if (install.InquiryAddress.trimmed().isEmpty())
        throw KalvenorError(
            QStringLiteral(
                "Poptávku nelze odeslat: v souboru %1 není zadána adresa pro poptávky (InquiryAddress).")
                .arg(file));
    if (!IsMailAddress(install.InquiryAddress))
        throw KalvenorError(
            QStringLiteral("Poptávku nelze odeslat: adresa pro poptávky „%1“ v souboru %2 není "
                           "platná e-mailová adresa.")
                .arg(install.InquiryAddress, file));
    // Besides checking the text, this stores the parsed value in the options, which the login
    // check below reads; the two must stay in this order.
    if (!ParseSmtpSecurity(install.SmtpSecurity, &setup.options.TransportSecurity))
        throw KalvenorError(
            QStringLiteral("Poptávku nelze odeslat: SmtpSecurity v souboru %1 musí být starttls, "
                           "tls nebo none.")
                .arg(file));
    // A login over an unencrypted connection would send the password in the open. Without a user
    // name, an unencrypted connection is accepted.
    if (setup.options.TransportSecurity == SmtpOptions::Security::None && !install.SmtpUser.isEmpty())
        throw KalvenorError(
            QStringLiteral("Poptávku nelze odeslat: přihlášení (SmtpUser) bez šifrovaného spojení "
                           "není dovoleno; v souboru %1 nastavte SmtpSecurity na starttls nebo tls.")
                .arg(file));
    setup.options.Port = install.SmtpPort;
    setup.options.TimeoutSeconds = install.SmtpTimeout;
    setup.options.CaFile = install.SmtpCaFile;
    // The sender address is optional: an empty one passes and is stored as it is, any other must
    // be a valid address.
    if (!install.SenderAddress.isEmpty() && !IsMailAddress(install.SenderAddress))
        throw KalvenorError(
            QStringLiteral("Poptávku nelze odeslat: adresa odesílatele „%1“ (SenderAddress) v souboru %2 "
                           "není platná e-mailová adresa.")
                .arg(install.SenderAddress, file));
    setup.options.SenderAddress = install.SenderAddress;
    return setup;
}

} // namespace

void TMain::Odeslatpoptvku1Click()
{
    // Comes first, so that a faulty installation ends the command while the PDF of an earlier
    // inquiry is still there.
    const InquirySetup inquiry = ReadInquirySetup();

    // An old PDF must never pass for a new one.
    const QString pdf = OutputFiles::InquiryPdf(OutputFolder());
    QFile::remove(pdf);
    MakeReport(1);
    // MakeReport returns no result, so the file itself tells whether a report was made. This works
    // only because the old one was removed above. If it is missing, for example because the design
    // was not saved, the command ends without a further message.
    if (!QFile::exists(pdf))
        return;

    const TCustomer &customer = Setup.Customer;
    const QString crlf = QStringLiteral("\r\n");
    // Built only after MakeReport, whose customer check may have changed these data. The text
    // copies them with their accents, unlike the PDF, and ends every line with CR LF.
    const QString body = QString() + crlf + QStringLiteral("[ From ]") + crlf + QStringLiteral("  ")
                         + customer.Name + crlf + QStringLiteral("  ") + customer.Street + crlf
                         + QStringLiteral("  ") + customer.Zip + QLatin1Char(' ') + customer.City + crlf
                         + QStringLiteral("  ") + customer.Phone + crlf + QLatin1Char(' ') + crlf
                         + QStringLiteral("[ Files ]") + crlf;

    const TInstallSettings &install = inquiry.install;
    ReportOutput::Inquiry mail;
    mail.window = this;
    mail.sender = {customer.Name, customer.Email};
    mail.recipient = {QStringLiteral("ALDERMONT Kalvenor Designer"), install.InquiryAddress};
    mail.subject = QStringLiteral("Kalvenor Pre-order");
    mail.body = body;
    // The design travels with its report. MakeReport got past its own check, so Setup.LastFile
    // named an existing file when the PDF was made.
    mail.attachments = {pdf, Setup.LastFile};
    mail.host = install.SmtpHost;
    mail.userName = install.SmtpUser;
    mail.password = install.SmtpPassword;
    mail.options = inquiry.options;
    // The customer sees where it goes and what it carries before anything leaves.
    const bool sent = ReportOutput::SendInquiry(mail);
    // An inquiry that was not sent ends here without the success message.
    if (!sent)
        return;
    Messages::Show(this, QStringLiteral("Odeslání poptávky"),
                   QStringLiteral("Úspěšně odesláno na adresu ") + install.InquiryAddress + QLatin1Char('.'),
                   QMessageBox::Information);
}
