#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QColor>
#include <QPalette>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleFactory>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <cmath>

// What a screen reader reads for the controls of a window, through Qt's accessibility interface.
namespace TestAccessibility {

inline QString NameOf(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

inline QString DescriptionOf(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Description) : QString();
}

// The controls of `window` that a user works with: buttons, edits, boxes and lists that are
// part of the window as it shows (the edit inside a box counts as the box).
inline QList<QWidget *> ControlsOf(QWidget *window)
{
    QList<QWidget *> controls;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window))
            continue;
        const bool innerEdit = qobject_cast<QLineEdit *>(w)
                               && (qobject_cast<QComboBox *>(w->parentWidget())
                                   || qobject_cast<QAbstractSpinBox *>(w->parentWidget()));
        // A list's header is read as the list's column titles, not as a control of its own.
        if (innerEdit || qobject_cast<QHeaderView *>(w))
            continue;
        if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
            || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QAbstractItemView *>(w)
            || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w))
            controls.append(w);
    }
    return controls;
}

// Every control that is read without a name or by the same name as another control, as
// "objectName: name" lines; empty when each is read by its own label.
inline QStringList ControlsWithoutTheirOwnName(QWidget *window)
{
    QStringList faults;
    QStringList seen;
    for (QWidget *w : ControlsOf(window)) {
        const QString name = NameOf(w).trimmed();
        if (name.isEmpty() || seen.contains(name))
            faults << w->objectName() + QStringLiteral(" (") + QLatin1String(w->metaObject()->className())
                          + QStringLiteral("): \"") + name + QLatin1Char('"');
        seen << name;
    }
    return faults;
}

// Readability of texts on a palette, as the web's contrast rule measures it (1 to 21; 4.5 is
// the rule for body text, 3 for large text).
namespace TestContrast {

inline double Luminance(const QColor &c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double Ratio(const QColor &a, const QColor &b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The widgets of `window` whose text colour stands too close to their background, as
// "objectName (class)" lines.
inline QStringList UnreadableTexts(QWidget *window, double least = 4.5)
{
    QStringList faults;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *w : widgets) {
        if (!w->isVisibleTo(window) && w != window)
            continue;
        const QPalette p = w->palette();
        const QColor text = p.color(QPalette::Active, w->foregroundRole());
        const QColor back = p.color(QPalette::Active, w->backgroundRole());
        if (Ratio(text, back) < least)
            faults << w->objectName() + QStringLiteral(" (") + QLatin1String(w->metaObject()->className())
                          + QLatin1Char(')');
    }
    return faults;
}

// A dark desktop palette, as dark themes give it, for the Fusion style.
inline QPalette DarkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(45, 45, 48));
    p.setColor(QPalette::WindowText, QColor(230, 230, 230));
    p.setColor(QPalette::Base, QColor(30, 30, 30));
    p.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
    p.setColor(QPalette::Text, QColor(230, 230, 230));
    p.setColor(QPalette::Button, QColor(55, 55, 60));
    p.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    p.setColor(QPalette::Highlight, QColor(60, 110, 190));
    p.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    p.setColor(QPalette::ToolTipBase, QColor(60, 60, 64));
    p.setColor(QPalette::ToolTipText, QColor(230, 230, 230));
    p.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(130, 130, 130));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(130, 130, 130));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(130, 130, 130));
    p.setColor(QPalette::Light, QColor(80, 80, 85));
    p.setColor(QPalette::Midlight, QColor(65, 65, 70));
    p.setColor(QPalette::Mid, QColor(40, 40, 42));
    p.setColor(QPalette::Dark, QColor(25, 25, 27));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));
    return p;
}

} // namespace TestContrast

// A dark desktop: the Fusion style with a dark palette, for one test.
class DarkDesktop
{
public:
    DarkDesktop()
        : m_style(QApplication::style()->name()),
          m_palette(QApplication::palette())
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(TestContrast::DarkPalette());
    }
    ~DarkDesktop()
    {
        QApplication::setStyle(QStyleFactory::create(m_style));
        QApplication::setPalette(m_palette);
    }

private:
    QString m_style;
    QPalette m_palette;
};

} // namespace TestAccessibility
