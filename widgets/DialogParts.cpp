#include "widgets/DialogParts.h"

#include "widgets/Fonts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace DialogParts {

QPushButton *MakeButton(QWidget *parent, const QString &text, const QRect &geometry, const QIcon &glyph)
{
    auto *button = new QPushButton(glyph, text, parent);
    if (geometry.isValid())
        button->setGeometry(geometry);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

void SetBold(QLabel *label)
{
    label->setFont(Fonts::Bold(label->font()));
    label->adjustSize();
}

QLabel *MakeBoldLabel(QWidget *parent, const QString &text, QPoint place)
{
    auto *label = new QLabel(text, parent);
    label->move(place);
    SetBold(label);
    return label;
}

QLineEdit *MakePantoneField(QWidget *parent, const QRect &geometry)
{
    auto *field = new QLineEdit(parent);
    field->setReadOnly(true);
    field->setGeometry(geometry);
    return field;
}

void ShowPantoneText(QLineEdit *field, const QString &text)
{
    field->setText(text);
    field->setCursorPosition(0);
}

} // namespace DialogParts
