#pragma once

#include <QChar>
#include <QString>

// Folder paths, fields of a line, and the Czech code tables.

// The path, ending in exactly one added native separator when it did not end in one.
QString AddBackslash(const QString &path);

// Field `index` (from 0) of `text` split at `separator`; line breaks in the text also
// separate fields and a NUL ends the text. Empty when the text does not reach that field.
QString GetToken(const QString &text, QChar separator, qint32 index);

// Code tables: 0 plain ASCII, 1 ISO-8859-2, 2 CP852, 3 Kamenicky, 4 the letters themselves
// (Windows-1250). A table number outside 0..4, or a character in no table, is left alone.
QChar ConvertCzechChar(QChar c, qint32 sourceTable, qint32 targetTable);
QString ConvertCzechText(const QString &text, qint32 sourceTable, qint32 targetTable);
