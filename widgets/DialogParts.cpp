/*
 * Builds the shared buttons, labels, group boxes and colour fields as children of the widget
 * passed in, which then owns them. The helpers only set up stock Qt widgets, except for group
 * boxes, which also get a private style that draws the frame itself and leaves the caption and the
 * rest to the base style. The frame's gap and the caption both follow one label rectangle, so they
 * stay aligned.
 */
#include "widgets/DialogParts.h"

#include "widgets/Fonts.h"
#include "widgets/ProgramStyle.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <qdrawutil.h>

namespace {

// Draws a group box's frame as an etched line whose top runs through the caption's middle; the
// caption stands a little in from the left corner. Everything else is the application's style.
class CaptionOnFrameStyle : public QProxyStyle
{
public:
    // QProxyStyle takes ownership of its base, so each instance creates a fresh one instead of
    // wrapping the application's own style object.
    CaptionOnFrameStyle()
        : QProxyStyle(QStyleFactory::create(ProgramStyle::BaseStyleName()))
    {}

    static constexpr int CaptionIndent = 6;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                         const QWidget *widget) const override
    {
        QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
        // Only the label moves: one starting at x 8 starts at 14, and the gap in the frame moves
        // with it.
        if (control == CC_GroupBox && part == SC_GroupBoxLabel)
            rect.translate(CaptionIndent, 0);
        return rect;
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
        // Other controls, flat boxes and boxes drawn without a frame go to the base style
        // unchanged.
        if (control != CC_GroupBox || !box || !(box->subControls & SC_GroupBoxFrame)
            || (box->features & QStyleOptionFrame::Flat)) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QRect caption = subControlRect(CC_GroupBox, box, SC_GroupBoxLabel, widget);
        // With the caption's top at 0 and a font height of 13, the line lies at y 6; without a
        // caption it runs along the box's top edge.
        const int lineTop = box->text.isEmpty() ? 0 : caption.top() + box->fontMetrics.height() / 2;
        painter->save();
        QRegion outsideCaption(box->rect);
        if (!box->text.isEmpty())
            outsideCaption -= caption;
        // Intersecting keeps a clip the painter already has, so a partial repaint stays within its
        // area.
        painter->setClipRegion(outsideCaption, Qt::IntersectClip);
        qDrawShadeRect(painter, box->rect.adjusted(0, lineTop, 0, 0), box->palette, true, 1, 0);
        painter->restore();

        // The option is const, so the frame flag is cleared on a copy; otherwise the base style
        // would draw a second frame.
        QStyleOptionGroupBox rest(*box);
        rest.subControls &= ~SC_GroupBoxFrame;
        QProxyStyle::drawComplexControl(control, &rest, painter, widget);
    }
};

} // namespace

namespace DialogParts {

QPushButton *MakeButton(QWidget *parent, const QString &text, const QRect &geometry, const QIcon &glyph)
{
    auto *button = new QPushButton(glyph, text, parent);
    // An invalid rectangle, such as a default QRect, leaves placement to the caller or a layout.
    if (geometry.isValid())
        button->setGeometry(geometry);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

void SetBold(QLabel *label)
{
    label->setFont(Fonts::Bold(label->font()));
    // Must follow the font change, since the size is measured with the current font and bold text
    // is usually wider.
    label->adjustSize();
}

QLabel *MakeBoldLabel(QWidget *parent, const QString &text, QPoint place)
{
    auto *label = new QLabel(text, parent);
    label->move(place);
    SetBold(label);
    return label;
}

QGroupBox *MakeGroupBox(QWidget *parent, const QString &caption, const QRect &geometry)
{
    auto *group = new QGroupBox(caption, parent);
    auto *style = new CaptionOnFrameStyle;
    style->setParent(group); // a widget's style is not owned by it
    group->setStyle(style);
    group->setGeometry(geometry);
    return group;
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
    // setText leaves the cursor at the end, which scrolls a text wider than the field to its tail.
    field->setCursorPosition(0);
}

} // namespace DialogParts
