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

// `font` in bold. Wine's Tahoma clone keeps its bold strokes only in the hand-drawn bitmaps of
// its bold face (the outlines there are the regular ones at bold spacing), and those bitmaps
// are drawn only for unsmoothed, fully hinted text: with the clone standing in, bold Tahoma is
// drawn so.
QFont Bold(QFont font);

} // namespace Fonts
