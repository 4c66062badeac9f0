#pragma once

#include <QFont>

// The pixel layouts were drawn for Tahoma and Calibri. Where the system has neither, Wine's
// Tahoma clone and Carlito (metric-compatible with Calibri) stand in.
namespace Fonts {

// Registers the stand-ins with the application; call once after the application exists.
void RegisterFallbacks();

QFont Tahoma(int pointSize);
QFont TahomaPixels(int pixelHeight);
QFont Calibri(int pixelHeight);

} // namespace Fonts
