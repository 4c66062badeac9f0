// The fill table picture: size, header band, rows, cut-off and the file ImageMagick reads.
#include "ReportFixture.h"

#include "core/Pantone.h"
#include "output/FillTablePicture.h"
#include "util/KalvenorError.h"

namespace {

const QRgb White = qRgb(255, 255, 255);
const QRgb HeaderGrey = qRgb(230, 230, 230);
const QRgb FrameGrey = qRgb(128, 128, 128);

QRgb At(const QImage &image, int x, int y)
{
    return image.pixel(x, y) | 0xFF000000u;
}

// Rows of the picture inside `area` that hold a dark (text) pixel.
QList<int> InkRows(const QImage &image, const QRect &area)
{
    QList<int> rows;
    for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                rows.append(y);
                break;
            }
    return rows;
}

QList<Fill> Rows(int count, int state = 1)
{
    Q_UNUSED(state);
    QList<Fill> rows;
    for (int i = 0; i < count; ++i)
        rows.append(
            {QStringLiteral("VYPLN %1").arg(i + 1),
             1,
             {QString::number(i % 20), QStringLiteral("10"), QStringLiteral("JEMNE"), QStringLiteral("0")}});
    return rows;
}

class FillTablePictureTest : public ReportFixture
{};

} // namespace

TEST(FillTableSize, ThreePointEightByFourPointThreeInchesRoundedHalfToEven)
{
    struct Case
    {
        int ppi;
        QSize size;
    };
    const Case cases[] = {
        {96, QSize(365, 413)},                          // 364.8 x 412.8
        {120, QSize(456, 516)}, {144, QSize(547, 619)}, // 547.2 x 619.2
        {15, QSize(57, 64)},                            // 64.5 goes down to the even 64
        {25, QSize(95, 108)},                           // 107.5 goes up to the even 108
        {5, QSize(19, 22)},                             // 21.5 goes up to 22
    };
    for (const Case &c : cases)
        EXPECT_EQ(FillTableSize(c.ppi), c.size) << c.ppi;
}

TEST_F(FillTablePictureTest, HeaderBandAndNoRowsWithoutFills)
{
    const QImage picture = DrawFillTable({}, 96);
    ASSERT_EQ(picture.size(), QSize(365, 413));
    EXPECT_EQ(picture.depth(), 24);
    // The band is 0, 3, width - 10, 23: grey inside, white around.
    EXPECT_EQ(At(picture, 0, 3), HeaderGrey);
    EXPECT_EQ(At(picture, 354, 22), HeaderGrey);
    EXPECT_EQ(At(picture, 355, 10), White);
    EXPECT_EQ(At(picture, 100, 2), White);
    EXPECT_EQ(At(picture, 100, 23), White);
    // Nothing below the band.
    for (int y = 23; y < picture.height(); y += 3)
        for (int x = 0; x < picture.width(); x += 3)
            ASSERT_EQ(At(picture, x, y), White) << x << "," << y;
    // "Description" is placed by the top of its text cell at y 6, not by its baseline.
    const QList<int> ink = InkRows(picture, QRect(5, 0, 60, 23));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.first(), 6);
    EXPECT_LE(ink.first(), 10);
    EXPECT_LE(ink.last(), 22);
    for (int x : {160, 210, 245})
        EXPECT_FALSE(InkRows(picture, QRect(x, 0, 25, 23)).isEmpty()) << x;
}

TEST_F(FillTablePictureTest, FirstAndSixteenthRowsFramedWithSwatchAndTexts)
{
    const QList<Fill> rows = Rows(16);
    const QImage picture = DrawFillTable(rows, 96);
    for (int k : {0, 15}) {
        const int t = 25 + 24 * k;
        const QRgb swatch = ToQRgb(GetPantoneColor(k % 20)) | 0xFF000000u;
        SCOPED_TRACE(k);
        // Frame 0, t, 355, t + 25 in grey, white inside.
        EXPECT_EQ(At(picture, 0, t), FrameGrey);
        EXPECT_EQ(At(picture, 354, t + 12), FrameGrey);
        EXPECT_EQ(At(picture, 100, t + 24), FrameGrey);
        EXPECT_EQ(At(picture, 355, t + 12), White);
        EXPECT_EQ(At(picture, 1, t + 1), White);
        // Swatch 3, t + 4, 20, t + 21: grey frame, the fill's colour inside.
        EXPECT_EQ(At(picture, 3, t + 4), FrameGrey);
        EXPECT_EQ(At(picture, 19, t + 20), FrameGrey);
        EXPECT_EQ(At(picture, 4, t + 5), swatch);
        EXPECT_EQ(At(picture, 18, t + 19), swatch);
        EXPECT_EQ(At(picture, 2, t + 12), White);
        EXPECT_EQ(At(picture, 20, t + 12), White);
        // Name, PANTONE name, percent and grain start at their columns, below t + 6.
        for (int x : {25, 160, 215, 245}) {
            const QList<int> ink = InkRows(picture, QRect(x, t + 1, 12, 23));
            ASSERT_FALSE(ink.isEmpty()) << x;
            EXPECT_GE(ink.first(), t + 6) << x;
        }
    }
    // Sixteen rows end at 409, inside the 413 pixels: nothing below.
    EXPECT_EQ(At(picture, 0, 411), White);
}

TEST_F(FillTablePictureTest, SeventeenthRowShowsItsTopPartOnly)
{
    const QImage picture = DrawFillTable(Rows(40), 96);
    ASSERT_EQ(picture.height(), 413);
    const int t = 25 + 24 * 16; // 409
    EXPECT_EQ(At(picture, 100, t), FrameGrey);
    EXPECT_EQ(At(picture, 0, 411), FrameGrey);
    EXPECT_EQ(At(picture, 0, 412), FrameGrey);
    EXPECT_EQ(At(picture, 1, 412), White); // the swatch would start at t + 4 = 413
}

// The rows list.bmp cannot show whole continue in pictures of the same size and layout: header
// band, then the rows from the seventeenth on, sixteen a picture; the first picture stays as it was.
TEST_F(FillTablePictureTest, RowsPastTheSixteenthContinueInPicturesOfTheSameLayout)
{
    EXPECT_EQ(FillTableWholeRows(96), 16);
    const struct
    {
        int rows;
        int pictures;
    } cases[] = {{0, 0}, {16, 0}, {17, 1}, {20, 1}, {32, 1}, {33, 2}, {300, 18}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rows);
        const QList<QImage> pictures = DrawFillTableContinuation(Rows(c.rows), 96);
        ASSERT_EQ(pictures.size(), c.pictures);
        for (const QImage &picture : pictures) {
            EXPECT_EQ(picture.size(), QSize(365, 413));
            EXPECT_EQ(At(picture, 350, 4), HeaderGrey);
        }
    }
    const QList<Fill> rows = Rows(20);
    EXPECT_EQ(DrawFillTable(rows, 96), DrawFillTable(rows.mid(0, 17), 96));
    const QList<QImage> next = DrawFillTableContinuation(rows, 96);
    ASSERT_EQ(next.size(), 1);
    // Rows 17 to 20 (colours 16 to 19), framed from the top; nothing below the fourth.
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const int t = 25 + 24 * k;
        EXPECT_EQ(At(next.at(0), 0, t), FrameGrey);
        EXPECT_EQ(At(next.at(0), 4, t + 5), ToQRgb(GetPantoneColor(16 + k)) | 0xFF000000u);
    }
    EXPECT_EQ(At(next.at(0), 0, 25 + 24 * 4 + 3), White);
}

// A hidden fill keeps its row, its texts in grey and its name marked; a shown one is black.
TEST_F(FillTablePictureTest, HiddenFillsAreMarked)
{
    QList<Fill> rows = Rows(2);
    rows[1].StateIndex = 0;
    const QImage picture = DrawFillTable(rows, 96);
    auto darkest = [&](const QRect &area) {
        int gray = 255;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                gray = qMin(gray, qGray(picture.pixel(x, y)));
        return gray;
    };
    EXPECT_LT(darkest(QRect(25, 26, 130, 22)), 60);     // shown: black text
    const int hidden = darkest(QRect(25, 50, 130, 22)); // hidden: grey text, but text
    EXPECT_GT(hidden, 90);
    EXPECT_LT(hidden, 200);
    // The mark follows the name: the hidden row's text reaches much further right.
    auto rightmostInk = [&](int top) {
        int right = 0;
        for (int y = top; y < top + 22; ++y)
            for (int x = 25; x < 160; ++x)
                if (qGray(picture.pixel(x, y)) < 230)
                    right = qMax(right, x);
        return right;
    };
    EXPECT_GT(rightmostInk(50), rightmostInk(26) + 20);
    // Same swatch as when shown: the row is the fill's.
    EXPECT_EQ(At(picture, 10, 25 + 24 + 12), ToQRgb(GetPantoneColor(1)) | 0xFF000000u);
}

TEST_F(FillTablePictureTest, BadRowsFailWithTheirName)
{
    EXPECT_THROW(
        DrawFillTable(
            {{QStringLiteral("A"), 1, {QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("G")}}}, 96),
        KalvenorError);
    EXPECT_THROW(DrawFillTable({{QStringLiteral("B"), 1, {QStringLiteral("1"), QStringLiteral("1")}}}, 96),
                 KalvenorError);
    try {
        DrawFillTable(
            {{QStringLiteral("ŠPATNÁ"), 1, {QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("G")}}},
            96);
    } catch (const KalvenorError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("ŠPATNÁ")));
    }
}

// Through MakeReport: hidden fills are listed like shown ones, and both bitmaps read back
// with ImageMagick as 24-bit BMP files of the right size and colour.
TEST_F(FillTablePictureTest, MakeReportWritesBothBitmapsHiddenFillsIncluded)
{
    window->SetBaseColor(5);
    addRow(QStringLiteral("VIDĚT"),
           {QStringLiteral("7"), QStringLiteral("10"), QStringLiteral("JEMNE"), QStringLiteral("0")}, 1);
    addRow(QStringLiteral("SKRYTÁ"),
           {QStringLiteral("9"), QStringLiteral("20"), QStringLiteral("JEMNE"), QStringLiteral("0")}, 0);
    saveDesign();
    ASSERT_TRUE(runReportQuietly(1));

    const QString swatch = programFile(QStringLiteral("temp.bmp"));
    const QString list = programFile(QStringLiteral("list.bmp"));
    const ToolResult swatchInfo =
        RunTool(QStringLiteral("identify"),
                {QStringLiteral("-format"), QStringLiteral("%m %w %h %[bit-depth] %[channels]"), swatch});
    EXPECT_EQ(swatchInfo.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(swatchInfo.output).trimmed(), QStringLiteral("BMP3 100 100 8 srgb"));
    EXPECT_EQ(IdentifyPixel(swatch, 0, 0), QStringLiteral("185,199,9"));
    EXPECT_EQ(IdentifyPixel(swatch, 99, 99), QStringLiteral("185,199,9"));
    QFile header(swatch);
    ASSERT_TRUE(header.open(QIODevice::ReadOnly));
    const QByteArray bytes = header.read(30);
    EXPECT_EQ(quint8(bytes.at(28)), 24); // bits per pixel in the bitmap header

    const ToolResult listInfo =
        RunTool(QStringLiteral("identify"),
                {QStringLiteral("-format"), QStringLiteral("%m %w %h %[bit-depth]"), list});
    EXPECT_EQ(QString::fromUtf8(listInfo.output).trimmed(), QStringLiteral("BMP3 365 413 8"));
    EXPECT_EQ(IdentifyPixel(list, 350, 4), QStringLiteral("230,230,230"));
    EXPECT_EQ(IdentifyPixel(list, 10, 25 + 12), QStringLiteral("3,125,115"));      // entry 7, shown
    EXPECT_EQ(IdentifyPixel(list, 10, 25 + 24 + 12), QStringLiteral("77,51,221")); // entry 9, hidden
    EXPECT_EQ(IdentifyPixel(list, 10, 25 + 48 + 12), QStringLiteral("255,255,255"));
}

TEST_F(FillTablePictureTest, BadFillRowEndsTheReportBeforeItRuns)
{
    addRow(QStringLiteral("RUČNĚ"),
           {QStringLiteral("sedm"), QStringLiteral("10"), QStringLiteral("JEMNE"), QStringLiteral("0")});
    saveDesign();
    const QString text = runReportError(1);
    EXPECT_TRUE(text.contains(QStringLiteral("RUČNĚ"))) << text.toStdString();
    EXPECT_FALSE(QFile::exists(pdfPath()));
}
