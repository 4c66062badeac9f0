#pragma once

#include <QStringList>
#include <QStringView>

// Splits text into lines by this program's one rule for its text: a line ends at CR LF, CR or
// LF; a NUL ends the text; a break at the very end starts no further line; empty text has none.
QStringList SplitTextLines(QStringView text);
