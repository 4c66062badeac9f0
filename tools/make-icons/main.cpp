// Writes the program's icon and the design file's icon as PNG files of the freedesktop icon
// theme layout: <folder>/hicolor/<size>x<size>/{apps,mimetypes}/<name>.png.
#include "widgets/Artwork.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    // The pictures need no screen; the build may run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (QCoreApplication::arguments().size() != 2) {
        err << "Usage: make-icons <output folder>\n";
        return 2;
    }
    const QDir out(QCoreApplication::arguments().at(1));
    const struct
    {
        QIcon icon;
        QString context;
        QString name;
    } icons[] = {
        {Artwork::ApplicationIcon(), QStringLiteral("apps"), QStringLiteral("kalvenor-designer")},
        {Artwork::DesignFileIcon(), QStringLiteral("mimetypes"),
         QStringLiteral("application-x-kalvenor-design")},
    };
    for (const auto &[icon, context, name] : icons) {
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
