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

// Where the program writes. A copy unpacked anywhere writes into its own folder, as it always
// has. An installed copy may not write its folder (Program Files, /usr): it keeps the settings
// file in the user's configuration folder, starts the data folder in the user's documents and
// writes its output files into a folder of its own in the user's data. What the program only
// reads (the colour list, the report file, the installation settings, the shipped pattern
// strips) stays in the program folder either way.
struct TProgramPlaces
{
    bool ProgramFolderWritable = true;
    QString DefaultDataPath; // the data folder before the settings file says otherwise
    QString ShippedDataPath; // the program folder's own "DATA", with the shipped pattern strips
    QString OutputPath;      // temp.bmp, list.bmp and the PDF; ending in a separator
};

extern TProgramPlaces Places;

// Whether new files can be created in `folder`: one is really created and removed again.
// Permission bits cannot tell (an administrator ignores them, a read-only mount does not
// show in them).
bool FolderIsWritable(const QString &folder);

// The folder for the output files, created if it is missing. Ends in a separator.
QString OutputFolder();

// The data folder whose "vzory" holds the pattern strips: the data folder itself, except in an
// installed copy whose data folder has no "vzory", which uses the strips it ships.
QString PatternDataPath();

// Fills Setup and Places from the running executable's path and the defaults.
void InitSetup();
// The same for an executable at `executablePath` (the program folder is its folder).
void InitSetup(const QString &executablePath);
// Overlays Setup with the settings file; nothing happens when the file does not exist.
void ReadSetup();
// Writes every key of Setup into the settings file. On failure returns false and, when
// given, a reason fit to show the user; the file on disk is then as it was.
bool WriteSetup(QString *errorText = nullptr);
