// What a start of the program costs beyond its window: no library that only a seldom-used part
// needs is loaded. A test executable of its own, so that nothing another test did has loaded
// the libraries first.
#include "app/TMain.h"
#include "support/ProgramFolder.h"

#include "widgets/ProgramStyle.h"

#include <QFile>
#include <QStyleOption>
#include <QImage>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// The files the process has mapped, one a line.
QByteArray MappedFiles()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

// Pixels that are neither transparent nor light: the ink of a drawn picture.
int InkPixels(const QImage &picture)
{
    int ink = 0;
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            ink += qAlpha(argb.pixel(x, y)) > 128 && qGray(argb.pixel(x, y)) < 128;
    return ink;
}

// Pixels whose opacity differs by more than a quarter: the edges of antialiased strokes may
// differ a little between a picture drawn turned and the same picture turned afterwards.
int Differing(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    int differing = 0;
    const QImage first = a.convertToFormat(QImage::Format_ARGB32);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            differing += std::abs(qAlpha(first.pixel(x, y)) - qAlpha(second.pixel(x, y))) > 64;
    return differing;
}

} // namespace

// Qt's extension buttons carry PNG pictures, and reading one loads every image-format plugin
// (and the JPEG library) to ask each whether it reads PNG. The window's start loads none.
// (The program folder has no pattern strips: the tests write theirs through Qt's image writer,
// which asks the plugins too.)
TEST(StartFootprint, TheWindowsStartLoadsNoImageFormatPlugin)
{
    if (MappedFiles().isEmpty())
        GTEST_SKIP() << "the mapped libraries are read from /proc/self/maps, which this system lacks";
    ProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    folder.writePantone(20);
    TMain window(folder.executablePath());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.grab();     // every control painted
    QTest::qWait(100); // and the window icon given, which follows the first frame
    const QByteArray mapped = MappedFiles();
    for (const char *library : {"/imageformats/", "libjpeg", "libgif", "libtiff", "libwebp"})
        EXPECT_FALSE(mapped.contains(library)) << library << " is mapped";
}

// The chevrons of the extension buttons, painted in place of Qt's pictures: a toolbar or a menu
// bar too narrow for its items shows them.
TEST(ProgramStyle, ExtensionButtonsShowPaintedChevrons)
{
    QWidget window;
    window.resize(300, 200);
    auto *toolBar = new QToolBar(&window);
    auto *menuBar = new QMenuBar(&window);
    for (int i = 0; i < 12; ++i) {
        toolBar->addAction(QStringLiteral("Příkaz %1").arg(i));
        menuBar->addMenu(QStringLiteral("Nabídka %1").arg(i));
    }
    toolBar->setGeometry(0, 30, 120, 30);
    menuBar->setGeometry(0, 0, 120, 25);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage expected = ProgramStyle()
                                .standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton)
                                .pixmap(QSize(16, 16))
                                .toImage();
    EXPECT_GT(InkPixels(expected), 8);
    for (const char *name : {"qt_toolbar_ext_button", "qt_menubar_ext_button"}) {
        const auto *button = window.findChild<QToolButton *>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isVisible()) << name;
        EXPECT_EQ(button->icon().pixmap(QSize(16, 16)).toImage(), expected) << name;
    }
    // Right to left the chevrons turn round; a column's point down.
    QStyleOption rightToLeft;
    rightToLeft.direction = Qt::RightToLeft;
    const ProgramStyle style;
    EXPECT_LE(Differing(style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rightToLeft)
                            .pixmap(QSize(16, 16))
                            .toImage(),
                        expected.mirrored(true, false)),
              4);
    EXPECT_LE(
        Differing(
            style.standardIcon(QStyle::SP_ToolBarVerticalExtensionButton).pixmap(QSize(16, 16)).toImage(),
            expected.transformed(QTransform().rotate(90))),
        4);
}
