/*
 * Reads sign, base prefix and digits in one pass from left to right, giving no value at the first
 * character that breaks the form or the range.
 */
#include "util/NumberText.h"

#include <limits>

namespace {

int DigitValue(char16_t c, int base)
{
    int value = -1;
    if (c >= u'0' && c <= u'9')
        value = c - u'0';
    else if (c >= u'a' && c <= u'f')
        value = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        value = c - u'A' + 10;
    return value < base ? value : -1;
}

} // namespace

std::optional<qint32> ParseInteger(QStringView text)
{
    qsizetype pos = 0;
    const qsizetype size = text.size();
    while (pos < size && text[pos] == QChar(u' '))
        ++pos;

    bool negative = false;
    if (pos < size && (text[pos] == QChar(u'+') || text[pos] == QChar(u'-'))) {
        negative = text[pos] == QChar(u'-');
        ++pos;
    }

    int base = 10;
    if (pos < size && (text[pos] == QChar(u'$') || text[pos] == QChar(u'x') || text[pos] == QChar(u'X'))) {
        base = 16;
        ++pos;
    } else if (pos + 1 < size && text[pos] == QChar(u'0')
               && (text[pos + 1] == QChar(u'x') || text[pos + 1] == QChar(u'X'))) {
        base = 16;
        pos += 2;
    }

    // A sign or prefix with no digit behind it, such as "-" or "0x", ends here, as does empty
    // text.
    if (pos >= size)
        return std::nullopt;

    // The magnitude may reach 2^31 for the most negative number; stop as soon as it cannot fit.
    const qint64 limit = qint64(std::numeric_limits<qint32>::max()) + (negative ? 1 : 0);
    qint64 magnitude = 0;
    for (; pos < size; ++pos) {
        const int digit = DigitValue(text[pos].unicode(), base);
        if (digit < 0)
            return std::nullopt;
        // The check after each digit keeps the product far inside 64 bits. "$FFFFFFFF" is refused
        // instead of wrapping to -1, while "-$80000000" just reaches the limit of 2147483648.
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return std::nullopt;
    }
    return qint32(negative ? -magnitude : magnitude);
}
