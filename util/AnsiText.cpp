#include "util/AnsiText.h"

#include <algorithm>
#include <array>

namespace {

// Windows-1250 from 0x80 on, as Windows maps it: the five bytes the code page leaves unassigned
// come in as the C1 controls of the same number. A table of our own rather than the system's
// converter: Qt takes that one from ICU, whose converter and data would be loaded and mapped at
// every start for the settings and the colour list alone (and a Qt without ICU, as the Windows
// build is, has none). The tests compare it with the system's converter where there is one.
constexpr std::array<char16_t, 128> Windows1250High = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

struct HighCharacter
{
    char16_t unicode;
    quint8 byte;
};

// The upper half by character, for writing: found by binary search.
constexpr std::array<HighCharacter, 128> HighByCharacter = [] {
    std::array<HighCharacter, 128> sorted{};
    for (std::size_t i = 0; i < sorted.size(); ++i)
        sorted[i] = {Windows1250High[i], quint8(0x80 + i)};
    std::sort(sorted.begin(), sorted.end(),
              [](const HighCharacter &a, const HighCharacter &b) { return a.unicode < b.unicode; });
    return sorted;
}();

} // namespace

QString FromAnsi(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const quint8 b = quint8(bytes[i]);
        out[i] = QChar(b < 0x80 ? char16_t(b) : Windows1250High[b - 0x80]);
    }
    return text;
}

QByteArray ToAnsi(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            bytes.append(char(c));
            continue;
        }
        const auto found = std::lower_bound(
            HighByCharacter.begin(), HighByCharacter.end(), c,
            [](const HighCharacter &entry, char16_t wanted) { return entry.unicode < wanted; });
        if (found != HighByCharacter.end() && found->unicode == c) {
            bytes.append(char(found->byte));
            continue;
        }
        // A character outside the 16-bit range is one '?', not two.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i;
        bytes.append('?');
    }
    return bytes;
}
