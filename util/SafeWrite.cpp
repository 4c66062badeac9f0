#include "util/SafeWrite.h"

#include <QDir>
#include <QImage>
#include <QSaveFile>

namespace SafeWrite {

namespace {

QString ReasonText(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Soubor %1 nelze uložit: %2").arg(QDir::toNativeSeparators(fileName), reason);
}

} // namespace

bool WriteWith(const QString &fileName, const std::function<bool(QIODevice &)> &write, QString *errorText)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (errorText)
            *errorText = ReasonText(fileName, file.errorString());
        return false;
    }
    if (!write(file)) {
        // A write error of the device says more than a caller that merely gave up.
        if (errorText && errorText->isEmpty())
            *errorText = ReasonText(fileName, file.error() != QFileDevice::NoError
                                                  ? file.errorString()
                                                  : QStringLiteral("zápis se nezdařil"));
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (errorText)
            *errorText = ReasonText(fileName, file.errorString());
        return false;
    }
    return true;
}

bool WriteBytes(const QString &fileName, const QByteArray &bytes, QString *errorText)
{
    return WriteWith(
        fileName, [&bytes](QIODevice &device) { return device.write(bytes) == bytes.size(); }, errorText);
}

bool WriteBitmap(const QString &fileName, const QImage &image, QString *errorText)
{
    return WriteWith(
        fileName, [&image](QIODevice &device) { return image.save(&device, "BMP"); }, errorText);
}

} // namespace SafeWrite
