#pragma once

#include <QFile>

// A file opened by its name as the disk holds it: also a name that is not UTF-8 and is
// carried as bytes (FileNameFromNative in util/FileNames.h), which QFile cannot reach.
// Such a file opens for reading only.
class NativeFile : public QFile
{
public:
    using QFile::open;
    using QFile::QFile;

    bool open(OpenMode mode) override;
};
