#include "util/AnsiText.h"

#include <QStringDecoder>
#include <QtDebug>

#include <array>
#include <vector>

namespace {

// Both directions come from Qt's Windows-1250 decoder, taken once into tables: a lookup per
// character is fast, and unmappable characters become '?' (the encoder itself would write SUB).
// Like Windows, the decoder gives the five unassigned bytes as the C1 controls U+0081 etc.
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
        if (!decoder.isValid())
            qWarning("No Windows-1250 decoder in this Qt: 8-bit text beyond ASCII is unreadable");
        for (int b = 0x80; b < 0x100; ++b) {
            char16_t c = u'\uFFFD';
            if (decoder.isValid()) {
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
