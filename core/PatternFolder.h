#pragma once

#include <QString>
#include <QStringList>

// The grain-pattern strips in the folder "vzory" of the data folder.

// dataPath + "vzory" + separator + grainName + ".bmp". Empty when the grain name is not a
// plain file name (a separator, "..", empty): a design file can never make the program read
// outside the pattern folder.
QString PatternFilePath(const QString &dataPath, const QString &grainName);

// The existing pattern file for the grain name, found whatever the case of its name;
// empty when there is none or the name is not a plain file name.
QString FindPatternFile(const QString &dataPath, const QString &grainName);

// The grain sizes for the user: every "*.bmp" in the pattern folder (letter case of the
// extension ignored, hidden files included) as its name without extension, upper-cased by
// the Czech locale, sorted by name ignoring case.
QStringList ListGrainSizes(const QString &dataPath);
