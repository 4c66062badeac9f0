#include "core/DesignFile.h"

#include "util/AnsiText.h"
#include "util/SafeWrite.h"

#include <QFile>

namespace DesignFile {

const QString Magic = QStringLiteral("KVR$DSN");

namespace {

// Hands out the file's lines one by one; past the end every line is empty.
class LineReader
{
public:
    explicit LineReader(QByteArrayView bytes)
        : m_bytes(bytes)
    {}

    QString next()
    {
        if (m_pos >= m_bytes.size())
            return QString();
        qsizetype end = m_bytes.indexOf('\n', m_pos);
        qsizetype next = end + 1;
        if (end < 0)
            end = next = m_bytes.size();
        qsizetype lineEnd = end;
        if (lineEnd > m_pos && m_bytes[lineEnd - 1] == '\r' && end < m_bytes.size())
            --lineEnd;
        const QString line = FromAnsi(m_bytes.sliced(m_pos, lineEnd - m_pos));
        m_pos = next;
        return line;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
};

QByteArray LineBytes(const QString &text)
{
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return ToAnsi(line) + "\r\n";
}

} // namespace

QString HexLine(qint32 value, int minimumDigits)
{
    return QString::number(quint32(value), 16).toUpper().rightJustified(minimumDigits, QLatin1Char('0'));
}

std::optional<qint32> ParseHexLine(QStringView line)
{
    if (line.isEmpty() || line.size() > 8)
        return std::nullopt;
    quint32 value = 0;
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        int digit = -1;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + quint32(digit);
    }
    return qint32(value);
}

QByteArray ToBytes(const DesignRecord &design)
{
    QByteArray bytes;
    bytes += LineBytes(Magic);
    bytes += LineBytes(HexLine(design.BaseColorIndex, 4));
    bytes += LineBytes(HexLine(qint32(design.Rows.size()), 2));
    for (const Fill &row : design.Rows) {
        bytes += LineBytes(row.Caption);
        bytes += LineBytes(HexLine(row.StateIndex, 2));
        bytes += LineBytes(HexLine(qint32(row.SubItems.size()), 2));
        for (const QString &subItem : row.SubItems)
            bytes += LineBytes(subItem);
    }
    bytes += LineBytes(Magic);
    return bytes;
}

std::optional<DesignRecord> FromBytes(QByteArrayView bytes)
{
    LineReader lines(bytes);
    const qsizetype lineCount = bytes.count('\n') + 1;
    if (lines.next() != Magic)
        return std::nullopt;

    DesignRecord design;
    const std::optional<qint32> base = ParseHexLine(lines.next());
    const std::optional<qint32> count = base ? ParseHexLine(lines.next()) : std::nullopt;
    if (!count)
        return std::nullopt;
    design.BaseColorIndex = *base;
    // A row takes at least its caption and state lines, and a state line past the end is
    // invalid, so a count larger than the file can only end in a failure below.
    for (qint32 n = *count; n > 0; --n) {
        Fill row;
        row.Caption = lines.next();
        const std::optional<qint32> state = ParseHexLine(lines.next());
        const std::optional<qint32> subItems = state ? ParseHexLine(lines.next()) : std::nullopt;
        if (!subItems)
            return std::nullopt;
        row.StateIndex = *state;
        // Sub-items past the end of the file read as empty, but a count beyond everything the
        // file holds comes only from a damaged file and would fill the memory with empty lines.
        if (*subItems > lineCount)
            return std::nullopt;
        for (qint32 m = 0; m < *subItems; ++m)
            row.SubItems.append(lines.next());
        design.Rows.append(row);
    }
    return design;
}

bool Write(const QString &fileName, const DesignRecord &design, QString *errorText)
{
    return SafeWrite::WriteBytes(fileName, ToBytes(design), errorText);
}

std::optional<DesignRecord> Read(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return FromBytes(bytes);
}

} // namespace DesignFile
