#pragma once

#include <QFont>

// The pixel layouts were drawn for Tahoma and Calibri. Where the system has neither, Wine's
// Tahoma clone and Carlito (metric-compatible with Calibri) stand in.
namespace Fonts {

// Starts loading the system's font configuration on a thread of its own (where Qt takes its
// fonts from fontconfig), so that it is read while the application object connects to its
// display instead of after it; RegisterFallbacks waits for it. Call it before the application
// object exists: it returns `argc`, for the application's base initialiser.
int &LoadConfigurationMeanwhile(int &argc);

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
