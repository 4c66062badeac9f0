#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The 8-bit code page of the program's own text files: Windows-1250 on every platform.
// A character the code page cannot hold is written as '?'.
QString FromAnsi(QByteArrayView bytes);
QByteArray ToAnsi(QStringView text);
