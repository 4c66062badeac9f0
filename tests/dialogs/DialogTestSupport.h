#pragma once

#include "core/Pantone.h"
#include "support/PantoneListScope.h"
#include "support/PictureColors.h"

#include <QImage>
#include <QList>
#include <QRgb>
#include <QSet>
#include <QString>

#include <ostream>

class QComboBox;
class QWidget;

// Readable failure messages for texts.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// Helpers shared by the dialog tests: looking at what a widget shows and acting on controls
// the way a user does.
namespace DialogTest {

// What the widget shows on screen, as 32-bit pixels.
QImage Grab(QWidget *widget);

// Every colour in the picture (shared with the other tests).
using TestPictures::ColorsIn;

// Shows the window and makes it the active one, so that focus and Tab work.
void ShowActive(QWidget *window);

// The control of `window` that holds the keyboard focus (a box's inner edit counts as the box).
QWidget *FocusedControl(QWidget *window);

// Whether the window (not yet shown) stands in the middle of the primary screen.
bool CentredOnScreen(const QWidget *window);

// Opens the box's list, moves to entry `index` and presses Enter.
void PickEntry(QComboBox *box, int index);

// Setting the colour list (shared with the other tests).
using TestPantone::Entry;
using TestPantone::SetPantoneList;

} // namespace DialogTest
