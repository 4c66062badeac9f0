// make-icons: draws the program's icon (the maker's mark, as its windows show it) and the icon
// of design files (*.KVA), a page with the mark on it.
//
// Usage:   make-icons <output folder>
//          make-icons --theme <output folder>
// Example: <build>/tools/make-icons/make-icons -platform offscreen data/windows
//
// The first writes the Windows icon files that ship in data/windows; each .ico holds the sizes
// Windows asks for (16 to 256 pixels), every one as PNG data. With --theme it writes PNG files
// in the freedesktop icon theme's layout for the Linux desktop:
// <folder>/hicolor/<size>x<size>/apps/kalvenor-designer.png and
// <folder>/hicolor/<size>x<size>/mimetypes/application-x-kalvenor-design.png.

#include "widgets/Artwork.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QtEndian>

#include <cstdio>
#include <functional>

namespace {

constexpr int Sizes[] = {16, 24, 32, 48, 64, 256};

QImage ProgramIcon(int size)
{
    return Artwork::ApplicationIcon().pixmap(QSize(size, size)).toImage();
}

// A white page with a folded corner, the mark on its lower part.
QImage DesignIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size / 32.0;
    const QRectF page(5 * s, 1 * s, 22 * s, 30 * s);
    const qreal fold = 7 * s;
    QPainterPath outline;
    outline.moveTo(page.topLeft());
    outline.lineTo(page.right() - fold, page.top());
    outline.lineTo(page.right(), page.top() + fold);
    outline.lineTo(page.bottomRight());
    outline.lineTo(page.bottomLeft());
    outline.closeSubpath();
    painter.setPen(QPen(QColor(0x60, 0x60, 0x60), qMax(1.0, s)));
    painter.setBrush(Qt::white);
    painter.drawPath(outline);
    QPainterPath corner;
    corner.moveTo(page.right() - fold, page.top());
    corner.lineTo(page.right() - fold, page.top() + fold);
    corner.lineTo(page.right(), page.top() + fold);
    painter.setBrush(QColor(0xE0, 0xE0, 0xE0));
    painter.drawPath(corner);
    const int mark = qRound(18 * s);
    painter.drawImage(QPointF(page.center().x() - mark / 2.0, page.bottom() - mark - 2 * s),
                      ProgramIcon(mark));
    return image;
}

bool WriteIcon(const QString &path, const std::function<QImage(int)> &draw)
{
    QList<QByteArray> images;
    for (const int size : Sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!draw(size).save(&buffer, "PNG"))
            return false;
        images.append(png);
    }
    QByteArray ico;
    auto u16 = [&ico](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        ico.append(b, 2);
    };
    auto u32 = [&ico](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        ico.append(b, 4);
    };
    u16(0);
    u16(1); // an icon
    u16(quint16(images.size()));
    quint32 offset = 6 + 16 * quint32(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        const int size = Sizes[i];
        ico.append(char(size >= 256 ? 0 : size)); // 0 stands for 256
        ico.append(char(size >= 256 ? 0 : size));
        ico.append(char(0)); // no palette
        ico.append(char(0));
        u16(1);  // planes
        u16(32); // bits per pixel
        u32(quint32(images[i].size()));
        u32(offset);
        offset += quint32(images[i].size());
    }
    for (const QByteArray &png : images)
        ico.append(png);
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(ico) == ico.size() && file.commit();
}

bool WriteTheme(const QDir &folder)
{
    const struct
    {
        std::function<QImage(int)> draw;
        QString context;
        QString name;
    } icons[] = {
        {ProgramIcon, QStringLiteral("apps"), QStringLiteral("kalvenor-designer")},
        {DesignIcon, QStringLiteral("mimetypes"), QStringLiteral("application-x-kalvenor-design")},
    };
    for (const auto &[draw, context, name] : icons) {
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QString sub = QStringLiteral("hicolor/%1x%1/%2").arg(size).arg(context);
            const QImage image = draw(size);
            if (!folder.mkpath(sub) || image.size() != QSize(size, size)
                || !image.save(folder.filePath(sub + QLatin1Char('/') + name + QStringLiteral(".png")),
                               "PNG"))
                return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // The pictures need no screen; the build may run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--theme")) {
        if (!WriteTheme(QDir(args.at(2)))) {
            std::fprintf(stderr, "make-icons: the theme icons could not be written\n");
            return 1;
        }
        return 0;
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "Usage: make-icons [--theme] <output folder>\n");
        return 2;
    }
    const QDir folder(args.at(1));
    if (!QDir().mkpath(folder.path()))
        return 1;
    const bool ok = WriteIcon(folder.filePath(QStringLiteral("kalvenor-designer.ico")), ProgramIcon)
                    && WriteIcon(folder.filePath(QStringLiteral("kalvenor-design.ico")), DesignIcon);
    if (!ok) {
        std::fprintf(stderr, "make-icons: the icons could not be written\n");
        return 1;
    }
    return 0;
}
