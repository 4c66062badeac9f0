// The report as it comes out: the PDF read by poppler, and the preview mode driven through the
// real output setup dialog, the preview and the printer dialog.
#include "ReportFixture.h"
#include "support/DesignInWindow.h"

#include "output/TOutputSetupDlg.h"
#include "output/ReportPage.h"
#include "output/TRvProject.h"
#include "output/TRvRenderPDF.h"
#include "output/TRvSystem.h"

#include <QComboBox>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// At 72 dots per inch one pixel is one PDF point, so an A4 page becomes 595 by 842 pixels.
constexpr int RenderDpi = 72;

// Where a point of the page (in millimetres) lands in a picture of the page at `dpi`.
QPoint PagePoint(qreal xMm, qreal yMm, int dpi)
{
    // An inch has 25.4 mm. At 72 dpi the point (40, 112) gives 113.4 and 317.5 before rounding,
    // and so pixel (113, 317).
    return QPoint(qRound(xMm / 25.4 * dpi), qRound(yMm / 25.4 * dpi));
}

// Each channel is compared on its own and alpha is left out. With the default tolerance a grey of
// 230 matches values from 227 to 233.
bool Near(QRgb a, QRgb b, int tolerance = 3)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
           && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The first page of `pdf` rendered by poppler at `dpi`.
QImage PopplerPage(const QString &pdf, int dpi)
{
    // The folder is deleted on return. That does no harm, because the picture is read into memory
    // before then.
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    const ToolResult result =
        RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"),
                                             QString::number(dpi), QStringLiteral("-singlefile"), pdf, base});
    // A failed run gives a null image, which the caller has to check before reading pixels.
    if (result.exitCode != 0)
        return {};
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// Takes the first line that begins with the key and a colon, and trims the padding after it. The
// colon keeps one key from matching a longer one that starts alike. A missing key gives an empty
// string.
QString PdfInfoValue(const QByteArray &info, const char *key)
{
    for (const QByteArray &line : info.split('\n'))
        if (line.startsWith(QByteArray(key) + ':'))
            return QString::fromUtf8(line.mid(qsizetype(qstrlen(key)) + 1)).trimmed();
    return {};
}

// Records the status window's title and text whenever it is shown.
class StatusWatcher : public QObject
{
public:
    // A filter on the application object sees the events of every widget, so the status window
    // need not exist yet. The destructor takes the filter off again, so the watcher may live on
    // the stack of a test.
    StatusWatcher() { qApp->installEventFilter(this); }
    ~StatusWatcher() override { qApp->removeEventFilter(this); }
    QString title;
    QString text;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Each further showing overwrites the title and text, so a test reads the last one. Both
        // stay empty if the window never appears, and some tests rely on that.
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("StatusWindow")) {
            auto *widget = static_cast<QWidget *>(watched);
            title = widget->windowTitle();
            if (auto *label = widget->findChild<QLabel *>(QStringLiteral("StatusText")))
                text = label->text();
        }
        // The event is only observed: returning false lets it go on to the widget.
        return false;
    }
};

class ReportPdfTest : public ReportFixture
{
protected:
    // Sets a base colour and two fills, the second with state 0, which makes it the hidden one.
    // Saving comes last because it writes the design as it stands at that moment, and the report
    // then works from a saved, unchanged file.
    void prepareDesign()
    {
        window->SetBaseColor(5);
        addRow(QStringLiteral("ČERVENÁ ZRNA"),
               {QStringLiteral("6"), QStringLiteral("15"), QStringLiteral("JEMNE"), QStringLiteral("0")});
        addRow(QStringLiteral("MODRÁ"),
               {QStringLiteral("9"), QStringLiteral("5"), QStringLiteral("JEMNE"), QStringLiteral("0")}, 0);
        saveDesign();
    }
};

} // namespace

TEST_F(ReportPdfTest, PdfHasTheDocumentInformationOneA4PageAndEmbeddedFonts)
{
    prepareDesign();
    // The address written here comes back in brackets in the Creator entry below. The file has to
    // be in place before the report runs.
    folder.writeFile(QStringLiteral("install.ini"), "[REPORT]\r\nMakerWebAddress=www.aldermont.example\r\n");
    // Mode 1 writes the PDF to its fixed path without showing a window, while mode 0 opens the
    // output setup dialog first.
    ASSERT_TRUE(runReportQuietly(1));
    ASSERT_TRUE(QFile::exists(pdfPath()));

    const ToolResult info = RunTool(QStringLiteral("pdfinfo"), {pdfPath()});
    ASSERT_EQ(info.exitCode, 0);
    EXPECT_EQ(PdfInfoValue(info.output, "Title"), QStringLiteral("Kalvenor pre-order"));
    EXPECT_EQ(PdfInfoValue(info.output, "Author"), QStringLiteral("Orvik"));
    EXPECT_EQ(PdfInfoValue(info.output, "Creator"), QStringLiteral("Aldermont (www.aldermont.example)"));
    EXPECT_EQ(PdfInfoValue(info.output, "Producer"), QStringLiteral("ALDERMONT"));
    EXPECT_EQ(PdfInfoValue(info.output, "Pages"), QStringLiteral("1"));
    EXPECT_TRUE(PdfInfoValue(info.output, "Page size").contains(QStringLiteral("(A4)")))
        << PdfInfoValue(info.output, "Page size").toStdString();

    const ToolResult fonts = RunTool(QStringLiteral("pdffonts"), {pdfPath()});
    // The first two lines are the column headings and the rule under them.
    const QList<QByteArray> fontLines = fonts.output.split('\n').mid(2);
    int fontCount = 0;
    for (const QByteArray &line : fontLines) {
        if (line.trimmed().isEmpty())
            continue;
        ++fontCount;
        // The columns are counted from the end because a font type such as "CID TrueType" takes
        // two of them. A row ending in "yes yes yes 12 0" has its "emb" value five from the end.
        const QList<QByteArray> columns = line.simplified().split(' ');
        // name type [encoding...] emb sub uni object ID: "emb" is the fifth column from the end.
        ASSERT_GE(columns.size(), 6);
        EXPECT_EQ(columns.at(columns.size() - 5), "yes") << line.toStdString();
    }
    // Without this an empty font list would pass, since the loop would have checked nothing.
    EXPECT_GT(fontCount, 0);

    // Every picture is stored losslessly, none as JPEG.
    const ToolResult images = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdfPath()});
    // The list of pictures also starts with two heading lines, which are dropped.
    const QList<QByteArray> imageLines = images.output.split('\n').mid(2);
    int imageCount = 0;
    for (const QByteArray &line : imageLines) {
        if (line.trimmed().isEmpty())
            continue;
        ++imageCount;
        EXPECT_FALSE(line.contains("jpeg") || line.contains("jpx")) << line.toStdString();
    }
    // The report has three picture parameters: the design picture, the base colour and the fill
    // list.
    EXPECT_GE(imageCount, 3);
}

// The text layer gives back what was set: no ligature stands for fi, fl, ff, ffi or fb.
TEST_F(ReportPdfTest, PdfTextHasNoLigatures)
{
    // The customer is changed after the design is ready and before the report runs. The new values
    // bring ff, fi, fl, ffi and fb into the printed text, each within an ordinary word.
    prepareDesign();
    ::Setup.Customer.Name = QStringLiteral("Raffaela Fischerova");
    ::Setup.Customer.Street = QStringLiteral("Offiziersgasse 7, Golfbahn");
    ::Setup.Customer.City = QStringLiteral("Waffelfluss");
    ::Setup.Customer.Email = QStringLiteral("info@firma.test");
    ASSERT_TRUE(runReportQuietly(1));
    const ToolResult text =
        RunTool(QStringLiteral("pdftotext"),
                {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfPath(), QStringLiteral("-")});
    ASSERT_EQ(text.exitCode, 0);
    const QString page = QString::fromUtf8(text.output);
    for (const QString &value : {::Setup.Customer.Name, ::Setup.Customer.Street, ::Setup.Customer.City,
                                 QStringLiteral("E-mail: info@firma.test")})
        EXPECT_TRUE(page.contains(value)) << value.toStdString() << " in\n" << page.toStdString();
    // These seven code points are the Latin ligatures of Unicode, from ff to st. The pair fb has
    // none, so a ligature there shows up only through the search for "Golfbahn" above.
    for (char16_t ligature = 0xfb00; ligature <= 0xfb06; ++ligature)
        EXPECT_FALSE(page.contains(QChar(ligature))) << int(ligature);
}

// Every fill reaches the maker: rows past the sixteenth continue in the same table on following
// pages, each numbered; list.bmp keeps its size.
TEST_F(ReportPdfTest, EveryFillReachesThePage)
{
    saveDesign();
    // A page holds sixteen rows, so the cases sit on both sides of the limits: 16 fills fit on one
    // page, 17 need a second, and 33 need a third because two pages hold 32.
    const struct
    {
        int fills;
        int pages;
    } cases[] = {{16, 1}, {17, 2}, {20, 2}, {33, 3}};
    // The count is kept from case to case, so the rows build up in one design: 16 are added first,
    // then 1, 3 and 13 more. The cases must therefore stay in rising order.
    int added = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fills);
        // The colour number wraps at 20 because the colour list in the program folder has 20
        // entries, so fill 21 uses colour 0 again.
        for (; added < c.fills; ++added)
            addRow(QStringLiteral("VÝPLŇ %1").arg(added + 1),
                   {QString::number(added % 20), QStringLiteral("5"), QStringLiteral("JEMNE"),
                    QStringLiteral("0")});
        ASSERT_TRUE(runReportQuietly(1));
        const ToolResult info = RunTool(QStringLiteral("pdfinfo"), {pdfPath()});
        EXPECT_EQ(PdfInfoValue(info.output, "Pages"), QString::number(c.pages));
        // The list picture must have the same size in every case, however many rows the design
        // has.
        const ToolResult list =
            RunTool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h"),
                                                 programFile(QStringLiteral("list.bmp"))});
        EXPECT_EQ(QString::fromUtf8(list.output).trimmed(), QStringLiteral("365 413"));
        const QString last = QString::number(c.pages);
        // Both page limits are set to the last page, so text from earlier pages cannot satisfy the
        // checks that follow.
        const ToolResult text =
            RunTool(QStringLiteral("pdftotext"),
                    {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"), last,
                     QStringLiteral("-l"), last, pdfPath(), QStringLiteral("-")});
        // Line breaks and repeated spaces become single spaces, so a phrase is found even where
        // the extracted text is broken. The one argument fills both markers: for three pages the
        // text sought is "Strana 3 z 3".
        const QString lastPage = QString::fromUtf8(text.output).simplified();
        EXPECT_TRUE(lastPage.contains(QStringLiteral("Strana %1 z %1").arg(last))) << lastPage.toStdString();
        if (c.pages > 1) {
            EXPECT_TRUE(lastPage.contains(QStringLiteral("Drcené výplně (pokračování)")));
            // The continued table: its header band where the page places the picture.
            QTemporaryDir dir;
            const QString base = dir.filePath(QStringLiteral("last"));
            RunTool(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"),
                     last, QStringLiteral("-l"), last, QStringLiteral("-singlefile"), pdfPath(), base});
            const QImage page(base + QStringLiteral(".png"));
            ASSERT_FALSE(page.isNull());
            // The point at 60 mm and 45.5 mm falls on pixel (170, 129) at 72 dpi, inside the grey
            // header band.
            EXPECT_TRUE(Near(page.pixel(PagePoint(60, 45.5, 72)), qRgb(230, 230, 230)));
        }
    }
}

// The heading names the design once, under its own label: a file named "návrh ..." does not
// read "Návrh NÁVRH ...".
TEST_F(ReportPdfTest, HeadingNamesTheDesignOnce)
{
    // The file name itself starts with the word that could also serve as its label, which is the
    // case where a doubled word would appear.
    saveDesign(QStringLiteral("návrh vzorek.KVA"));
    ASSERT_TRUE(runReportQuietly(1));
    const ToolResult text =
        RunTool(QStringLiteral("pdftotext"),
                {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfPath(), QStringLiteral("-")});
    const QString page = QString::fromUtf8(text.output).simplified();
    EXPECT_TRUE(page.contains(QStringLiteral("Soubor návrhu"))) << page.toStdString();
    // The name is printed in capitals, and a count of exactly one rules out both a missing and a
    // repeated heading.
    EXPECT_EQ(page.count(QStringLiteral("NÁVRH VZOREK")), 1) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("Návrh NÁVRH"), Qt::CaseInsensitive)) << page.toStdString();
}

// The document information reaches poppler exactly as given, in the information dictionary and
// in the XMP packet alike, whatever characters it holds; poppler reads the file without a fault.
TEST(ReportPdfInfo, DocumentInformationIsExactForAnyText)
{
    // The first row is ordinary text. The second holds parentheses and a backslash, which delimit
    // and escape PDF strings, and an end-of-file mark. The third has accented letters and
    // characters special to XML, and its last value starts with U+1D11E, which takes two UTF-16
    // units.
    const struct
    {
        const char *title, *author, *creator, *producer;
    } cases[] = {
        {"Kalvenor pre-order", "Orvik", "Aldermont ()", "ALDERMONT"},
        {"(unbalanced \\ parenthesis", "a)b(c", "Aldermont (www.aldermont.example)", "%%EOF trailer"},
        {"Žluťoučký kůň úpěl ďábelské ódy", "Šárka Ďurišová", "<b>&amp;\"'</b>", "\xf0\x9d\x84\x9e clef"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Only the page layout is set, so the page has no content of its own and the test is about the
    // document information alone.
    PreparedReport report;
    report.pageLayout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        // Each case gets a new renderer but writes to the same path, so the file read is the one
        // from this round.
        TRvRenderPDF renderer;
        renderer.DocInfo = {QString::fromUtf8(c.title), QString::fromUtf8(c.author),
                            QString::fromUtf8(c.creator), QString::fromUtf8(c.producer)};
        const QString path = dir.filePath(QStringLiteral("info.pdf"));
        renderer.Render(report, path);
        const ToolResult info = RunTool(QStringLiteral("pdfinfo"), {path});
        ASSERT_EQ(info.exitCode, 0);
        // Poppler reports damage it can work around on its error output while still ending with
        // code 0, so the exit code alone is not enough.
        EXPECT_EQ(info.errors, QByteArray());
        EXPECT_EQ(PdfInfoValue(info.output, "Title"), renderer.DocInfo.Title);
        EXPECT_EQ(PdfInfoValue(info.output, "Author"), renderer.DocInfo.Author);
        EXPECT_EQ(PdfInfoValue(info.output, "Creator"), renderer.DocInfo.Creator);
        EXPECT_EQ(PdfInfoValue(info.output, "Producer"), renderer.DocInfo.Producer);
        EXPECT_EQ(PdfInfoValue(info.output, "Pages"), QStringLiteral("1"));
        // The date is not among the values given to the renderer, yet the finished file must still
        // carry one.
        EXPECT_FALSE(PdfInfoValue(info.output, "CreationDate").isEmpty());
        // With this option the tool prints the XMP packet in place of the information dictionary.
        const ToolResult meta = RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), path});
        EXPECT_EQ(meta.errors, QByteArray());
        const QString xmp = QString::fromUtf8(meta.output);
        // The brackets on both sides make the match cover a whole element, not part of a longer
        // value. Escaping matters for the third case: <b> must appear as &lt;b&gt;, and an &amp;
        // already in the text as &amp;amp;.
        for (const QString &text : {renderer.DocInfo.Title, renderer.DocInfo.Author, renderer.DocInfo.Creator,
                                    renderer.DocInfo.Producer})
            EXPECT_TRUE(xmp.contains(QLatin1Char('>') + text.toHtmlEscaped() + QLatin1Char('<')))
                << text.toStdString();
        EXPECT_FALSE(xmp.contains(QStringLiteral("Qt 6"))) << "Qt's own producer is still shown";
        // Drawing the page makes poppler read the page content too, beyond the document
        // information. A resolution of 10 dpi keeps the picture small, and as no output name is
        // given it goes to standard output.
        const ToolResult page =
            RunTool(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-r"), QStringLiteral("10"), QStringLiteral("-png"), path});
        EXPECT_EQ(page.exitCode, 0);
        EXPECT_EQ(page.errors, QByteArray());
    }
}

// No install.ini is written here, so the address is empty and the brackets around it remain.
TEST_F(ReportPdfTest, CreatorWithoutInstallationSettings)
{
    prepareDesign();
    ASSERT_TRUE(runReportQuietly(1));
    const ToolResult info = RunTool(QStringLiteral("pdfinfo"), {pdfPath()});
    EXPECT_EQ(PdfInfoValue(info.output, "Creator"), QStringLiteral("Aldermont ()"));
}

TEST_F(ReportPdfTest, PdfTextHoldsEveryParameterAndTheLayoutsCzechTexts)
{
    prepareDesign();
    ASSERT_TRUE(runReportQuietly(1));
    const ToolResult text =
        RunTool(QStringLiteral("pdftotext"),
                {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfPath(), QStringLiteral("-")});
    ASSERT_EQ(text.exitCode, 0);
    const QString page = QString::fromUtf8(text.output).simplified();
    // These three parameters stand for pictures, so their values cannot be looked for in the text
    // layer.
    const QStringList imageParameters{QStringLiteral("VyplnImage"), QStringLiteral("GetBColor"),
                                      QStringLiteral("GetList")};
    int checked = 0;
    // The values are read from the project after the report has run, so they are the ones it was
    // given. An empty value would be found in any text, so for such a parameter only the count
    // below tells anything.
    for (const auto &[name, value] : DesignInWindow::Control<TRvProject>(*window, "RvProject")->Params()) {
        if (imageParameters.contains(name))
            continue;
        ++checked;
        EXPECT_TRUE(page.contains(value.simplified())) << name.toStdString() << " = " << value.toStdString();
    }
    // The number keeps the loop from passing on an empty or shortened set. It has to change
    // whenever the report gains or loses a text parameter.
    EXPECT_EQ(checked, 15);
    EXPECT_TRUE(page.contains(QStringLiteral("Zlutoucky kun")));
    // In mode 1 the customer's name is printed without its accents, while the layout's own texts
    // checked below keep theirs.
    EXPECT_FALSE(page.contains(QStringLiteral("Žluťoučký")));
    for (const QString &czech : {QStringLiteral("Poptávka vzorku materiálu"), QStringLiteral("Zákazník"),
                                 QStringLiteral("Základní barva"), QStringLiteral("Drcené výplně")})
        EXPECT_TRUE(page.contains(czech)) << czech.toStdString();
}

// The design picture, the swatch and the fill table show their colours on the page, where the
// layout puts them, in the PDF as poppler draws it and on the page the preview paints.
TEST_F(ReportPdfTest, PicturesShowTheirColoursOnThePageAsInThePreview)
{
    prepareDesign();
    ASSERT_TRUE(runReportQuietly(1));
    const QImage pdfPage = PopplerPage(pdfPath(), RenderDpi);
    ASSERT_FALSE(pdfPage.isNull());
    // 210 mm by 297 mm at 72 dpi is 595.3 by 841.9, which rounds to this size.
    EXPECT_EQ(pdfPage.size(), QSize(595, 842));

    // What the preview paints, taken from the preview window itself at its 100 % zoom.
    QImage previewGrab;
    qreal zoom = 0;
    QString previewTitle;
    // The flag starts as true and the zoom as 0, both wrong on purpose: if the action or the view
    // is not found, the checks below fail.
    bool fitShownChosen = true;
    // The handlers are nested as the dialogs are. The one for the preview has to be registered
    // before OK is clicked, because the preview opens and closes inside that click.
    ModalAnswer::WithNext<TOutputSetupDlg>([&](TOutputSetupDlg *dialog) {
        ModalAnswer::WithNext<QPrintPreviewDialog>([&](QPrintPreviewDialog *preview) {
            previewTitle = preview->windowTitle();
            if (auto *fit = preview->findChild<QAction *>(QStringLiteral("fitPageAction")))
                fitShownChosen = fit->isChecked();
            auto *view = preview->findChild<QPrintPreviewWidget *>();
            if (view) {
                zoom = view->zoomFactor();
                // Pending paint events are handled first, so that the grab shows the drawn page.
                QApplication::processEvents();
                previewGrab = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
            }
            preview->reject();
        });
        // The preview is the destination chosen when the dialog opens, so OK alone leads to it.
        dialog->BtOk->click();
    });
    Messages::RunCommand([&] { window->MakeReport(0); });
    ModalAnswer::ExpectAllAnswered();
    EXPECT_EQ(previewTitle, QStringLiteral("Náhled tisku"));
    EXPECT_DOUBLE_EQ(zoom, 1.0);
    EXPECT_FALSE(fitShownChosen);
    ASSERT_FALSE(previewGrab.isNull());

    // The page's top left corner in the grab: the first white pixel on the grey background.
    QPoint origin(-1, -1);
    // The search goes row by row from the top and takes the leftmost white pixel of the first row
    // that has one. The break leaves only the inner loop; the outer one ends because origin.x() is
    // then no longer negative.
    for (int y = 0; y < previewGrab.height() && origin.x() < 0; ++y)
        for (int x = 0; x < previewGrab.width(); ++x)
            if (previewGrab.pixel(x, y) == qRgb(255, 255, 255)) {
                origin = QPoint(x, y);
                break;
            }
    ASSERT_GE(origin.x(), 0);
    // At 100 % an inch of paper takes as many pixels as the screen's logical resolution says, so
    // the millimetre positions convert with this value.
    const int screenDpi = previewGrab.devicePixelRatio() > 0 ? window->logicalDpiX() : 96;

    struct Spot
    {
        const char *what;
        qreal x, y;
        QRgb colour;
    };
    // Places are in millimetres on the page. The fill table's picture starts at (20, 164) and its
    // offsets are pixels at 96 per inch: the first swatch lies 11.5 pixels right and 37 down, at
    // about (23.0, 173.8). The second is 24 pixels lower, one row further.
    const Spot spots[] = {
        {"design picture, left half", 40, 112, qRgb(200, 30, 40)},
        {"design picture, right half", 80, 112, qRgb(20, 60, 210)},
        {"base colour swatch", 122.5, 84.5, qRgb(185, 199, 9)},
        {"first fill's swatch", 20 + 11.5 / 96 * 25.4, 164 + 37.0 / 96 * 25.4, qRgb(222, 34, 62)},
        {"hidden fill's swatch", 20 + 11.5 / 96 * 25.4, 164 + 61.0 / 96 * 25.4, qRgb(77, 51, 221)},
        {"header band", 60, 164 + 12.0 / 96 * 25.4, qRgb(230, 230, 230)},
    };
    int seenInPreview = 0;
    for (const Spot &spot : spots) {
        SCOPED_TRACE(spot.what);
        const QPoint inPdf = PagePoint(spot.x, spot.y, RenderDpi);
        EXPECT_TRUE(Near(pdfPage.pixel(inPdf), spot.colour)) << std::hex << pdfPage.pixel(inPdf);
        const QPoint inPreview = origin + PagePoint(spot.x, spot.y, screenDpi);
        // A spot below the visible part of the preview is left out there, but it has already been
        // checked in the PDF.
        if (previewGrab.rect().contains(inPreview)) {
            ++seenInPreview;
            EXPECT_TRUE(Near(previewGrab.pixel(inPreview), spot.colour))
                << std::hex << previewGrab.pixel(inPreview);
        }
    }
    // At 100 % the top of the page is in view: the design picture and the swatch at least.
    EXPECT_GE(seenInPreview, 3);
}

TEST_F(ReportPdfTest, SetupDialogOffersTheThreeDestinationsWithThePreviewChosen)
{
    prepareDesign();
    QString title;
    QStringList choices;
    bool previewChosen = false;
    QStringList formats;
    // It turns true only if neither button would react to Enter by default.
    bool enterIgnored = false;
    ModalAnswer::WithNext<TOutputSetupDlg>([&](TOutputSetupDlg *dialog) {
        title = dialog->windowTitle();
        choices << dialog->RbPrinter->text() << dialog->RbPreview->text() << dialog->RbFile->text();
        previewChosen = dialog->RbPreview->isChecked();
        for (int i = 0; i < dialog->CbFormat->count(); ++i)
            formats << dialog->CbFormat->itemText(i);
        enterIgnored =
            !dialog->BtOk->autoDefault() && !dialog->BtOk->isDefault() && !dialog->BtCancel->autoDefault();
        // Escape must close the dialog without any output; the checks at the end confirm that no
        // PDF was written and the design still counts as saved.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    Messages::RunCommand([&] { window->MakeReport(0); });
    ModalAnswer::ExpectAllAnswered();
    EXPECT_EQ(title, QStringLiteral("Nastavení výstupu"));
    EXPECT_EQ(choices,
              (QStringList{QStringLiteral("Tiskárna"), QStringLiteral("Náhled"), QStringLiteral("Soubor")}));
    EXPECT_TRUE(previewChosen);
    EXPECT_TRUE(formats.contains(QStringLiteral("Adobe Acrobat (PDF)")));
    EXPECT_TRUE(enterIgnored);
    EXPECT_FALSE(window->NeedToSave());
    EXPECT_FALSE(QFile::exists(pdfPath()));
}

TEST_F(ReportPdfTest, FileChosenInTheSetupDialogWritesThePdfWithStatus)
{
    prepareDesign();
    QTemporaryDir out;
    // The name has a space, accents and no extension, so it also shows that ".pdf" is added to
    // what the user typed.
    const QString chosen = out.filePath(QStringLiteral("můj návrh"));
    // The watcher has to exist before the command runs, or it would miss the showing of the status
    // window.
    StatusWatcher status;
    bool emptyNameRefused = false;
    ModalAnswer::WithNext<TOutputSetupDlg>([&](TOutputSetupDlg *dialog) {
        dialog->RbFile->setChecked(true);
        // Without a name the dialog stays open and says so.
        ModalAnswer::AnswerNextBox(QMessageBox::Ok, nullptr);
        // The message box opens inside this click, so its answer is registered just before. When
        // click returns the box is gone, and the dialog must still be visible for a second try.
        dialog->BtOk->click();
        emptyNameRefused = dialog->isVisible();
        dialog->EdFileName->setText(chosen);
        dialog->BtOk->click();
    });
    Messages::RunCommand([&] { window->MakeReport(0); });
    ModalAnswer::ExpectAllAnswered();
    EXPECT_TRUE(emptyNameRefused);
    const QString written = chosen + QStringLiteral(".pdf");
    ASSERT_TRUE(QFile::exists(written));
    // A file chosen in the dialog takes the place of the fixed path; nothing is written there as
    // well.
    EXPECT_FALSE(QFile::exists(pdfPath()));
    const ToolResult info = RunTool(QStringLiteral("pdfinfo"), {written});
    EXPECT_EQ(PdfInfoValue(info.output, "Producer"), QStringLiteral("ALDERMONT"));
    EXPECT_EQ(status.title, QStringLiteral("Stav tisku"));
    EXPECT_EQ(status.text, QStringLiteral("Tisk strany 1"));
    // The preview mode keeps the accents.
    const ToolResult text =
        RunTool(QStringLiteral("pdftotext"),
                {QStringLiteral("-enc"), QStringLiteral("UTF-8"), written, QStringLiteral("-")});
    EXPECT_TRUE(QString::fromUtf8(text.output).contains(QStringLiteral("Žluťoučký kůň")));
}

// Qt on Windows shows the system's own printer dialog, no Qt window that a test can find and
// answer.
#ifdef Q_OS_WIN
#define SkipWhereThePrinterDialogIsTheSystems() \
    GTEST_SKIP() << "the printer dialog of Windows is the system's own, not a Qt window a test can answer"
#else
// Elsewhere the macro does nothing, but it still forms a statement that takes the semicolon. On
// Windows GTEST_SKIP returns from the function it stands in, so the macro belongs in the test body
// itself, not in a handler.
#define SkipWhereThePrinterDialogIsTheSystems() (void)0
#endif

TEST_F(ReportPdfTest, PrinterChosenAsksForThePrinterAndCancelPrintsNothing)
{
    SkipWhereThePrinterDialogIsTheSystems();
    prepareDesign();
    bool printDialogShown = false;
    StatusWatcher status;
    ModalAnswer::WithNext<TOutputSetupDlg>([&](TOutputSetupDlg *dialog) {
        dialog->RbPrinter->setChecked(true);
        // The printer dialog opens within the click on OK, so its handler must be waiting before
        // that click.
        ModalAnswer::WithNext<QPrintDialog>([&](QPrintDialog *print) {
            printDialogShown = true;
            print->reject();
        });
        dialog->BtOk->click();
    });
    Messages::RunCommand([&] { window->MakeReport(0); });
    ModalAnswer::ExpectAllAnswered();
    EXPECT_TRUE(printDialogShown);
    // An empty title shows that the status window never came up, so the cancelled job did not get
    // as far as its first page.
    EXPECT_TRUE(status.title.isEmpty());
}

// Printing from the preview: the status window names the page, the print job is
// "Kalvenor Writer", and the preview itself shows no status window.
TEST_F(ReportPdfTest, PrintFromThePreviewShowsTheStatusAndNamesTheJob)
{
    prepareDesign();
    QTemporaryDir out;
    const QString printed = out.filePath(QStringLiteral("printed.pdf"));
    StatusWatcher status;
    // The question mark shows whether the preview handler ran at all. With an empty start value
    // the check for no status window would pass even without a preview.
    QString statusDuringPreview = QStringLiteral("?");
    ModalAnswer::WithNext<TOutputSetupDlg>([&](TOutputSetupDlg *dialog) {
        ModalAnswer::WithNext<QPrintPreviewDialog>([&](QPrintPreviewDialog *preview) {
            // The title is taken before printing starts, because printing brings up the status
            // window.
            statusDuringPreview = status.title;
            // The printer the preview prints on, sent to a file as a print queue would take it.
            preview->printer()->setOutputFormat(QPrinter::PdfFormat);
            preview->printer()->setOutputFileName(printed);
            // The view prints straight to the preview's printer, which now writes to the file, so
            // no printer dialog has to be answered here.
            if (auto *view = preview->findChild<QPrintPreviewWidget *>())
                view->print();
            preview->reject();
        });
        dialog->BtOk->click();
    });
    Messages::RunCommand([&] { window->MakeReport(0); });
    ModalAnswer::ExpectAllAnswered();
    EXPECT_TRUE(statusDuringPreview.isEmpty());
    EXPECT_EQ(status.title, QStringLiteral("Stav tisku"));
    EXPECT_EQ(status.text, QStringLiteral("Tisk strany 1"));
    ASSERT_TRUE(QFile::exists(printed));
    const ToolResult info = RunTool(QStringLiteral("pdfinfo"), {printed});
    // Qt puts the name of the print job into the title of a PDF it prints. The job name can
    // therefore be read from the file, where the report's own PDF has "Kalvenor pre-order".
    EXPECT_EQ(PdfInfoValue(info.output, "Title"), QStringLiteral("Kalvenor Writer"));
    EXPECT_EQ(PdfInfoValue(info.output, "Pages"), QStringLiteral("1"));
    const ToolResult text =
        RunTool(QStringLiteral("pdftotext"),
                {QStringLiteral("-enc"), QStringLiteral("UTF-8"), printed, QStringLiteral("-")});
    EXPECT_TRUE(QString::fromUtf8(text.output).contains(QStringLiteral("Žluťoučký kůň")));
}

// "Tiskárna": Qt's printer dialog chooses the printer (here its print-to-file queue) and the
// copies; the page goes out with the status window and the job name "Kalvenor Writer".
TEST_F(ReportPdfTest, PrinterChosenPrintsThroughThePrinterDialog)
{
    SkipWhereThePrinterDialogIsTheSystems();
    prepareDesign();
    QTemporaryDir out;
    const QString printed = out.filePath(QStringLiteral("tiskárna.pdf"));
    StatusWatcher status;
    // The handler only notes whether the field was there. A skip inside it would leave just the
    // handler, so the decision is made in the test body once the command has finished.
    bool fileFieldFound = false;
    ModalAnswer::WithNext<TOutputSetupDlg>([&](TOutputSetupDlg *dialog) {
        dialog->RbPrinter->setChecked(true);
        ModalAnswer::WithNext<QPrintDialog>([&](QPrintDialog *print) {
            // The field is found by its object name inside Qt's own dialog, since the dialog
            // offers no direct access to it.
            for (QLineEdit *edit : print->findChildren<QLineEdit *>()) {
                if (edit->objectName() == QLatin1String("filename")) {
                    fileFieldFound = true;
                    edit->setText(printed);
                }
            }
            // Accepting starts the printing, so the file name has to be set by now.
            print->accept();
        });
        dialog->BtOk->click();
    });
    Messages::RunCommand([&] { window->MakeReport(0); });
    ModalAnswer::ExpectAllAnswered();
    if (!fileFieldFound)
        GTEST_SKIP() << "this Qt's printer dialog has no print-to-file field";
    ASSERT_TRUE(QFile::exists(printed));
    EXPECT_EQ(status.title, QStringLiteral("Stav tisku"));
    EXPECT_EQ(status.text, QStringLiteral("Tisk strany 1"));
    const ToolResult info = RunTool(QStringLiteral("pdfinfo"), {printed});
    EXPECT_EQ(PdfInfoValue(info.output, "Title"), QStringLiteral("Kalvenor Writer"));
    // The layout of the report must reach the printer chosen in the dialog, so that the page comes
    // out as A4.
    EXPECT_TRUE(PdfInfoValue(info.output, "Page size").contains(QStringLiteral("(A4)")));
}
