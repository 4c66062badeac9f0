// Output: the report for preview, print and PDF, and the inquiry sent by e-mail.
#include "app/TMain.h"

#include "core/Config.h"
#include "app/FillListView.h"
#include "core/InstallSettings.h"
#include "core/Pantone.h"
#include "output/FillTablePicture.h"
#include "output/OutputFiles.h"
#include "output/TRvProject.h"
#include "output/TRvRenderPDF.h"
#include "output/TRvSystem.h"
#include "render/Grafikon.h"
#include "util/FileNames.h"
#include "util/KalvenorError.h"
#include "util/Orvik.h"
#include "util/SafeWrite.h"
#include "widgets/FillRow.h"
#include "widgets/Messages.h"

#include <QFileInfo>
#include <QTreeWidgetItem>

// ---------------------------------------------------------------------------------------------
// The report

namespace {

QString PdfCreator(const QString &makerWebAddress)
{
    return QStringLiteral("Aldermont (") + makerWebAddress + QLatin1Char(')');
}

void WriteBitmapOrFail(const QString &fileName, const QImage &image)
{
    QString reason;
    if (!SafeWrite::WriteBitmap(fileName, image, &reason))
        throw KalvenorError(reason);
}

} // namespace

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

void TMain::MakeReport(int Mode)
{
    const bool toPdf = Mode == 1;

    // Only a design saved together with its picture can be shown.
    const QString designFile = Setup.LastFile;
    const QString picture =
        designFile.isEmpty() ? QString() : FindPathCaseInsensitive(ChangeFileExt(designFile, QStringLiteral(".BMP")));
    if (NeedToSave || designFile.isEmpty() || !QFileInfo(designFile).isFile() || picture.isEmpty()
        || !QFileInfo(picture).isFile()) {
        NeedToSave = true;
        Messages::Show(this, QStringLiteral("Kontrola před výstupem"),
                       QStringLiteral("Nejdříve uložte Váš návrh do souboru!"), QMessageBox::Critical);
        return;
    }

    CheckUser(false);

    const ColorValue baseColor = GetPantoneColor(Setup.ColorInfo.PantoneIndex);
    QImage swatch(100, 100, QImage::Format_RGB888);
    swatch.fill(QColor(ToQRgb(baseColor)));
    WriteBitmapOrFail(OutputFiles::BaseColorSwatch(Setup.ExePath), swatch);

    // A PDF chosen in the setup dialog carries the same creator as the inquiry's.
    RvRenderPDF1->DocInfo.Creator = PdfCreator(ReadInstallSettings(Setup.ExePath).MakerWebAddress);

    RvProject->ProjectFile = OutputFiles::ReportFile(Setup.ExePath);
    RvProject->Open();

    if (toPdf) {
        RvSystem->DefaultDest = rdFile;
        RvSystem->DoNativeOutput = false;
        RvSystem->RenderObject = RvRenderPDF1;
        RvSystem->OutputFileName = OutputFiles::InquiryPdf(Setup.ExePath);
        RvSystem->SystemSetups &= ~TSystemSetups(ssAllowSetup);
    } else {
        RvSystem->DefaultDest = rdPreview;
        RvSystem->DoNativeOutput = true;
        RvSystem->OutputFileName.clear();
        RvSystem->SystemSetups |= ssAllowSetup;
    }

    RvProject->SelectReport(QStringLiteral("Poptavka"), false);

    const TCustomer &customer = Setup.Customer;
    // The PDF goes out by e-mail: its customer texts are kept to plain letters.
    auto plain = [toPdf](const QString &text) { return toPdf ? ConvertCzechText(text, 4, 0) : text; };
    int hue = 0, luminance = 0, saturation = 0;
    ColorRGBToHLS(baseColor, hue, luminance, saturation);
    RvProject->SetParam(QStringLiteral("CustomerName"), plain(customer.Name));
    RvProject->SetParam(QStringLiteral("CustomerAddressStreet"), plain(customer.Street));
    RvProject->SetParam(QStringLiteral("CustomerAddressCity"), plain(customer.City));
    RvProject->SetParam(QStringLiteral("CustomerAddressZip"), customer.Zip);
    RvProject->SetParam(QStringLiteral("CustomerPhone"), customer.Phone);
    RvProject->SetParam(QStringLiteral("CustomerEmail"), customer.Email);
    RvProject->SetParam(QStringLiteral("VyplnImage"), picture);
    RvProject->SetParam(QStringLiteral("FileName"), QFileInfo(designFile).completeBaseName().toUpper());
    RvProject->SetParam(QStringLiteral("GetRValue"), QString::number(Setup.ColorInfo.Red));
    RvProject->SetParam(QStringLiteral("GetGValue"), QString::number(Setup.ColorInfo.Green));
    RvProject->SetParam(QStringLiteral("GetBValue"), QString::number(Setup.ColorInfo.Blue));
    RvProject->SetParam(QStringLiteral("GetHValue"), QString::number(hue));
    RvProject->SetParam(QStringLiteral("GetSValue"), QString::number(saturation));
    RvProject->SetParam(QStringLiteral("GetLValue"), QString::number(luminance));
    RvProject->SetParam(QStringLiteral("GetHexValue"), ColorToHex(baseColor));
    RvProject->SetParam(QStringLiteral("GetPantone"), GetPantoneText(Setup.ColorInfo.PantoneIndex));
    RvProject->SetParam(QStringLiteral("GetBColor"), OutputFiles::BaseColorSwatch(Setup.ExePath));
    RvProject->SetParam(QStringLiteral("GetList"), OutputFiles::FillTablePicture(Setup.ExePath));

    QList<FillTableRow> rows;
    for (int i = 0; i < SeznamVyplni->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = SeznamVyplni->topLevelItem(i);
        rows.append(FillTableRow{FillRow::Caption(row), FillRow::SubItems(row)});
    }
    WriteBitmapOrFail(OutputFiles::FillTablePicture(Setup.ExePath), DrawFillTable(rows, ScreenPixelsPerInch()));

    RvProject->Execute();
}

void TMain::isk1Click()
{
    MakeReport(0);
}

// ---------------------------------------------------------------------------------------------
// The inquiry

void TMain::Odeslatpoptvku1Click()
{
}
