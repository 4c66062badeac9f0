/*
 * Completes folder paths, picks fields out of a line and converts Czech letters between character
 * sets. The conversion rests on five strings of equal length in which one position stands for the
 * same letter: a character is looked up in the source string and replaced by the one at that
 * position in the target. The strings are built on first use and shared by later calls.
 */
#include "util/Orvik.h"

#include "util/AnsiText.h"
#include "util/TextLines.h"

#include <QDir>

#include <array>

// An empty path comes back as the separator alone.
QString AddBackslash(const QString &path)
{
    const QChar separator = QDir::separator();
    if (path.endsWith(separator))
        return path;
    return path + separator;
}

QString GetToken(const QString &text, QChar separator, qint32 index)
{
    if (index < 0)
        return QString();
    QString lines = text;
    // With ';' as separator, "a;b;c" becomes three lines, and index 1 picks "b".
    lines.replace(separator, QStringLiteral("\r\n"));
    const QStringList fields = SplitTextLines(lines);
    if (index >= fields.size())
        return QString();
    return fields.at(index);
}

namespace {

constexpr int TableCount = 5;
constexpr int TableLength = 34;

// One letter per position: the 17 small letters, then the 17 capitals.
constexpr char16_t Plain[TableLength + 1] = u"acdeeilnorrstuuyzACDEEILNORRSTUUYZ";
// The order must match Plain and the byte arrays position by position; moving one letter alone
// would convert it to another.
constexpr char16_t Letters[TableLength + 1] = u"áčďéěíľňóřŕšťúůýžÁČĎÉĚÍĹŇÓŘŔŠŤÚŮÝŽ";
static_assert(std::size(Plain) == TableLength + 1 && std::size(Letters) == TableLength + 1);

// Codes of the same letters in ISO-8859-2, CP852 and Kamenicky.
constexpr std::array<quint8, TableLength> Iso88592Bytes = {
    0xE1, 0xE8, 0xEF, 0xE9, 0xEC, 0xED, 0xB5, 0xF2, 0xF3, 0xF8, 0xE0, 0xB9, 0xBB, 0xFA, 0xF9, 0xFD, 0xBE,
    0xC1, 0xC8, 0xCF, 0xC9, 0xCC, 0xCD, 0xC5, 0xD2, 0xD3, 0xD8, 0xC0, 0xA9, 0xAB, 0xDA, 0xD9, 0xDD, 0xAE};
constexpr std::array<quint8, TableLength> Cp852Bytes = {
    0xA0, 0x9F, 0xD4, 0x82, 0xD8, 0xA1, 0x96, 0xE5, 0xA2, 0xFD, 0xEA, 0xE7, 0x9C, 0xA3, 0x85, 0xEC, 0xA7,
    0xB5, 0xAC, 0xD2, 0x90, 0xB7, 0xD6, 0x91, 0xD5, 0xE0, 0xFC, 0xE8, 0xE6, 0x9B, 0xE9, 0xDE, 0xED, 0xA6};
constexpr std::array<quint8, TableLength> KamenickyBytes = {
    0xA0, 0x87, 0x83, 0x82, 0x88, 0xA1, 0x8C, 0xA4, 0xA2, 0xA9, 0xAA, 0xA8, 0x9F, 0xA3, 0x96, 0x98, 0x91,
    0x8F, 0x80, 0x85, 0x90, 0x89, 0x8B, 0x8A, 0xA5, 0x95, 0x9E, 0xAB, 0x9B, 0x86, 0x97, 0xA6, 0x9D, 0x92};

// Tables 1 to 3 hold each byte as the character Windows-1250 gives it, so that writing the
// converted text out in Windows-1250 yields the bytes of the target character set.
QString BytesAsAnsiText(const std::array<quint8, TableLength> &bytes)
{
    QByteArray raw;
    raw.reserve(TableLength);
    for (quint8 b : bytes)
        raw.append(char(b));
    // For č, CP852 has 0x9F, which Windows-1250 reads as ź (U+017A); ToAnsi turns that back into
    // 0x9F.
    return FromAnsi(raw);
}

const std::array<QString, TableCount> &CodeTables()
{
    static const std::array<QString, TableCount> tables = {
        QString::fromUtf16(Plain, TableLength),
        BytesAsAnsiText(Iso88592Bytes),
        BytesAsAnsiText(Cp852Bytes),
        BytesAsAnsiText(KamenickyBytes),
        QString::fromUtf16(Letters, TableLength),
    };
    return tables;
}

} // namespace

QChar ConvertCzechChar(QChar c, qint32 sourceTable, qint32 targetTable)
{
    if (sourceTable < 0 || sourceTable >= TableCount || targetTable < 0 || targetTable >= TableCount)
        return c;
    const std::array<QString, TableCount> &tables = CodeTables();
    // Plain repeats e, r and u in each case, and the first match wins: from table 0 to 4, 'e' is
    // found at position 3 and gives é, not ě.
    const qsizetype position = tables[std::size_t(sourceTable)].indexOf(c);
    if (position < 0)
        return c;
    return tables[std::size_t(targetTable)].at(position);
}

QString ConvertCzechText(const QString &text, qint32 sourceTable, qint32 targetTable)
{
    QString result = text;
    for (QChar &c : result)
        c = ConvertCzechChar(c, sourceTable, targetTable);
    return result;
}
