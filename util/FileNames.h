#pragma once

#include <QString>

// The path of an existing file or folder whose name matches `path` when letter case is
// ignored: names kept in design files and settings come from case-insensitive file systems.
// The exact name wins when it exists. Empty when nothing matches.
QString FindPathCaseInsensitive(const QString &path);

// True when `path` names an existing regular file, letter case ignored.
bool FileExistsCaseInsensitive(const QString &path);

// A name that can safely become one component of a path: not empty, not "." or "..",
// no separator of any platform, no NUL.
bool IsPlainFileName(const QString &name);

// The file name with its last extension replaced by `extension` (which starts with a dot);
// a name without extension gets it appended. Folders in the path are left alone.
QString ChangeFileExt(const QString &path, const QString &extension);
