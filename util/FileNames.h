#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The path of an existing file or folder whose name matches `path` when letter case is
// ignored: names kept in design files and settings come from case-insensitive file systems.
// The exact name wins when it exists; otherwise the first match in name order. A name on disk
// that is not UTF-8 matches as it reads in Windows-1250 (see FileNameFromNative). Empty when
// nothing matches.
QString FindPathCaseInsensitive(const QString &path);

// True when `path` names an existing regular file, letter case ignored.
bool FileExistsCaseInsensitive(const QString &path);

// A name that can safely become one component of a path: not empty, not "." or "..",
// no separator of any platform, no NUL.
bool IsPlainFileName(const QString &name);

// The file name with its last extension replaced by `extension` (which starts with a dot);
// a name without extension gets it appended. Folders in the path are left alone.
QString ChangeFileExt(const QString &path, const QString &extension);

// Names as the disk holds them. On Linux a name is bytes; one that is not valid UTF-8 (made
// on Windows and unpacked here, say) keeps its bytes: every byte from 0x80 up is carried as
// the code point U+DC00 + byte, which no decoded name holds, so the path still leads to the
// file through NativeFileName, PathExists, IsExistingFile, FolderEntries and NativeFile.
// Windows names are always Unicode and carry nothing.
QString FileNameFromNative(const QByteArray &name);
QByteArray NativeFileName(const QString &path);
// The name as the user reads it: carried bytes decoded as Windows-1250, the code page of
// the system that made them.
QString DisplayFileName(const QString &name);

// The entries of `folder` ("." and ".." left out), whatever their names, in name order.
QStringList FolderEntries(const QString &folder);
bool PathExists(const QString &path);
// True when `path` names an existing regular file (a link to one included).
bool IsExistingFile(const QString &path);
