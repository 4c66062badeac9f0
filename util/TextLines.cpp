/*
 * Cuts a text into lines in one forward pass, adding a line on each turn of the outer loop.
 */
#include "util/TextLines.h"

QStringList SplitTextLines(QStringView text)
{
    QStringList lines;
    const qsizetype size = text.size();
    qsizetype pos = 0;
    while (pos < size && text[pos] != QChar(u'\0')) {
        const qsizetype start = pos;
        while (pos < size) {
            const char16_t c = text[pos].unicode();
            if (c == u'\0' || c == u'\r' || c == u'\n')
                break;
            ++pos;
        }
        lines.append(text.mid(start, pos - start).toString());
        // CR is tried before LF, so CR LF is one break while LF CR makes two.
        if (pos < size && text[pos] == QChar(u'\r'))
            ++pos;
        if (pos < size && text[pos] == QChar(u'\n'))
            ++pos;
    }
    return lines;
}
