#pragma once

#include <QString>
#include <QStringList>

// The settings record, its defaults and its file beside the executable.

struct TCustomer
{
    QString Name;
    QString Street;
    QString City;
    QString Zip;
    QString Phone;
    QString Email;
};

struct TColorInfo
{
    qint32 PantoneIndex = -1;
    quint8 Red = 0;
    quint8 Green = 0;
    quint8 Blue = 0;
};

struct TSetup
{
    QString ExePath;  // program folder, ending in a separator
    QString ExeName;  // executable name without folder and extension
    QString IniName;  // full path of the settings file
    QString DataPath; // data folder, ending in a separator
    qint32 WindowState = 0;
    qint32 WindowTop = 0;
    qint32 WindowLeft = 0;
    qint32 WindowWidth = 0;
    qint32 WindowHeight = 0;
    QString LastFile; // current design file, empty for none
    // The designs last opened or saved, the newest first, at most MaxRecentFiles.
    QStringList RecentFiles;
    TCustomer Customer;
    TColorInfo ColorInfo;
};

extern TSetup Setup;

constexpr int MaxRecentFiles = 8;

// `recent` with `file` put first: an entry naming the same file goes, and the list keeps at
// most MaxRecentFiles entries. Names are compared as the file system compares them.
QStringList WithRecentFile(const QStringList &recent, const QString &file);
// `recent` without the entries naming `file`.
QStringList WithoutRecentFile(const QStringList &recent, const QString &file);

// Fills Setup from the running executable's path and the defaults.
void InitSetup();
// The same for an executable at `executablePath` (the program folder is its folder).
void InitSetup(const QString &executablePath);
// Overlays Setup with the settings file; nothing happens when the file does not exist.
void ReadSetup();
// Writes every key of Setup into the settings file. On failure returns false and, when
// given, a reason fit to show the user; the file on disk is then as it was.
bool WriteSetup(QString *errorText = nullptr);
