#pragma once

#include <QString>
#include <QStringList>

// The grain-pattern strips in the folder "vzory" of the data folder.

// dataPath + "vzory" + separator + grainName + ".bmp". Empty when the grain name is not a
// plain file name (a separator, "..", empty): a design file can never make the program read
// outside the pattern folder.
QString PatternFilePath(const QString &dataPath, const QString &grainName);

// The existing pattern file for the grain name, found whatever the case of its name (and a
// name that is not UTF-8 as it reads in Windows-1250); empty when there is none or the name
// is not a plain file name. The path may carry bytes: open it with NativeFile.
QString FindPatternFile(const QString &dataPath, const QString &grainName);

// The grain sizes for the user: every "*.bmp" file in the pattern folder (letter case of the
// extension ignored, hidden files included, a name that is not UTF-8 read as Windows-1250)
// as its name without extension, in file-name order ignoring case, upper-cased letter by
// letter so that FindPatternFile finds every name listed.
QStringList ListGrainSizes(const QString &dataPath);
