#include "core/Config.h"

#include "core/IniFile.h"
#include "util/FileNames.h"
#include "util/NumberText.h"
#include "util/Orvik.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryFile>

TSetup Setup;
TProgramPlaces Places;

namespace {

const QString FoldersSection = QStringLiteral("FOLDERS");
const QString WindowSection = QStringLiteral("WINDOW");
const QString ColorsSection = QStringLiteral("COLORS");
const QString FilesSection = QStringLiteral("FILES");
const QString RecentSection = QStringLiteral("RECENT");

QString RecentKey(int i)
{
    return QStringLiteral("File%1").arg(i + 1);
}

// Two names of one design file: Windows finds files whatever the case of their names.
bool SameFile(const QString &a, const QString &b)
{
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    return QDir::cleanPath(QDir::fromNativeSeparators(a))
               .compare(QDir::cleanPath(QDir::fromNativeSeparators(b)), cs)
           == 0;
}
const QString CustomerSection = QStringLiteral("CUSTOMER");

QSize PrimaryScreenSize()
{
    // Without a GUI application (or a screen) there is nothing to centre on.
    const auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    const QScreen *screen = app ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? screen->size() : QSize(0, 0);
}

// A missing key or one that is not a whole number leaves the field as it is.
void ReadInteger(const IniFile &ini, const QString &section, const QString &key, qint32 &field)
{
    if (!ini.hasKey(section, key))
        return;
    if (const std::optional<qint32> value = ParseInteger(ini.readString(section, key, QString())))
        field = *value;
}

void ReadComponent(const IniFile &ini, const QString &section, const QString &key, quint8 &field)
{
    qint32 value = field;
    ReadInteger(ini, section, key, value);
    field = quint8(quint32(value) & 0xFFu);
}

// The settings file as Windows finds it: "kalvenor-designer.ini" is the same file as
// ".INI". Reading and writing both go to the file that is there.
void FindSettingsFile()
{
    const QString found = FindPathCaseInsensitive(Setup.IniName);
    if (!found.isEmpty())
        Setup.IniName = found;
}

QString UserFolder(QStandardPaths::StandardLocation location)
{
    QString folder = QStandardPaths::writableLocation(location);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return AddBackslash(QDir::toNativeSeparators(folder));
}

// The user's own places for a program folder that cannot be written.
void UseUserPlaces()
{
    Setup.IniName = UserFolder(QStandardPaths::AppConfigLocation) + QFileInfo(Setup.IniName).fileName();
    Places.OutputPath = UserFolder(QStandardPaths::AppLocalDataLocation);
    Places.DefaultDataPath = UserFolder(QStandardPaths::DocumentsLocation)
                             + QStringLiteral("Kalvenor Designer") + QDir::separator();
    // The file dialogs start here: it is there from the first start on.
    QDir().mkpath(Places.DefaultDataPath);
}

} // namespace

bool FolderIsWritable(const QString &folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".kalvenor-write-probe-XXXXXX")));
    return probe.open();
}

QString OutputFolder()
{
    if (!Places.ProgramFolderWritable)
        QDir().mkpath(Places.OutputPath);
    return Places.OutputPath;
}

QString PatternDataPath()
{
    if (Places.ProgramFolderWritable || QFileInfo(Setup.DataPath + QStringLiteral("vzory")).isDir())
        return Setup.DataPath;
    return Places.ShippedDataPath;
}

void InitSetup()
{
    InitSetup(QCoreApplication::applicationFilePath());
}

void InitSetup(const QString &executablePath)
{
    const QFileInfo executable(executablePath);
    const QString fullPath = QDir::toNativeSeparators(executable.absoluteFilePath());

    Setup.ExePath = AddBackslash(QDir::toNativeSeparators(executable.absolutePath()));
    Setup.IniName = ChangeFileExt(fullPath, QStringLiteral(".INI"));
    Setup.ExeName = ChangeFileExt(executable.fileName(), QString());
    Setup.DataPath = Setup.ExePath + QStringLiteral("DATA") + QDir::separator();

    // A program folder that is there but refuses new files is an installed copy's. (One that
    // is not a folder at all cannot hold a running program; its writes fail and say so.)
    Places.ProgramFolderWritable = !QFileInfo(Setup.ExePath).isDir() || FolderIsWritable(Setup.ExePath);
    Places.ShippedDataPath = Setup.DataPath;
    Places.DefaultDataPath = Setup.DataPath;
    Places.OutputPath = Setup.ExePath;
    if (!Places.ProgramFolderWritable) {
        UseUserPlaces();
        Setup.DataPath = Places.DefaultDataPath;
    }

    const QSize screen = PrimaryScreenSize();
    Setup.WindowState = 0;
    Setup.WindowTop = screen.height() / 2 - 300;
    Setup.WindowLeft = screen.width() / 2 - 400;
    Setup.WindowWidth = 800;
    Setup.WindowHeight = 600;

    Setup.ColorInfo.PantoneIndex = -1;
    Setup.ColorInfo.Red = 0;
    Setup.ColorInfo.Green = 0;
    Setup.ColorInfo.Blue = 0;

    Setup.LastFile.clear();
    Setup.RecentFiles.clear();

    Setup.Customer.Name = QStringLiteral("???");
    Setup.Customer.Street = QStringLiteral("Ulice?");
    Setup.Customer.City = QStringLiteral("Město");
    Setup.Customer.Zip = QStringLiteral("??? ??");
    Setup.Customer.Phone = QStringLiteral("+??? ??? ??? ???");
    Setup.Customer.Email = QStringLiteral("???@???.??");
}

void ReadSetup()
{
    FindSettingsFile();
    IniFile ini;
    if (!ini.load(Setup.IniName))
        return;

    const QString dataPath =
        AddBackslash(ini.readString(FoldersSection, QStringLiteral("DataPath"), Setup.DataPath));
    if (QFileInfo(dataPath).isDir())
        Setup.DataPath = dataPath;

    ReadInteger(ini, WindowSection, QStringLiteral("State"), Setup.WindowState);
    ReadInteger(ini, WindowSection, QStringLiteral("Top"), Setup.WindowTop);
    ReadInteger(ini, WindowSection, QStringLiteral("Left"), Setup.WindowLeft);
    ReadInteger(ini, WindowSection, QStringLiteral("Width"), Setup.WindowWidth);
    ReadInteger(ini, WindowSection, QStringLiteral("Height"), Setup.WindowHeight);

    ReadInteger(ini, ColorsSection, QStringLiteral("PantoneIndex"), Setup.ColorInfo.PantoneIndex);
    ReadComponent(ini, ColorsSection, QStringLiteral("Red"), Setup.ColorInfo.Red);
    ReadComponent(ini, ColorsSection, QStringLiteral("Green"), Setup.ColorInfo.Green);
    ReadComponent(ini, ColorsSection, QStringLiteral("Blue"), Setup.ColorInfo.Blue);

    const QString lastFile = ini.readString(FilesSection, QStringLiteral("LastFile"), Setup.LastFile);
    if (!lastFile.isEmpty() && QFileInfo(lastFile).isFile())
        Setup.LastFile = lastFile;

    // Missing files stay listed: the menu says so when one is chosen, and drops it then.
    Setup.RecentFiles.clear();
    for (int i = 0; i < MaxRecentFiles; ++i) {
        const QString file = ini.readString(RecentSection, RecentKey(i), QString());
        if (!file.isEmpty() && Setup.RecentFiles.size() < MaxRecentFiles
            && WithoutRecentFile(Setup.RecentFiles, file).size() == Setup.RecentFiles.size())
            Setup.RecentFiles.append(file);
    }

    TCustomer &customer = Setup.Customer;
    customer.Name = ini.readString(CustomerSection, QStringLiteral("Name"), customer.Name);
    customer.Street = ini.readString(CustomerSection, QStringLiteral("Street"), customer.Street);
    customer.City = ini.readString(CustomerSection, QStringLiteral("City"), customer.City);
    customer.Zip = ini.readString(CustomerSection, QStringLiteral("Zip"), customer.Zip);
    customer.Phone = ini.readString(CustomerSection, QStringLiteral("Phone"), customer.Phone);
    customer.Email = ini.readString(CustomerSection, QStringLiteral("Email"), customer.Email);
}

bool WriteSetup(QString *errorText)
{
    FindSettingsFile();
    IniFile ini;
    // Keys of others stay in the file; a file that is there but cannot be read is not replaced
    // by one that would lose them.
    if (QFileInfo::exists(Setup.IniName) && !ini.load(Setup.IniName)) {
        if (errorText) {
            *errorText = QStringLiteral("Soubor nastavení %1 nelze přečíst, a proto ani uložit.")
                             .arg(QDir::toNativeSeparators(Setup.IniName));
        }
        return false;
    }

    // The user's configuration folder of an installed copy may not exist yet.
    if (!Places.ProgramFolderWritable)
        QDir().mkpath(QFileInfo(Setup.IniName).absolutePath());

    ini.writeString(FoldersSection, QStringLiteral("DataPath"), Setup.DataPath);

    ini.writeString(WindowSection, QStringLiteral("State"), QString::number(Setup.WindowState));
    ini.writeString(WindowSection, QStringLiteral("Top"), QString::number(Setup.WindowTop));
    ini.writeString(WindowSection, QStringLiteral("Left"), QString::number(Setup.WindowLeft));
    ini.writeString(WindowSection, QStringLiteral("Width"), QString::number(Setup.WindowWidth));
    ini.writeString(WindowSection, QStringLiteral("Height"), QString::number(Setup.WindowHeight));

    const TColorInfo &color = Setup.ColorInfo;
    ini.writeString(ColorsSection, QStringLiteral("PantoneIndex"), QString::number(color.PantoneIndex));
    ini.writeString(ColorsSection, QStringLiteral("Red"), QString::number(color.Red));
    ini.writeString(ColorsSection, QStringLiteral("Green"), QString::number(color.Green));
    ini.writeString(ColorsSection, QStringLiteral("Blue"), QString::number(color.Blue));

    ini.writeString(FilesSection, QStringLiteral("LastFile"), Setup.LastFile);

    // A section of its own, there once the list has held a design; every key is written, so
    // an entry dropped from the list leaves the file too.
    if (!Setup.RecentFiles.isEmpty() || ini.hasKey(RecentSection, RecentKey(0))) {
        for (int i = 0; i < MaxRecentFiles; ++i)
            ini.writeString(RecentSection, RecentKey(i), Setup.RecentFiles.value(i));
    }

    const TCustomer &customer = Setup.Customer;
    ini.writeString(CustomerSection, QStringLiteral("Name"), customer.Name);
    ini.writeString(CustomerSection, QStringLiteral("Street"), customer.Street);
    ini.writeString(CustomerSection, QStringLiteral("City"), customer.City);
    ini.writeString(CustomerSection, QStringLiteral("Zip"), customer.Zip);
    ini.writeString(CustomerSection, QStringLiteral("Phone"), customer.Phone);
    ini.writeString(CustomerSection, QStringLiteral("Email"), customer.Email);

    return ini.save(Setup.IniName, errorText);
}

QStringList WithRecentFile(const QStringList &recent, const QString &file)
{
    QStringList list = WithoutRecentFile(recent, file);
    list.prepend(file);
    while (list.size() > MaxRecentFiles)
        list.removeLast();
    return list;
}

QStringList WithoutRecentFile(const QStringList &recent, const QString &file)
{
    QStringList list;
    for (const QString &entry : recent) {
        if (!SameFile(entry, file))
            list.append(entry);
    }
    return list;
}
