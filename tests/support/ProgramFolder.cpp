/*
 * Builds a throwaway program folder and fills it with generated settings, colours and pattern
 * strips. All paths derive from one temporary directory, which is deleted with the object, so the
 * object must outlive their use. The constructor creates the pattern folder because the image
 * writers save into it without creating it.
 */
#include "support/ProgramFolder.h"

#include <QDir>
#include <QFile>

ProgramFolder::ProgramFolder()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("DATA/vzory"));
}

QString ProgramFolder::executablePath() const
{
    return m_dir.filePath(QStringLiteral("kalvenor-designer"));
}

QString ProgramFolder::iniPath() const
{
    return m_dir.filePath(QStringLiteral("kalvenor-designer.INI"));
}

QString ProgramFolder::dataPath() const
{
    // Ends with a separator, so a file name can be appended directly.
    return m_dir.filePath(QStringLiteral("DATA")) + QDir::separator();
}

QString ProgramFolder::patternFolder() const
{
    return m_dir.filePath(QStringLiteral("DATA/vzory"));
}

void ProgramFolder::writeFile(const QString &name, const QByteArray &bytes) const
{
    QFile file(m_dir.filePath(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray ProgramFolder::readFile(const QString &name) const
{
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void ProgramFolder::writePantone(int count) const
{
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        // The factors are odd, so each channel repeats only after 256 entries; up to that count
        // the colours differ. Entry 7 gets 3, 125, 115.
        text += "C" + QByteArray::number(i) + '\t' + QByteArray::number((i * 37) % 256) + '\t'
                + QByteArray::number((i * 91) % 256) + '\t' + QByteArray::number((i * 53) % 256) + "\r\n";
    }
    writeFile(QStringLiteral("pantone.txt"), text);
}

QString ProgramFolder::writeStrip(const QString &name, int sprites, int size, QRgb grainColor) const
{
    QImage strip(sprites * size, size, QImage::Format_RGB888);
    strip.fill(Qt::white);
    // Sprite k starts at x = k * size. With size 5 the grain covers 1 to 3 in both directions;
    // sizes below 3 leave it blank.
    for (int k = 0; k < sprites; ++k)
        for (int x = 1; x < size - 1; ++x)
            for (int y = 1; y < size - 1; ++y)
                strip.setPixel(k * size + x, y, grainColor);
    return writePatternImage(name, strip);
}

QString ProgramFolder::writePatternImage(const QString &name, const QImage &image) const
{
    const QString path = patternFolder() + QLatin1Char('/') + name + QStringLiteral(".bmp");
    image.save(path, "BMP");
    return path;
}

QByteArray WindowIni(int state, int left, int top, int width, int height)
{
    // Top precedes Left in the text, hence the swapped arguments.
    return QStringLiteral("[WINDOW]\r\nState=%1\r\nTop=%2\r\nLeft=%3\r\nWidth=%4\r\nHeight=%5\r\n")
        .arg(state)
        .arg(top)
        .arg(left)
        .arg(width)
        .arg(height)
        .toLatin1();
}
