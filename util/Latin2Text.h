#pragma once

#include <QByteArray>
#include <QStringView>

#include <optional>

// ISO-8859-2 from its own table, for a Qt that has no encoder of it (the Windows build's Qt,
// built without ICU, knows only the Unicode encodings and Latin-1). Empty when a character of
// `text` has no place in the code.
std::optional<QByteArray> ToLatin2(QStringView text);
