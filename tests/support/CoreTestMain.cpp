// Entry of the core library's test executables: a GUI application on the offscreen platform,
// which gives the code a primary screen and the locale, and no widgets.
#include <QGuiApplication>
#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", KALVENOR_TEST_PLATFORM);
#ifdef KALVENOR_TEST_FONT_DIR
    // Wine passes no QT_ variable on; the offscreen platform of Windows finds fonts in this
    // folder only (Tahoma comes in as on Linux, through the program's own fallback).
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
        qputenv("QT_QPA_FONTDIR", KALVENOR_TEST_FONT_DIR);
#endif
    testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
    return RUN_ALL_TESTS();
}
