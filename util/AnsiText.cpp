#include "util/AnsiText.h"

#include <QStringDecoder>
#include <QtDebug>

#include <array>
#include <vector>

namespace {

// Both directions come from Qt's Windows-1250 decoder (or the table above), taken once into tables: a lookup
// per character is fast, and unmappable characters become '?' (the encoder itself would write SUB). Like
// Windows, the decoder gives the five unassigned bytes as the C1 controls U+0081 etc. Windows-1250 from 0x80
// on, for a Qt without that decoder (a Qt built without ICU, as the Windows build is, has only the Unicode
// encodings and Latin-1).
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

struct AnsiTables
{
    std::array<char16_t, 256> toUnicode{};
    std::vector<quint8> fromUnicode = std::vector<quint8>(0x10000, 0); // 0: not in the code page

    AnsiTables()
    {
        for (int b = 0; b < 0x80; ++b) {
            toUnicode[std::size_t(b)] = char16_t(b);
            fromUnicode[std::size_t(b)] = quint8(b);
        }
        QStringDecoder decoder("windows-1250");
        for (int b = 0x80; b < 0x100; ++b) {
            char16_t c = Windows1250High[std::size_t(b - 0x80)];
            if (decoder.isValid()) {
                c = u'\uFFFD';
                const char byte = char(b);
                const QString decoded = decoder.decode(QByteArrayView(&byte, 1));
                if (decoded.size() == 1 && !decoder.hasError())
                    c = decoded.at(0).unicode();
                decoder.resetState();
            }
            toUnicode[std::size_t(b)] = c;
            if (c != u'\uFFFD' && fromUnicode[c] == 0)
                fromUnicode[c] = quint8(b);
        }
    }
};

const AnsiTables &Tables()
{
    static const AnsiTables tables;
    return tables;
}

} // namespace

QString FromAnsi(QByteArrayView bytes)
{
    const AnsiTables &tables = Tables();
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(tables.toUnicode[quint8(bytes[i])]);
    return text;
}

QByteArray ToAnsi(QStringView text)
{
    const AnsiTables &tables = Tables();
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            bytes.append(char(c));
            continue;
        }
        const quint8 b = tables.fromUnicode[c];
        if (b != 0) {
            bytes.append(char(b));
            continue;
        }
        // A character outside the 16-bit range is one '?', not two.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i;
        bytes.append('?');
    }
    return bytes;
}
