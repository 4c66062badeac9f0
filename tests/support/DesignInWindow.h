#pragma once

#include "core/DesignFile.h"
#include "core/Fill.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

class FillListView;
class TMain;

// Designs put into the main window the way a user puts them there: written to a design file
// and opened, or changed through the window's own commands. The window's controls are found
// by their object names.
namespace DesignInWindow {

// Opens `design` as a saved design file (of the test's own, outside the data folder) is
// opened: its history starts from it, and it counts as unchanged. Fills whose pattern cannot be
// read are opened all the same; the message lands in `drawError` when given.
void Open(TMain &window, const DesignRecord &design, QString *drawError = nullptr);
// The design in the window with `fill` added at the end, opened as above with the window's
// base colour; the fill's position.
int AddFill(TMain &window, const QString &caption, const QStringList &subItems, int state = 1);
// Changes the design as a user would, so that it needs saving: another base colour.
void MakeChanged(TMain &window);
// A click on the state picture of the fill at `position`: shows or hides it.
void ClickEye(TMain &window, int position);

template<class T = QWidget>
T *Control(const QWidget &window, const char *name)
{
    T *control = window.findChild<T *>(QLatin1String(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

FillListView *List(const TMain &window);
QStringList Captions(const TMain &window);
// Selects the fill at `position` in the list, as a click on its name does.
void Select(TMain &window, int position);
// The position of the selected fill, -1 for none.
int Selected(const TMain &window);

} // namespace DesignInWindow
