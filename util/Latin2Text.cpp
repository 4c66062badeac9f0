/*
 * Encodes text as ISO-8859-2 by inverting a byte-to-character table into one indexed by character.
 * ToLatin2 builds the inverse on its first call and keeps it for later ones, then looks up each
 * UTF-16 unit in turn. The first unit without a byte ends the conversion with no result, so
 * partial output is not returned.
 */
#include "util/Latin2Text.h"

#include <array>

namespace {

// ISO-8859-2 from 0xA0 on; below that the code is Unicode's first 160 characters.
constexpr std::array<char16_t, 96> Latin2High = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7, 0x00A8, 0x0160, 0x015E, 0x0164,
    0x0179, 0x00AD, 0x017D, 0x017B, 0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102,
    0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170,
    0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3,
    0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

struct Latin2Table
{
    std::array<quint8, 0x180> fromUnicode{}; // every character of the code lies below U+0180 ...
    std::array<quint8, 0x30> spacing{};      // ... but the five of U+02C7 to U+02DD

    Latin2Table()
    {
        for (int b = 0; b < 0xA0; ++b)
            fromUnicode[std::size_t(b)] = quint8(b);
        for (int b = 0xA0; b < 0x100; ++b) {
            const char16_t c = Latin2High[std::size_t(b - 0xA0)];
            // Ł, U+0141 at byte 0xA3, goes into fromUnicode; ˇ, U+02C7 at byte 0xB7, goes into
            // spacing[7]. Entries left at zero mean no byte.
            if (c < fromUnicode.size())
                fromUnicode[c] = quint8(b);
            else
                spacing[std::size_t(c - 0x02C0)] = quint8(b);
        }
    }

    // 0 for a character outside the code; U+0000 itself is byte 0.
    quint8 byteOf(char16_t c) const
    {
        if (c < fromUnicode.size())
            return fromUnicode[c];
        if (c >= 0x02C0 && c < 0x02C0 + spacing.size())
            return spacing[std::size_t(c - 0x02C0)];
        return 0;
    }
};

} // namespace

std::optional<QByteArray> ToLatin2(QStringView text)
{
    static const Latin2Table table;
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const quint8 b = table.byteOf(c.unicode());
        // Byte 0 doubles as the mark for no match, so a real NUL must be let through here.
        // Surrogate halves find no entry, and so text beyond the 16-bit range is refused.
        if (b == 0 && c.unicode() != 0)
            return std::nullopt;
        bytes.append(char(b));
    }
    return bytes;
}
