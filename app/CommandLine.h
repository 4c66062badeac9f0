#pragma once

#include <QString>
#include <QStringList>

// The design file given on the command line (what a file manager passes on a double-click):
// the first argument after the program's name, as an absolute native path; a "file:" URL is
// taken as the file it names. Empty when no file is given.
QString DesignFileArgument(const QStringList &arguments);
