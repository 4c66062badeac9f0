#pragma once

#include <QRgb>
#include <QtGlobal>

// A colour as the program stores and passes it: red + green * 256 + blue * 65536,
// red in the lowest byte, the top byte 0.
using ColorValue = quint32;

constexpr ColorValue MakeColorValue(quint8 red, quint8 green, quint8 blue)
{
    return ColorValue(red) | (ColorValue(green) << 8) | (ColorValue(blue) << 16);
}

constexpr quint8 RedOf(ColorValue c)
{
    return quint8(c & 0xFF);
}
constexpr quint8 GreenOf(ColorValue c)
{
    return quint8((c >> 8) & 0xFF);
}
constexpr quint8 BlueOf(ColorValue c)
{
    return quint8((c >> 16) & 0xFF);
}

// Qt keeps colours as 0xAARRGGBB; the top byte of a colour value is ignored.
constexpr QRgb ToQRgb(ColorValue c)
{
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}
constexpr ColorValue FromQRgb(QRgb rgb)
{
    return MakeColorValue(quint8(qRed(rgb)), quint8(qGreen(rgb)), quint8(qBlue(rgb)));
}
