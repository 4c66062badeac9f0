#pragma once

#include <QIcon>
#include <QPoint>
#include <QRect>
#include <QString>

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

// The read-only field that shows a colour's PANTONE text.
QLineEdit *MakePantoneField(QWidget *parent, const QRect &geometry);
// Shows `text` in a PANTONE field from its start: the colour's name, not the end of the text.
void ShowPantoneText(QLineEdit *field, const QString &text);

} // namespace DialogParts
