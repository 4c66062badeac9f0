#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

// A program folder in a temporary directory: the place of a (pretend) executable, its
// settings file, "pantone.txt" and the data folder with its pattern strips.
class ProgramFolder
{
public:
    ProgramFolder();

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // The executable path to hand to InitSetup or the main window.
    QString executablePath() const;
    // The settings file the program uses for that executable.
    QString iniPath() const;
    // The data folder "DATA" with its "vzory" subfolder, created.
    QString dataPath() const;
    QString patternFolder() const;

    void writeFile(const QString &name, const QByteArray &bytes) const;
    QByteArray readFile(const QString &name) const;

    // A colour list of `count` entries "C0", "C1", ... with distinct colours.
    void writePantone(int count) const;
    // Writes a strip of `sprites` square sprites of `size` pixels, each a filled square of
    // `grainColor` inside a white border of one pixel, as vzory/<name>.bmp.
    QString writeStrip(const QString &name, int sprites, int size, QRgb grainColor = qRgb(0, 0, 0)) const;
    // Writes `image` as vzory/<name>.bmp.
    QString writePatternImage(const QString &name, const QImage &image) const;

private:
    QTemporaryDir m_dir;
};

// A settings file's [WINDOW] section with the given placement, as the program writes it.
QByteArray WindowIni(int state, int left, int top, int width, int height);
