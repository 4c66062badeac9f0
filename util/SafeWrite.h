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

// How far a write goes before it counts as done. Either way every byte is checked and the new
// file replaces the old one only whole.
enum class Durability
{
    // The file and its new name are synced to the disk before the call returns: a power cut
    // just after it keeps the new file. For the user's files and the PDF.
    Synced,
    // Not synced: for the pictures made afresh for every print and read back at once
    // (temp.bmp, list.bmp), which nobody keeps.
    Unsynced
};

// Writes `bytes` to `fileName`. On failure returns false and, when given, a Czech reason that
// names the file.
bool WriteBytes(const QString &fileName, const QByteArray &bytes, QString *errorText = nullptr,
                Durability durability = Durability::Synced);

// Lets `write` fill the file; `write` returns false (and may set the error text) to abandon it.
bool WriteWith(const QString &fileName, const std::function<bool(QIODevice &)> &write,
               QString *errorText = nullptr, Durability durability = Durability::Synced);

// Saves `image` as a Windows bitmap (24 bits per pixel for RGB32 and RGB888 images).
bool WriteBitmap(const QString &fileName, const QImage &image, QString *errorText = nullptr,
                 Durability durability = Durability::Synced);

} // namespace SafeWrite
