// The colour model of the Windows colour dialog: hue, luminance and saturation on 0..240.
#include "render/Grafikon.h"

#include <cmath>

namespace {

constexpr int HlsMax = 240;

// Rounds to the nearest integer, a half to the even neighbour (the default rounding mode),
// and keeps the result a colour component: above 255 is 255 (the lighter shade of a light
// colour); below 0 cannot come from valid input but must not turn into garbage either.
quint8 RoundToComponent(double value)
{
    const double rounded = std::nearbyint(value);
    if (!(rounded > 0.0))
        return 0;
    if (rounded > 255.0)
        return 255;
    return quint8(rounded);
}

// The HLS to RGB conversion works on 240 times the model's two magic values, m1 and m2, which
// are then whole numbers: every quantity below is a whole number divided once, so a result
// that is exactly a half stays exactly a half and rounds to the even neighbour, and no other
// result can be mistaken for a half. Computing with m1 and m2 themselves (thirds and such)
// lands a true half a hair off it for some seven thousand colours' shades.

// round(m1 + ((m2 - m1) * h + 20) / 40) for the rising and falling flanks, with m = scaled / 240.
double FlankValue(double m1Scaled, double m2Scaled, double h)
{
    return std::nearbyint((40.0 * m1Scaled + (m2Scaled - m1Scaled) * h + 4800.0) / 9600.0);
}

// One component's value from its hue position between the two magic values.
double HueToComponent(double m1Scaled, double m2Scaled, qint64 hue)
{
    // Into 0 ... 240 the way one added or taken-off turn would do it, for any distance:
    // 240 stays 240, 480 becomes 240, -240 becomes 0.
    if (hue > HlsMax)
        hue = (hue - 1) % HlsMax + 1;
    else if (hue < 0) {
        hue %= HlsMax;
        if (hue < 0)
            hue += HlsMax;
    }
    if (hue < 40)
        return FlankValue(m1Scaled, m2Scaled, double(hue));
    if (hue < 120)
        return std::nearbyint(m2Scaled / HlsMax);
    if (hue < 160)
        return FlankValue(m1Scaled, m2Scaled, double(160 - hue));
    return std::nearbyint(m1Scaled / HlsMax);
}

} // namespace

void ColorRGBToHLS(ColorValue rgb, int &hue, int &luminance, int &saturation)
{
    const double r = RedOf(rgb);
    const double g = GreenOf(rgb);
    const double b = BlueOf(rgb);
    const double maxC = std::max({r, g, b});
    const double minC = std::min({r, g, b});

    luminance = int(std::trunc(((maxC + minC) * HlsMax + 255.0) / 510.0));
    if (maxC == minC) {
        saturation = 0;
        hue = 160; // grey has no hue; the colour dialog's convention
        return;
    }
    const double d = maxC - minC;
    if (luminance <= HlsMax / 2)
        saturation = int(std::trunc((d * HlsMax + (maxC + minC) / 2.0) / (maxC + minC)));
    else
        saturation = int(std::trunc((d * HlsMax + (510.0 - maxC - minC) / 2.0) / (510.0 - maxC - minC)));

    const auto delta = [&](double c) { return std::trunc(((maxC - c) * 40.0 + d / 2.0) / d); };
    double h;
    if (r == maxC)
        h = delta(b) - delta(g);
    else if (g == maxC)
        h = 80.0 + delta(r) - delta(b);
    else
        h = 160.0 + delta(g) - delta(r);
    if (h < 0.0)
        h += HlsMax;
    if (h > HlsMax)
        h -= HlsMax;
    hue = int(std::nearbyint(h));
}

ColorValue ColorHLSToRGB(int hue, int luminance, int saturation)
{
    const double l = luminance;
    const double s = saturation;
    if (saturation == 0) {
        const quint8 grey = RoundToComponent(l * 255.0 / HlsMax);
        return MakeColorValue(grey, grey, grey);
    }
    // 240 * m2 = l * (240 + s) + 120 up to the middle luminance, else 240 * (l + s) - (l * s + 120);
    // 240 * m1 = 240 * (2 * l) - 240 * m2.
    const double m2Scaled =
        luminance <= HlsMax / 2 ? l * (HlsMax + s) + 120.0 : HlsMax * (l + s) - (l * s + 120.0);
    const double m1Scaled = 2.0 * HlsMax * l - m2Scaled;
    const qint64 h = hue;
    const auto component = [&](qint64 at) {
        return RoundToComponent((HueToComponent(m1Scaled, m2Scaled, at) * 255.0 + 120.0) / HlsMax);
    };
    return MakeColorValue(component(h + 80), component(h), component(h - 80));
}

QString ColorToHex(ColorValue color)
{
    return QStringLiteral("%1").arg(color & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

GrainShades GrainShadesOf(ColorValue color)
{
    int hue = 0;
    int luminance = 0;
    int saturation = 0;
    ColorRGBToHLS(color, hue, luminance, saturation);
    return GrainShades{ColorHLSToRGB(hue, luminance + luminance / 8, saturation), color,
                       ColorHLSToRGB(hue, luminance - luminance / 8, saturation)};
}
