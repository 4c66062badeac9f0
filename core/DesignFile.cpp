#include "core/DesignFile.h"

#include "util/AnsiText.h"
#include "util/SafeWrite.h"

#include <QDir>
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
        ++m_number;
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

    // The number of the line last handed out, from 1; lines past the end count on.
    qsizetype number() const { return m_number; }
    bool pastTheEnd() const { return m_pos >= m_bytes.size(); }

private:
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    qsizetype m_number = 0;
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

std::optional<DesignRecord> FromBytes(QByteArrayView bytes, QString *reason)
{
    LineReader lines(bytes);
    auto refuse = [&lines, reason](const QString &fault) -> std::optional<DesignRecord> {
        if (reason)
            *reason = QStringLiteral("řádek %1: %2").arg(lines.number()).arg(fault);
        return std::nullopt;
    };
    // The number on the next line; a line that is none ends the reading with its reason.
    auto number = [&lines](const QString &what, QString *fault) -> std::optional<qint32> {
        const bool pastTheEnd = lines.pastTheEnd();
        const QString line = lines.next();
        const std::optional<qint32> value = ParseHexLine(line);
        if (!value)
            *fault =
                pastTheEnd
                    ? QStringLiteral("soubor končí, kde má být %1").arg(what)
                    : QStringLiteral("%1 „%2“ není šestnáctkové číslo o 1 až 8 číslicích").arg(what, line);
        return value;
    };

    const qsizetype lineCount = bytes.count('\n') + 1;
    if (lines.next() != Magic)
        return refuse(QStringLiteral("chybí značka „%1“ návrhu").arg(Magic));

    DesignRecord design;
    QString fault;
    const std::optional<qint32> base = number(QStringLiteral("základní barva"), &fault);
    if (!base)
        return refuse(fault);
    const std::optional<qint32> count = number(QStringLiteral("počet výplní"), &fault);
    if (!count)
        return refuse(fault);
    design.BaseColorIndex = *base;
    // A row takes at least its caption and state lines, and a state line past the end is
    // invalid, so a count larger than the file can only end in a failure below.
    for (qint32 n = *count; n > 0; --n) {
        Fill row;
        row.Caption = lines.next();
        const std::optional<qint32> state = number(QStringLiteral("stav výplně"), &fault);
        if (!state)
            return refuse(fault);
        const std::optional<qint32> subItems = number(QStringLiteral("počet údajů výplně"), &fault);
        if (!subItems)
            return refuse(fault);
        row.StateIndex = *state;
        // Sub-items past the end of the file read as empty, but a count beyond everything the
        // file holds comes only from a damaged file and would fill the memory with empty lines.
        if (*subItems > lineCount)
            return refuse(QStringLiteral("počet údajů výplně %1 je delší než celý soubor").arg(*subItems));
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

std::optional<DesignRecord> Read(const QString &fileName, QString *reason)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    auto refuse = [&](const QString &fault) -> std::optional<DesignRecord> {
        if (reason)
            *reason = fault;
        return std::nullopt;
    };
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("Soubor %1 nelze otevřít: %2").arg(shown, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return refuse(QStringLiteral("Soubor %1 nelze přečíst: %2").arg(shown, file.errorString()));
    QString fault;
    std::optional<DesignRecord> design = FromBytes(bytes, &fault);
    if (!design)
        return refuse(QStringLiteral("Soubor %1 není návrh: %2").arg(shown, fault));
    return design;
}

} // namespace DesignFile
