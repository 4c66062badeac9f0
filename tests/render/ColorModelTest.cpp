// The colour dialog's HLS model, the grain shades and the hex text of a colour value.
#include "render/Grafikon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

struct Rgb
{
    int r, g, b;
};

ColorValue ValueOf(Rgb c)
{
    return MakeColorValue(quint8(c.r), quint8(c.g), quint8(c.b));
}

std::string Text(ColorValue c)
{
    return std::to_string(RedOf(c)) + "," + std::to_string(GreenOf(c)) + "," + std::to_string(BlueOf(c));
}

// Worked by hand for the first rows:
//  white: L = trunc((510*240 + 255) / 510) = trunc(240.5) = 240, grey so H 160, S 0. Darker
//    L 210: 210*255/240 = 223.125 -> 223. Lighter L 270: 286.875 -> 287, clamped to 255.
//  red: L = trunc(120.5) = 120; S = trunc((255*240 + 127.5) / 255) = 240; Gd = Bd =
//    trunc((255*40 + 127.5) / 255) = 40, so H = Bd - Gd = 0. Lighter, L 135: M2 = 135 + 240 -
//    (135*240 + 120)/240 = 239.5, M1 = 30.5; R: round(239.5) = 240 (even), (240*255 + 120)/240 =
//    255.5 -> 256 -> 255; G: round(30.5 + 0.5) = 31, 8025/240 = 33.44 -> 33; B: round(30.5) = 30
//    (even), 7770/240 = 32.375 -> 32. Darker, L 105: M2 = 210.5, M1 = -0.5; R: round(210.5) =
//    210, 223.625 -> 224; G: round(0) = 0, 120/240 = 0.5 -> 0 (even); B likewise 0.
//  grey 127: L = trunc((254*240 + 255)/510) = trunc(120.03) = 120; back 120*255/240 = 127.5 ->
//    128 (even): the round trip does not give 127 back. Its base shade is still 127.
// The other rows come from the same formulas in exact fractions, outside this program.
struct ColorCase
{
    const char *name;
    Rgb color;
    int hue, luminance, saturation;
    Rgb back;    // HLS to RGB of the row's H, L, S
    Rgb lighter; // L + L div 8
    Rgb darker;  // L - L div 8
};

const ColorCase ColorCases[] = {
    {"black", {0, 0, 0}, 160, 0, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    {"white", {255, 255, 255}, 160, 240, 0, {255, 255, 255}, {255, 255, 255}, {223, 223, 223}},
    {"red", {255, 0, 0}, 0, 120, 240, {255, 0, 0}, {255, 33, 32}, {224, 0, 0}},
    {"green", {0, 255, 0}, 80, 120, 240, {0, 255, 0}, {32, 255, 33}, {0, 224, 0}},
    {"blue", {0, 0, 255}, 160, 120, 240, {0, 0, 255}, {32, 32, 255}, {0, 0, 224}},
    {"grey 128", {128, 128, 128}, 160, 120, 0, {128, 128, 128}, {143, 143, 143}, {112, 112, 112}},
    {"grey 127", {127, 127, 127}, 160, 120, 0, {128, 128, 128}, {143, 143, 143}, {112, 112, 112}},
    {"grey 1", {1, 1, 1}, 160, 1, 0, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
    {"grey 200", {200, 200, 200}, 160, 188, 0, {200, 200, 200}, {224, 224, 224}, {175, 175, 175}},
    {"yellow", {255, 255, 0}, 40, 120, 240, {255, 255, 0}, {255, 255, 32}, {225, 224, 0}},
    {"cyan", {0, 255, 255}, 120, 120, 240, {0, 255, 255}, {32, 255, 255}, {0, 225, 224}},
    {"magenta", {255, 0, 255}, 200, 120, 240, {255, 0, 255}, {255, 32, 255}, {224, 0, 225}},
    {"orange", {255, 128, 0}, 20, 120, 240, {255, 128, 0}, {255, 145, 32}, {224, 113, 0}},
    {"dark blue", {18, 52, 86}, 140, 49, 157, {18, 54, 88}, {21, 60, 97}, {15, 47, 77}},
    {"brown", {120, 60, 30}, 13, 71, 144, {122, 60, 30}, {135, 67, 33}, {108, 54, 27}},
    {"rust", {200, 100, 50}, 13, 118, 144, {201, 100, 50}, {209, 117, 73}, {178, 88, 44}},
    {"teal", {10, 200, 150}, 109, 99, 217, {10, 201, 149}, {11, 226, 167}, {9, 177, 131}},
    {"leaf", {60, 180, 75}, 85, 113, 120, {60, 181, 76}, {76, 195, 92}, {53, 159, 66}},
    {"pale linen", {250, 240, 230}, 20, 226, 160, {250, 241, 231}, {255, 255, 255}, {241, 211, 181}},
    {"pale lavender", {245, 245, 250}, 160, 233, 80, {246, 246, 250}, {255, 255, 255}, {204, 204, 230}},
    {"near white 254,255,255",
     {254, 255, 255},
     120,
     240,
     240,
     {255, 255, 255},
     {255, 255, 255},
     {192, 255, 255}},
    {"near white 255,254,255",
     {255, 254, 255},
     200,
     240,
     240,
     {255, 255, 255},
     {255, 255, 255},
     {255, 192, 255}},
    {"L 123", {130, 130, 131}, 160, 123, 1, {131, 131, 131}, {147, 147, 147}, {114, 114, 116}},
    {"L 121, above the border",
     {129, 128, 128},
     0,
     121,
     1,
     {129, 130, 129},
     {145, 146, 145},
     {114, 113, 112}},
    {"L 120, red side", {128, 127, 127}, 0, 120, 1, {129, 128, 127}, {144, 145, 144}, {113, 112, 111}},
    {"L 120, cyan side", {127, 128, 128}, 120, 120, 1, {127, 130, 129}, {144, 144, 144}, {111, 113, 113}},
    {"dark red 127", {127, 0, 0}, 0, 60, 240, {128, 0, 0}, {143, 0, 0}, {113, 0, 0}},
    {"dark red 128", {128, 0, 0}, 0, 60, 240, {128, 0, 0}, {143, 0, 0}, {113, 0, 0}},
    {"pink 255,127,127", {255, 127, 127}, 0, 180, 240, {255, 129, 128}, {255, 176, 175}, {255, 82, 81}},
    {"pink 255,128,128", {255, 128, 128}, 0, 180, 240, {255, 129, 128}, {255, 176, 175}, {255, 82, 81}},
};

TEST(ColorModel, RgbToHlsBackAndShades)
{
    for (const ColorCase &c : ColorCases) {
        SCOPED_TRACE(c.name);
        int hue = -1, luminance = -1, saturation = -1;
        ColorRGBToHLS(ValueOf(c.color), hue, luminance, saturation);
        EXPECT_EQ(hue, c.hue);
        EXPECT_EQ(luminance, c.luminance);
        EXPECT_EQ(saturation, c.saturation);
        EXPECT_EQ(Text(ColorHLSToRGB(c.hue, c.luminance, c.saturation)), Text(ValueOf(c.back)));

        const GrainShades shades = GrainShadesOf(ValueOf(c.color));
        EXPECT_EQ(Text(shades.lighter), Text(ValueOf(c.lighter)));
        EXPECT_EQ(shades.base, ValueOf(c.color)); // the colour itself, not its round trip
        EXPECT_EQ(Text(shades.darker), Text(ValueOf(c.darker)));
    }
}

struct HlsCase
{
    int hue, luminance, saturation;
    Rgb expected;
};

const HlsCase HlsCases[] = {
    {0, 120, 240, {255, 0, 0}},
    {240, 120, 240, {255, 0, 0}},
    {80, 120, 240, {0, 255, 0}},
    {160, 120, 240, {0, 0, 255}},
    {0, 1, 1, {3, 2, 0}},   // hue 0 takes the rising flank for green ...
    {240, 1, 1, {3, 0, 0}}, // ... hue 240 is not wrapped to 0
    {80, 270, 240, {255, 255, 255}},
    {0, 270, 240, {255, 255, 255}},
    {160, 270, 0, {255, 255, 255}},
    {160, 210, 0, {223, 223, 223}},
    {160, 0, 0, {0, 0, 0}},
    {120, 255, 100, {255, 255, 255}},
    {20, 135, 240, {255, 145, 32}},
    {200, 60, 120, {96, 32, 97}},
    {39, 100, 200, {196, 192, 18}},
    {40, 100, 200, {196, 196, 18}},
    {119, 130, 50, {115, 162, 162}},
    {120, 130, 50, {115, 163, 162}},
    {159, 90, 240, {0, 6, 192}},
    {160, 90, 240, {0, 0, 192}},
    {230, 200, 100, {230, 196, 204}},
    // M2 = 2720/240, M1 = 16 - M2; green: M1 + ((M2 - M1)*2 + 20)/40 is exactly 5.5 -> 6 (even),
    // (6*255 + 120)/240 = 6.875 -> 7. Summed in thirds it comes out a hair below 5.5.
    {2, 8, 85, {12, 7, 6}},
};

TEST(ColorModel, HlsToRgb)
{
    for (const HlsCase &c : HlsCases) {
        SCOPED_TRACE(testing::Message() << "H " << c.hue << " L " << c.luminance << " S " << c.saturation);
        EXPECT_EQ(Text(ColorHLSToRGB(c.hue, c.luminance, c.saturation)), Text(ValueOf(c.expected)));
    }
}

// The same model in whole numbers only: every value is kept as a fraction and rounded once, so
// halves are true halves. The renderer's floating point must agree with it everywhere.
namespace exact {

using i64 = long long;

i64 FloorDiv(i64 p, i64 q)
{
    i64 d = p / q;
    if (p % q != 0 && (p < 0) != (q < 0))
        --d;
    return d;
}

i64 RoundHalfEven(i64 p, i64 q) // q > 0
{
    const i64 f = FloorDiv(p, q);
    const i64 twice = 2 * (p - f * q);
    if (twice > q)
        return f + 1;
    if (twice < q)
        return f;
    return f % 2 == 0 ? f : f + 1;
}

void RgbToHls(int r, int g, int b, int &h, int &l, int &s)
{
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    l = int((i64(mx + mn) * 240 + 255) / 510);
    if (mx == mn) {
        h = 160;
        s = 0;
        return;
    }
    const int d = mx - mn;
    if (l <= 120)
        s = int((i64(d) * 480 + (mx + mn)) / (2 * i64(mx + mn)));
    else
        s = int((i64(d) * 480 + (510 - mx - mn)) / (2 * i64(510 - mx - mn)));
    const auto delta = [&](int c) { return int((i64(mx - c) * 80 + d) / (2 * i64(d))); };
    h = r == mx ? delta(b) - delta(g) : g == mx ? 80 + delta(r) - delta(b) : 160 + delta(g) - delta(r);
    if (h < 0)
        h += 240;
    if (h > 240)
        h -= 240;
}

// m1 and m2 as numerators over 240.
i64 Tone(i64 m1, i64 m2, int h)
{
    if (h < 0)
        h += 240;
    if (h > 240)
        h -= 240;
    if (h < 40)
        return RoundHalfEven(40 * m1 + (m2 - m1) * h + 4800, 9600);
    if (h < 120)
        return RoundHalfEven(m2, 240);
    if (h < 160)
        return RoundHalfEven(40 * m1 + (m2 - m1) * (160 - h) + 4800, 9600);
    return RoundHalfEven(m1, 240);
}

ColorValue HlsToRgb(int h, int l, int s)
{
    const auto clamp = [](i64 v) { return quint8(std::min<i64>(v, 255)); };
    if (s == 0) {
        const quint8 v = clamp(RoundHalfEven(i64(l) * 255, 240));
        return MakeColorValue(v, v, v);
    }
    const i64 m2 = l <= 120 ? i64(l) * (240 + s) + 120 : i64(l + s) * 240 - (i64(l) * s + 120);
    const i64 m1 = 480 * i64(l) - m2;
    const auto c = [&](int at) { return clamp(RoundHalfEven(Tone(m1, m2, at) * 255 + 120, 240)); };
    return MakeColorValue(c(h + 80), c(h), c(h - 80));
}

} // namespace exact

TEST(ColorModel, AgreesWithWholeNumberArithmetic)
{
    int mismatches = 0;
    for (int r = 0; r < 256; r += 3)
        for (int g = 1; g < 256; g += 5)
            for (int b = 2; b < 256; b += 7) {
                int h, l, s, eh, el, es;
                ColorRGBToHLS(MakeColorValue(quint8(r), quint8(g), quint8(b)), h, l, s);
                exact::RgbToHls(r, g, b, eh, el, es);
                if (h != eh || l != el || s != es) {
                    ADD_FAILURE() << "RGB " << r << "," << g << "," << b;
                    if (++mismatches > 5)
                        return;
                }
                const GrainShades shades = GrainShadesOf(MakeColorValue(quint8(r), quint8(g), quint8(b)));
                if (shades.lighter != exact::HlsToRgb(eh, el + el / 8, es)
                    || shades.darker != exact::HlsToRgb(eh, el - el / 8, es)) {
                    ADD_FAILURE() << "shades of RGB " << r << "," << g << "," << b;
                    if (++mismatches > 5)
                        return;
                }
            }
    // Luminance up to 270: the lighter shade of the lightest colours.
    for (int h = 0; h <= 240; ++h)
        for (int l = 0; l <= 270; l += 3)
            for (int s = 0; s <= 240; s += 4)
                if (ColorHLSToRGB(h, l, s) != exact::HlsToRgb(h, l, s)) {
                    ADD_FAILURE() << "HLS " << h << "," << l << "," << s << ": "
                                  << Text(ColorHLSToRGB(h, l, s)) << " instead of "
                                  << Text(exact::HlsToRgb(h, l, s));
                    if (++mismatches > 5)
                        return;
                }
}

TEST(ColorModel, HexIsBlueGreenRedInUpperCase)
{
    const struct
    {
        ColorValue color;
        const char *hex;
    } cases[] = {
        {MakeColorValue(255, 0, 0), "0000FF"}, // pure red
        {MakeColorValue(0, 255, 0), "00FF00"},
        {MakeColorValue(0, 0, 255), "FF0000"},
        {0x000000, "000000"},
        {0xFFFFFF, "FFFFFF"},
        {0xABCDEF, "ABCDEF"},
        {0x010203, "010203"},
        {0x7F000A0Bu, "000A0B"}, // the top byte is no part of a colour value
    };
    for (const auto &c : cases)
        EXPECT_EQ(ColorToHex(c.color).toStdString(), c.hex);
}

} // namespace
