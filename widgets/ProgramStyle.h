#pragma once

#include <QProxyStyle>

// The application's style: the system's own (or the one asked for with -style), with the
// extension buttons of menu bars and toolbars (shown when their items do not fit) given painted
// chevrons. Qt's own are PNG files, and reading one asks every image-format plugin whether it
// reads PNG: every start would load all of them, and the JPEG library, for a button that is
// seldom seen.
class ProgramStyle : public QProxyStyle
{
public:
    ProgramStyle();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;

    // The key of the style the application's style builds on, for a style of a widget's own
    // made with QStyleFactory::create().
    static QString BaseStyleName();
};

// The main window's toolbar: no panel, frame, margin or spacing of its own, so its buttons sit
// edge to edge on the window's ground. Its buttons keep the application's style.
class FlatToolBarStyle : public QProxyStyle
{
public:
    FlatToolBarStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};
