// make-colour-list: writes the sample colour list that ships as data/pantone.txt.
//
// Usage:   make-colour-list <output file>
// Example: <build>/tools/make-colour-list/make-colour-list data/pantone.txt
//
// The names and values are our own: "KV <number> <hue word>", numbered by hue family (1xx whites
// and creams, 2xx greys and blacks, 3xx sands, 4xx browns and earths, 5xx yellows and oranges,
// 6xx reds and pinks, 7xx violets and blues, 8xx turquoises and greens, 9xx olives and mints),
// each family a ramp from light to dark in HSL. The file is Windows-1250 without a byte-order
// mark, one colour a line: name, Tab, red, Tab, green, Tab, blue, CR LF.
//
// A colour's line number is its index in every saved design: add new families at the end and
// never reorder the table once designs exist.

#include <QCoreApplication>
#include <QSaveFile>
#include <QStringEncoder>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

struct Tone
{
    double saturation;
    double lightness;
};

struct Family
{
    int firstNumber;
    const char *word; // UTF-8
    double hue;       // degrees
    std::vector<Tone> tones;
};

std::vector<Tone> Ramp(double saturation, std::vector<double> lightness)
{
    std::vector<Tone> tones;
    for (double l : lightness)
        tones.push_back({saturation, l});
    return tones;
}

const std::vector<Family> &Families()
{
    static const std::vector<Family> table{
        {101,
         "bílá",
         0,
         {{0, 1.00},
          {0.30, 0.97},
          {0.35, 0.95},
          {0.20, 0.97},
          {0.15, 0.95},
          {0, 0.96},
          {0.25, 0.94},
          {0.12, 0.93}}},
        {111,
         "krém",
         42,
         {{0.60, 0.92}, {0.55, 0.89}, {0.50, 0.86}, {0.48, 0.83}, {0.45, 0.80}, {0.42, 0.77}}},
        {201, "šedá", 0, Ramp(0, {0.90, 0.84, 0.78, 0.72, 0.66, 0.60, 0.54, 0.48, 0.42, 0.36})},
        {211, "kámen", 35, Ramp(0.10, {0.86, 0.80, 0.73, 0.66, 0.59, 0.52, 0.45, 0.38})},
        {221, "ocel", 210, Ramp(0.12, {0.86, 0.80, 0.73, 0.66, 0.59, 0.52, 0.45, 0.38})},
        {231, "grafit", 220, Ramp(0.06, {0.31, 0.27, 0.23, 0.19})},
        {241, "černá", 0, Ramp(0, {0.13, 0.09, 0.05, 0.00})},
        {301, "písek", 38, Ramp(0.38, {0.86, 0.81, 0.76, 0.71, 0.66, 0.61})},
        {311, "béžová", 30, Ramp(0.28, {0.83, 0.77, 0.71, 0.65, 0.59, 0.53})},
        {401, "hnědá", 24, Ramp(0.40, {0.50, 0.44, 0.38, 0.32, 0.27, 0.22, 0.18, 0.14})},
        {411, "cihlová", 14, Ramp(0.52, {0.62, 0.56, 0.50, 0.45, 0.40, 0.35})},
        {421, "okrová", 38, Ramp(0.62, {0.62, 0.56, 0.50, 0.45, 0.40})},
        {501,
         "žlutá",
         52,
         {{0.85, 0.86}, {0.88, 0.76}, {0.90, 0.66}, {0.92, 0.56}, {0.90, 0.50}, {0.85, 0.44}}},
        {511,
         "oranž",
         28,
         {{0.85, 0.84}, {0.88, 0.74}, {0.90, 0.64}, {0.92, 0.55}, {0.90, 0.49}, {0.85, 0.43}}},
        {601, "korál", 8, Ramp(0.72, {0.78, 0.70, 0.62})},
        {611, "rudá", 2, Ramp(0.72, {0.80, 0.70, 0.60, 0.50, 0.43, 0.36, 0.29})},
        {621, "růžová", 340, Ramp(0.60, {0.91, 0.86, 0.81, 0.75, 0.68, 0.60})},
        {631, "vínová", 345, Ramp(0.55, {0.40, 0.34, 0.28, 0.22})},
        {701, "lila", 285, Ramp(0.45, {0.89, 0.84, 0.79, 0.73})},
        {711, "fialová", 272, Ramp(0.40, {0.82, 0.72, 0.62, 0.52, 0.43, 0.35, 0.27})},
        {721, "modrá", 214, Ramp(0.60, {0.89, 0.82, 0.74, 0.66, 0.58, 0.50, 0.42, 0.35, 0.28, 0.21})},
        {801, "tyrkys", 182, Ramp(0.50, {0.86, 0.77, 0.68, 0.58, 0.48, 0.39, 0.30})},
        {811, "zelená", 128, Ramp(0.42, {0.86, 0.78, 0.70, 0.62, 0.54, 0.46, 0.39, 0.32, 0.26, 0.20})},
        {901, "oliva", 68, Ramp(0.34, {0.70, 0.61, 0.52, 0.43, 0.34, 0.26})},
        {911, "máta", 155, Ramp(0.38, {0.91, 0.86, 0.80, 0.74})},
        {921, "khaki", 52, Ramp(0.24, {0.66, 0.58, 0.50, 0.42})},
    };
    return table;
}

// The first whites are tinted by hand: warm, cool and neutral, each at its own hue.
double ToneHue(const Family &family, std::size_t tone)
{
    if (family.firstNumber != 101)
        return family.hue;
    static const double whiteHues[] = {0, 45, 40, 210, 200, 0, 30, 60};
    return whiteHues[tone % std::size(whiteHues)];
}

int Channel(double m1, double m2, double hue)
{
    hue = std::fmod(hue + 360.0, 360.0);
    double value = m1;
    if (hue < 60)
        value = m1 + (m2 - m1) * hue / 60.0;
    else if (hue < 180)
        value = m2;
    else if (hue < 240)
        value = m1 + (m2 - m1) * (240.0 - hue) / 60.0;
    return std::clamp(static_cast<int>(std::lround(value * 255.0)), 0, 255);
}

QString Line(const QString &name, double hue, const Tone &tone)
{
    const double l = tone.lightness;
    const double s = tone.saturation;
    const double m2 = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double m1 = 2.0 * l - m2;
    return QStringLiteral("%1\t%2\t%3\t%4\r\n")
        .arg(name)
        .arg(Channel(m1, m2, hue + 120.0))
        .arg(Channel(m1, m2, hue))
        .arg(Channel(m1, m2, hue - 120.0));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "Usage: make-colour-list <output file>\n");
        return 2;
    }

    QString text;
    int count = 0;
    for (const Family &family : Families()) {
        for (std::size_t i = 0; i < family.tones.size(); ++i) {
            const QString name = QStringLiteral("KV %1 %2")
                                     .arg(family.firstNumber + static_cast<int>(i))
                                     .arg(QString::fromUtf8(family.word));
            text += Line(name, ToneHue(family, i), family.tones[i]);
            ++count;
        }
    }

    QStringEncoder encoder("windows-1250");
    if (!encoder.isValid()) {
        std::fprintf(stderr, "This Qt has no Windows-1250 encoder\n");
        return 1;
    }
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) {
        std::fprintf(stderr, "A name does not fit Windows-1250\n");
        return 1;
    }
    QSaveFile file(arguments.at(1));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    std::printf("%s: %d colours\n", qPrintable(arguments.at(1)), count);
    return 0;
}
