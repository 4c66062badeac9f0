#pragma once

#include <QIcon>
#include <QPoint>
#include <QRect>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Pieces that every window of the program builds alike.
namespace DialogParts {

// A push button that never reacts to Enter: no button of the program does.
QPushButton *MakeButton(QWidget *parent, const QString &text, const QRect &geometry, const QIcon &glyph = {});

// A bold caption of its own text's size at `place`.
QLabel *MakeBoldLabel(QWidget *parent, const QString &text, QPoint place);
// Makes `label` bold and sizes it to its text.
void SetBold(QLabel *label);

// A group box whose frame line runs through the middle of its caption, which interrupts it,
// so that what the group holds at its fixed places stands clear below the line.
QGroupBox *MakeGroupBox(QWidget *parent, const QString &caption, const QRect &geometry);

// The read-only field that shows a colour's PANTONE text.
QLineEdit *MakePantoneField(QWidget *parent, const QRect &geometry);
// Shows `text` in a PANTONE field from its start: the colour's name, not the end of the text.
void ShowPantoneText(QLineEdit *field, const QString &text);

} // namespace DialogParts
