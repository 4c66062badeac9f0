#pragma once

#include <QString>

// The files that output writes into the program folder `exePath` (ending in a separator).
namespace OutputFiles {

inline QString BaseColorSwatch(const QString &exePath)
{
    return exePath + QStringLiteral("temp.bmp");
}
inline QString FillTablePicture(const QString &exePath)
{
    return exePath + QStringLiteral("list.bmp");
}
inline QString ReportFile(const QString &exePath)
{
    return exePath + QStringLiteral("kalvenor.rav");
}
inline QString InquiryPdf(const QString &exePath)
{
    return exePath + QStringLiteral("ALDERMONT Kalvenor Designer") + QStringLiteral(".pdf");
}

} // namespace OutputFiles
