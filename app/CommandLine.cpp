#include "app/CommandLine.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

QString DesignFileArgument(const QStringList &arguments)
{
    if (arguments.size() < 2)
        return QString();
    QString file = arguments.at(1);
    if (file.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        file = QUrl(file).toLocalFile();
    if (file.isEmpty())
        return QString();
    // The settings keep the design as a full path: the next start may be in another folder.
    return QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
}
