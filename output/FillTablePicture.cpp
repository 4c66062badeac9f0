#include "output/FillTablePicture.h"

#include "core/Pantone.h"
#include "util/KalvenorError.h"
#include "widgets/Fonts.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace {

const QColor HeaderGrey(230, 230, 230);
const QColor FrameGrey(128, 128, 128);
const QColor HiddenGrey(128, 128, 128);
constexpr int FirstRowTop = 25;
constexpr int RowHeight = 25;
constexpr int RowPitch = 24;

// Rectangles as left, top, right, bottom with the right and bottom edge outside.
QRect span(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

// A one-pixel outline on the inside edge of the rectangle.
void frame(QPainter &painter, const QRect &r, const QColor &color)
{
    if (r.isEmpty())
        return;
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), color);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), color);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), color);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), color);
}

// Text whose cell's top left corner is (x, y), on an opaque cell of `background`.
void textAt(QPainter &painter, int x, int y, const QString &text, const QColor &background)
{
    const QFontMetrics metrics = painter.fontMetrics();
    painter.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), background);
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
}

int roundHalfEven(double value)
{
    return int(std::nearbyint(value));
}

// tenths / 10 rounded to the nearest whole number, a half to the even neighbour; exact where
// 4.3 * ppi in floating point would miss the half.
int tenthsRoundedHalfEven(int tenths)
{
    int whole = tenths / 10;
    const int rest = tenths % 10;
    if (rest > 5 || (rest == 5 && whole % 2 != 0))
        ++whole;
    return whole;
}

} // namespace

QSize FillTableSize(int pixelsPerInch)
{
    return QSize(tenthsRoundedHalfEven(38 * pixelsPerInch), tenthsRoundedHalfEven(43 * pixelsPerInch));
}

int ScreenPixelsPerInch()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

int FillTableWholeRows(int pixelsPerInch)
{
    // Rows start at 25 and every 24 pixels, each 25 high: their frames share a line.
    return qMax(0, (FillTableSize(pixelsPerInch).height() - FirstRowTop - RowHeight) / RowPitch + 1);
}

QList<QImage> DrawFillTableContinuation(const QList<Fill> &rows, int pixelsPerInch,
                                        const TPantoneList *pantone)
{
    QList<QImage> pictures;
    const int perPicture = qMax(1, FillTableWholeRows(pixelsPerInch));
    for (qsizetype first = FillTableWholeRows(pixelsPerInch); first < rows.size(); first += perPicture)
        pictures.append(DrawFillTable(rows.mid(first, perPicture), pixelsPerInch, pantone));
    return pictures;
}

QImage DrawFillTable(const QList<Fill> &rows, int pixelsPerInch, const TPantoneList *pantone)
{
    const QSize size = FillTableSize(pixelsPerInch);
    QImage picture(size, QImage::Format_RGB888);
    picture.fill(Qt::white);
    const int width = size.width();

    QPainter painter(&picture);
    QFont font = Fonts::Calibri(roundHalfEven(9.0 * pixelsPerInch / 72.0));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);

    painter.fillRect(span(0, 3, width - 10, 23), HeaderGrey);
    textAt(painter, 5, 6, QStringLiteral("Description"), HeaderGrey);
    textAt(painter, 160, 6, QStringLiteral("Pantone"), HeaderGrey);
    textAt(painter, 210, 6, QStringLiteral("Proc"), HeaderGrey);
    textAt(painter, 245, 6, QStringLiteral("File"), HeaderGrey);

    int top = FirstRowTop;
    for (const Fill &row : rows) {
        const FillValues values = row.Values();
        // The maker must see every fill: one the table cannot show stops the report.
        if (values.SubItemCount < 3)
            throw KalvenorError(QStringLiteral("Výplň „%1“ nemá všechny údaje (má %2, potřebuje alespoň 3).")
                                    .arg(row.Caption)
                                    .arg(values.SubItemCount));
        if (!values.PantoneIndex)
            throw KalvenorError(QStringLiteral("Výplň „%1“: barva „%2“ není celé číslo.")
                                    .arg(row.Caption, row.SubItems.at(0)));
        const qint32 index = *values.PantoneIndex;

        // Rows wholly below the picture would change nothing: they are checked but not drawn.
        if (top < size.height()) {
            const QRect cell = span(0, top, width - 10, top + RowHeight);
            painter.fillRect(cell, Qt::white);
            frame(painter, cell, FrameGrey);
            const QRect swatch = span(3, top + 4, 20, top + 21);
            painter.fillRect(swatch, QColor(ToQRgb(GetPantoneColor(pantone, index))));
            frame(painter, swatch, FrameGrey);

            // A hidden fill is not in the picture: its row says so, in grey.
            painter.setPen(row.IsShown() ? QColor(Qt::black) : HiddenGrey);
            textAt(painter, 25, top + 6,
                   row.IsShown() ? row.Caption : row.Caption + QStringLiteral(" (skrytá)"), Qt::white);
            textAt(painter, 160, top + 6, GetPantoneName(pantone, index), Qt::white);
            textAt(painter, 215, top + 6, row.SubItems.at(1), Qt::white);
            textAt(painter, 245, top + 6, row.SubItems.at(2), Qt::white);
            painter.setPen(Qt::black);
        }
        top += RowPitch;
    }
    return picture;
}
