#include "core/IniFile.h"

#include "util/AnsiText.h"
#include "util/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QStringView TrimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

bool IsBlankLine(const QString &line)
{
    return TrimBlanks(line).isEmpty();
}

// "[name]" with blanks allowed around the brackets and the name; text after ']' is ignored.
bool ParseSectionLine(const QString &line, QStringView *name)
{
    const QStringView trimmed = TrimBlanks(line);
    if (!trimmed.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    *name = TrimBlanks(trimmed.mid(1, close - 1));
    return true;
}

// "key=value"; comment lines (';' first) are never keys.
bool ParseKeyLine(const QString &line, QStringView *key, QStringView *value)
{
    const QStringView trimmed = TrimBlanks(line);
    if (trimmed.startsWith(QLatin1Char(';')))
        return false;
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    if (equals < 0)
        return false;
    *key = TrimBlanks(trimmed.left(equals));
    *value = TrimBlanks(trimmed.mid(equals + 1));
    return true;
}

bool SameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Lines end at CR LF, CR or LF. Unlike the string lists, a NUL does not end the text here: the
// bytes of lines the profile does not understand are written back as they came.
QStringList SplitProfileLines(const QString &text)
{
    QStringList lines;
    const qsizetype size = text.size();
    qsizetype pos = 0;
    while (pos < size) {
        const qsizetype start = pos;
        while (pos < size && text[pos] != QLatin1Char('\r') && text[pos] != QLatin1Char('\n'))
            ++pos;
        lines.append(text.mid(start, pos - start));
        if (pos < size && text[pos] == QLatin1Char('\r'))
            ++pos;
        if (pos < size && text[pos] == QLatin1Char('\n'))
            ++pos;
    }
    return lines;
}

// A line break inside a name or value would split the line and could forge other keys.
QString OneLine(const QString &text)
{
    QString line = text;
    for (QChar &c : line) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(u'\0'))
            c = QLatin1Char(' ');
    }
    return line;
}

// Windows-1250; an editor that saved the file as UTF-8 put a byte-order mark before the
// first section, and the text after it is UTF-8 then (Windows-1250 still, should it not be).
QString DecodeProfile(const QByteArray &bytes)
{
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return FromAnsi(bytes);
    const QByteArrayView text = QByteArrayView(bytes).sliced(3);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = decoder.decode(text);
    return decoder.hasError() ? FromAnsi(text) : decoded;
}

} // namespace

bool IniFile::load(const QString &fileName)
{
    m_lines.clear();
    if (!QFileInfo(fileName).isFile())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    m_lines = SplitProfileLines(DecodeProfile(bytes));
    return true;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return findKey(findSection(section), key) >= 0;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const int line = findKey(findSection(section), key);
    if (line < 0)
        return defaultValue;
    QStringView name;
    QStringView value;
    ParseKeyLine(m_lines.at(line), &name, &value);
    // Windows drops one pair of matching quotes around a value.
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
        && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value.toString();
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString keyLine = OneLine(key) + QLatin1Char('=') + OneLine(value);
    const int sectionLine = findSection(section);
    if (sectionLine < 0) {
        if (!m_lines.isEmpty() && !IsBlankLine(m_lines.last()))
            m_lines.append(QString());
        m_lines.append(QLatin1Char('[') + OneLine(section) + QLatin1Char(']'));
        m_lines.append(keyLine);
        return;
    }
    const int line = findKey(sectionLine, key);
    if (line >= 0)
        m_lines[line] = keyLine;
    else
        m_lines.insert(sectionEnd(sectionLine), keyLine);
}

bool IniFile::save(const QString &fileName, QString *errorText) const
{
    QByteArray bytes;
    for (const QString &line : m_lines) {
        bytes += ToAnsi(line);
        bytes += "\r\n";
    }
    return SafeWrite::WriteBytes(fileName, bytes, errorText);
}

int IniFile::findSection(const QString &section) const
{
    const QStringView wanted = TrimBlanks(section);
    QStringView name;
    for (int i = 0; i < m_lines.size(); ++i) {
        if (ParseSectionLine(m_lines.at(i), &name) && SameName(name, wanted))
            return i;
    }
    return -1;
}

int IniFile::findKey(int sectionLine, const QString &key) const
{
    if (sectionLine < 0)
        return -1;
    const QStringView wanted = TrimBlanks(key);
    QStringView name;
    QStringView value;
    for (int i = sectionLine + 1; i < m_lines.size(); ++i) {
        const QString &line = m_lines.at(i);
        if (ParseSectionLine(line, &name))
            break;
        if (ParseKeyLine(line, &name, &value) && SameName(name, wanted))
            return i;
    }
    return -1;
}

int IniFile::sectionEnd(int sectionLine) const
{
    int end = sectionLine + 1;
    QStringView name;
    for (int i = sectionLine + 1; i < m_lines.size(); ++i) {
        const QString &line = m_lines.at(i);
        if (ParseSectionLine(line, &name))
            break;
        if (!IsBlankLine(line))
            end = i + 1;
    }
    return end;
}
