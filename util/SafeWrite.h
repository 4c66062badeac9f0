#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;
class QImage;

// Every file of the program's own is written to a temporary file beside its final name and put
// in place only when the whole of it was written: a failed write leaves the file that was
// there as it was, never truncated or half-written.
namespace SafeWrite {

// Writes `bytes` to `fileName`. On failure returns false and, when given, a Czech reason that
// names the file.
bool WriteBytes(const QString &fileName, const QByteArray &bytes, QString *errorText = nullptr);

// Lets `write` fill the file; `write` returns false (and may set the error text) to abandon it.
bool WriteWith(const QString &fileName, const std::function<bool(QIODevice &)> &write,
               QString *errorText = nullptr);

// Saves `image` as a Windows bitmap (24 bits per pixel for RGB32 and RGB888 images).
bool WriteBitmap(const QString &fileName, const QImage &image, QString *errorText = nullptr);

} // namespace SafeWrite
