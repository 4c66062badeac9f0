// make-icons: paints the program's icon and the icon of design files (*.KVA) from the program's
// own artwork, in the two forms the installers need.
//
// Usage:   make-icons <output folder>         PNG files in the freedesktop icon theme layout,
//                                              <folder>/hicolor/<size>x<size>/{apps,mimetypes}/
//          make-icons --ico <output folder>   the Windows icon files kalvenor-designer.ico and
//                                              kalvenor-design.ico (as shipped in data/windows)
// Example: <build>/tools/make-icons/make-icons --ico data/windows
//
// Each .ico holds the sizes Windows asks for (16 to 256 pixels), every one as PNG data.

#include "widgets/Artwork.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QSaveFile>
#include <QTextStream>
#include <QtEndian>

namespace {

QByteArray IcoFile(const QIcon &icon)
{
    constexpr int Sizes[] = {16, 24, 32, 48, 64, 256};
    QList<QByteArray> images;
    for (const int size : Sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!icon.pixmap(QSize(size, size)).toImage().save(&buffer, "PNG"))
            return {};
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
    return ico;
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
           && file.commit();
}

} // namespace

int main(int argc, char **argv)
{
    // The pictures need no screen; the build may run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments().mid(1);
    const bool ico = !args.isEmpty() && args.first() == QStringLiteral("--ico");
    if (ico)
        args.removeFirst();
    if (args.size() != 1) {
        err << "Usage: make-icons [--ico] <output folder>\n";
        return 2;
    }
    const QDir out(args.first());
    if (!QDir().mkpath(out.path())) {
        err << "make-icons: cannot make " << out.path() << '\n';
        return 1;
    }
    const struct
    {
        QIcon icon;
        QString context;
        QString name;
        QString icoName;
    } icons[] = {
        {Artwork::ApplicationIcon(), QStringLiteral("apps"), QStringLiteral("kalvenor-designer"),
         QStringLiteral("kalvenor-designer.ico")},
        {Artwork::DesignFileIcon(), QStringLiteral("mimetypes"),
         QStringLiteral("application-x-kalvenor-design"), QStringLiteral("kalvenor-design.ico")},
    };
    for (const auto &[icon, context, name, icoName] : icons) {
        if (ico) {
            const QString file = out.filePath(icoName);
            if (!WriteFile(file, IcoFile(icon))) {
                err << "make-icons: cannot write " << file << '\n';
                return 1;
            }
            continue;
        }
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QString folder = QStringLiteral("hicolor/%1x%1/%2").arg(size).arg(context);
            const QString file = out.filePath(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
            const QPixmap pixmap = icon.pixmap(QSize(size, size));
            if (!out.mkpath(folder) || pixmap.size() != QSize(size, size) || !pixmap.save(file, "PNG")) {
                err << "make-icons: cannot write " << file << '\n';
                return 1;
            }
        }
    }
    return 0;
}
