#pragma once

#include "core/Fill.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A design as its file holds it (the design document's saved form): the base colour's PANTONE
// index and the fills in list order, each with its caption, state index and sub-items as text.
struct DesignRecord
{
    qint32 BaseColorIndex = -1;
    QList<Fill> Rows;

    bool operator==(const DesignRecord &) const = default;
};

// The design file: lines of Windows-1250 text ending in CR LF, the magic "KVR$DSN", the base
// index (hexadecimal, at least 4 digits), the row count (at least 2), then per row its caption,
// state index (at least 2), sub-item count (at least 2) and the sub-items, then the magic again.
// Numbers are upper-case hexadecimal; a negative one is the 8 digits of its 32-bit pattern.
namespace DesignFile {

extern const QString Magic;

// The file's bytes. A line break inside a text would split the file's lines, so it is written
// as a blank; a character Windows-1250 cannot hold is written as '?'.
QByteArray ToBytes(const DesignRecord &design);

// The design the bytes hold, or nothing when they are not a whole design: the first line must
// be the magic and every number line 1 to 8 hexadecimal digits of either case, nothing else.
// Lines end at LF or CR LF; lines past the end of the bytes read as empty. The closing magic
// and anything after the last row are not looked at. When refused, `reason` (if given) says
// why, in Czech, beginning with the line: "řádek 3: počet výplní „2x“ není ...".
std::optional<DesignRecord> FromBytes(QByteArrayView bytes, QString *reason = nullptr);

// One number line, or nothing when it is not 1 to 8 hexadecimal digits.
std::optional<qint32> ParseHexLine(QStringView line);
// A number as the file writes it: upper-case hexadecimal of at least `minimumDigits` digits.
QString HexLine(qint32 value, int minimumDigits);

// Writes the design file through a temporary file: on failure the file that was there stays
// as it was. False with a reason on failure.
bool Write(const QString &fileName, const DesignRecord &design, QString *errorText = nullptr);

// Reads a whole design file; nothing when it cannot be read or is not a design, and then
// `reason` (if given) says why in Czech, naming the file and, for a file that is no design,
// the line and its fault.
std::optional<DesignRecord> Read(const QString &fileName, QString *reason = nullptr);

} // namespace DesignFile
