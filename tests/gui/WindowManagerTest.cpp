// The main window's bounds on a real X server (Xvfb), with a real window manager (openbox) and
// without one. The test starts its own X server on a free display; with --window-manager it
// also starts openbox there. Without the X server or openbox the tests are skipped.
#include "app/KalvenorApplication.h"
#include "support/DesignInWindow.h"
#include "app/TMain.h"
#include "core/Config.h"
#include "core/Pantone.h"
#include "render/DesignRenderer.h"
#include "render/Grafikon.h"
#include "support/ProgramFolder.h"
#include "widgets/ImageView.h"

#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

bool withWindowManager = false;
QString skipReason; // why nothing can run here, or empty
int waitMilliseconds = 10000;

QString Describe(const QRect &r)
{
    return QStringLiteral("%1, %2, %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What a command-line X tool prints, or nothing when it is missing or fails.
std::optional<QString> RunXTool(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(waitMilliseconds) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The window's outer bounds as the X server and the window manager show them, not as Qt
// believes them: the client window's place on the screen (xwininfo) grown by the frame the
// window manager announces (_NET_FRAME_EXTENTS: left, right, top, bottom; none without one).
std::optional<QRect> ShownBounds(WId window)
{
    const QString id = QString::number(window);
    const std::optional<QString> info = RunXTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    const std::optional<QString> extents =
        RunXTool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
    if (!info || !extents)
        return std::nullopt;
    auto field = [&](const char *name) {
        const QRegularExpressionMatch m =
            QRegularExpression(QLatin1String(name) + QStringLiteral(":\\s*(-?\\d+)")).match(*info);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    };
    int left = 0, right = 0, top = 0, bottom = 0;
    const QRegularExpressionMatch frame =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(*extents);
    if (frame.hasMatch()) {
        left = frame.captured(1).toInt();
        right = frame.captured(2).toInt();
        top = frame.captured(3).toInt();
        bottom = frame.captured(4).toInt();
    }
    return QRect(field("Absolute upper-left X") - left, field("Absolute upper-left Y") - top,
                 field("Width") + left + right, field("Height") + top + bottom);
}

// An X server on a display of its own choosing, and optionally openbox on it.
class XSession
{
public:
    ~XSession()
    {
        for (QProcess *p : {&m_windowManager, &m_server}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000))
                    p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    // The display name, or an empty one with `reason` set.
    QString start(bool windowManager, QString *reason)
    {
#ifdef Q_OS_WIN
        Q_UNUSED(windowManager);
        *reason =
            QStringLiteral("the Windows build shows its windows through Windows itself, not through an X "
                           "server and its window manager");
        return {};
#endif
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            *reason = QStringLiteral("Xvfb is not installed (Debian package xvfb)");
            return {};
        }
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (windowManager && openbox.isEmpty()) {
            *reason = QStringLiteral("openbox is not installed (Debian package openbox)");
            return {};
        }
        // -displayfd picks a free display and writes its number to the descriptor.
        m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                              QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QByteArray number;
        QDeadlineTimer deadline(waitMilliseconds);
        while (!number.contains('\n') && !deadline.hasExpired() && m_server.state() != QProcess::NotRunning)
            if (m_server.waitForReadyRead(100))
                number += m_server.readAllStandardOutput();
        if (!number.contains('\n')) {
            *reason = QStringLiteral("Xvfb did not start: ")
                      + QString::fromLocal8Bit(m_server.readAllStandardError());
            return {};
        }
        const QString display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
        if (windowManager) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DISPLAY"), display);
            m_windowManager.setProcessEnvironment(env);
            m_windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            m_windowManager.start(openbox, {});
            if (!m_windowManager.waitForStarted(waitMilliseconds)) {
                *reason = QStringLiteral("openbox did not start");
                return {};
            }
        }
        return display;
    }

private:
    QProcess m_server;
    QProcess m_windowManager;
};

class WindowOnX : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!skipReason.isEmpty())
            GTEST_SKIP() << skipReason.toStdString();
        ASSERT_TRUE(folder.isValid());
        folder.writePantone(4);
    }

    void TearDown() override
    {
        // Nothing here changes the design, so the window closes without a question.
        if (window)
            window->close();
        window.reset();
    }

    void start()
    {
        window = std::make_unique<TMain>(folder.executablePath());
        show();
    }

    void show()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), waitMilliseconds));
        ASSERT_TRUE(frameSettled());
    }

    // Under a window manager, until the window has its frame; without one the window never
    // gets one.
    bool frameSettled()
    {
        if (!withWindowManager)
            return true;
        return QTest::qWaitFor([this] { return window->frameGeometry().size() != window->geometry().size(); },
                               waitMilliseconds);
    }

    // Waits (bounded) until the outer bounds are `expected`; false with them as they are otherwise.
    bool waitForBounds(const QRect &expected)
    {
        return QTest::qWaitFor([&] { return window->frameGeometry() == expected; }, waitMilliseconds);
    }

    // The same for the bounds the window manager shows.
    bool waitForShownBounds(const QRect &expected)
    {
        return QTest::qWaitFor([&] { return ShownBounds(window->winId()) == expected; }, waitMilliseconds);
    }

    QString describeShownBounds() const
    {
        const std::optional<QRect> shown = ShownBounds(window->winId());
        return shown ? Describe(*shown) : QStringLiteral("(xwininfo or xprop failed)");
    }

    std::optional<QRect> storedBounds() const
    {
        const QString ini = QString::fromLatin1(folder.readFile(QStringLiteral("kalvenor-designer.INI")));
        auto value = [&](const QString &key) -> std::optional<int> {
            const int at = ini.indexOf(QStringLiteral("\r\n") + key + QLatin1Char('='));
            if (at < 0)
                return std::nullopt;
            const int from = at + key.size() + 3;
            return ini.mid(from, ini.indexOf(QLatin1Char('\r'), from) - from).toInt();
        };
        const auto left = value(QStringLiteral("Left")), top = value(QStringLiteral("Top")),
                   width = value(QStringLiteral("Width")), height = value(QStringLiteral("Height"));
        if (!left || !top || !width || !height)
            return std::nullopt;
        return QRect(*left, *top, *width, *height);
    }

    void quit()
    {
        DesignInWindow::Control<QAction>(*window, "Konec1")->trigger();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window->isVisible(); }, waitMilliseconds));
        window.reset();
    }

    ProgramFolder folder;
    std::unique_ptr<TMain> window;
};

} // namespace

TEST_F(WindowOnX, FiveRunsThatChangeNothingStoreWhatTheyRead)
{
    const QRect stored(150, 100, 900, 700);
    folder.writeFile(QStringLiteral("kalvenor-designer.INI"),
                     WindowIni(0, stored.x(), stored.y(), stored.width(), stored.height()));
    for (int run = 1; run <= 5; ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run);
        start();
        EXPECT_TRUE(waitForBounds(stored)) << Describe(window->frameGeometry()).toStdString();
        quit();
        const std::optional<QRect> written = storedBounds();
        ASSERT_TRUE(written);
        EXPECT_EQ(*written, stored) << Describe(*written).toStdString();
    }
}

TEST_F(WindowOnX, MovedAndResizedBoundsComeBackAsTheyWere)
{
    start();
    const QRect wanted(70, 60, 1000, 750);
    window->move(wanted.topLeft());
    window->resize(wanted.size() - (window->frameGeometry().size() - window->geometry().size()));
    ASSERT_TRUE(waitForBounds(wanted)) << Describe(window->frameGeometry()).toStdString();
    quit();
    for (int run = 1; run <= 2; ++run) {
        start();
        EXPECT_TRUE(waitForBounds(wanted)) << Describe(window->frameGeometry()).toStdString();
        quit();
        EXPECT_EQ(storedBounds(), wanted);
    }
}

TEST_F(WindowOnX, FirstRunIsTheMinimumSizeInTheMiddleOfTheScreen)
{
    // 800 x 600 centred on 1280 x 1024, raised to a height of 640 where it stands, before the
    // window is shown: nothing is resized while the window manager frames it.
    window = std::make_unique<TMain>(folder.executablePath());
    EXPECT_EQ(window->frameGeometry(), QRect(240, 212, 800, 640))
        << Describe(window->frameGeometry()).toStdString();
    show();
    EXPECT_TRUE(waitForBounds(QRect(240, 212, 800, 640))) << Describe(window->frameGeometry()).toStdString();
    EXPECT_TRUE(waitForShownBounds(QRect(240, 212, 800, 640))) << describeShownBounds().toStdString();
}

TEST_F(WindowOnX, BasicWindowSizeIsTheMinimumCentred)
{
    for (int state : {0, 2}) {
        SCOPED_TRACE(testing::Message() << "stored state " << state);
        folder.writeFile(QStringLiteral("kalvenor-designer.INI"), WindowIni(state, 150, 100, 900, 700));
        start();
        if (state == 2) {
            ASSERT_TRUE(QTest::qWaitFor([this] { return window->isMaximized(); }, waitMilliseconds));
        }
        DesignInWindow::Control<QAction>(*window, "ToolButton6")->trigger();
        EXPECT_TRUE(waitForShownBounds(QRect(240, 192, 800, 640))) << describeShownBounds().toStdString();
        EXPECT_TRUE(waitForBounds(QRect(240, 192, 800, 640)))
            << Describe(window->frameGeometry()).toStdString();
        EXPECT_FALSE(window->isMaximized());
        // A window manager that restores its own idea of the normal bounds later must not win.
        QTest::qWait(300);
        EXPECT_EQ(ShownBounds(window->winId()), QRect(240, 192, 800, 640))
            << describeShownBounds().toStdString();
        quit();
        EXPECT_EQ(storedBounds(), QRect(240, 192, 800, 640));
    }
}

TEST_F(WindowOnX, TheWindowNeverStaysSmallerThanTheMinimum)
{
    folder.writeFile(QStringLiteral("kalvenor-designer.INI"), WindowIni(0, 100, 80, 700, 500));
    window = std::make_unique<TMain>(folder.executablePath());
    EXPECT_EQ(window->frameGeometry(), QRect(100, 80, 800, 640))
        << Describe(window->frameGeometry()).toStdString();
    show();
    EXPECT_TRUE(waitForBounds(QRect(100, 80, 800, 640))) << Describe(window->frameGeometry()).toStdString();

    // Asked from outside, past the size hints, as a window manager that ignores them would do.
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty())
        GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
    QProcess resize;
    resize.start(xdotool, {QStringLiteral("windowsize"), QString::number(window->winId()),
                           QStringLiteral("600"), QStringLiteral("400")});
    ASSERT_TRUE(resize.waitForFinished(waitMilliseconds));
    ASSERT_EQ(resize.exitCode(), 0) << resize.readAllStandardError().toStdString();
    // The window may shrink for a moment; it must not stay so.
    EXPECT_TRUE(QTest::qWaitFor([this] { return window->frameGeometry().size() == QSize(800, 640); },
                                waitMilliseconds))
        << Describe(window->frameGeometry()).toStdString();
    QTest::qWait(200);
    EXPECT_EQ(window->frameGeometry().size(), QSize(800, 640));
}

// The top fill's shades cover all but e^-10 of the window's picture of a design of 300 fills
// that give every pixel ten grains a fill: every grain of it was drawn.
void ExpectTheTopFillCoversThePicture(TMain &window)
{
    const GrainShades top = GrainShadesOf(GetPantoneColor(299 % 4));
    const QImage &picture = DesignInWindow::Control<ImageView>(window, "Pozadi")->picture();
    qint64 covered = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y) | 0xFF000000u;
            covered +=
                pixel == ToQRgb(top.lighter) || pixel == ToQRgb(top.base) || pixel == ToQRgb(top.darker);
        }
    EXPECT_GT(covered, qint64(picture.width()) * picture.height() * 9995 / 10000);
}

// 300 fills at 100 % of a strip of one sprite of `grain` in the colours 0 to 3 in turn.
QByteArray ThreeHundredFills(const char *grain)
{
    QByteArray design = "KVR$DSN\r\n0000\r\n12C\r\n";
    for (int i = 0; i < 300; ++i)
        design += "VYPLN " + QByteArray::number(i + 1) + "\r\n01\r\n04\r\n" + QByteArray::number(i % 4)
                  + "\r\n100\r\n" + grain + "\r\n0\r\n";
    design += "KVR$DSN\r\n";
    return design;
}

// The heaviest design the pattern folder's rules allow is drawn while the window answers: a
// click on the menu bar opens its menu before the picture is done, and the finished picture is
// what the rules draw. Dot designs (1 x 1 grains, 1.6 million a fill) are drawn from their top
// fill down, so the heaviest is one of 300 fills of a solid 3 x 3 grain (177 777 grains a fill,
// each stamped); the 300 dot fills are drawn in full too.
TEST_F(WindowOnX, TheWindowAnswersAMenuClickWhileTheHeaviestDesignIsDrawn)
{
    QImage block(3, 3, QImage::Format_RGB888);
    block.fill(Qt::black);
    folder.writePatternImage(QStringLiteral("KOSTKA"), block);
    folder.writeFile(QStringLiteral("KOSTKY.KVA"), ThreeHundredFills("KOSTKA"));
    QImage dot(1, 1, QImage::Format_RGB888);
    dot.fill(Qt::black);
    folder.writePatternImage(QStringLiteral("TECKA"), dot);
    folder.writeFile(QStringLiteral("TECKY.KVA"), ThreeHundredFills("TECKA"));
    start();

    ASSERT_FALSE(window->KvrLoad(folder.filePath(QStringLiteral("KOSTKY.KVA"))).isEmpty());
    ASSERT_TRUE(window->Renderer && window->Renderer->drawing()) << "drawn before the load returned";
    QMenuBar *const bar = window->menuBar();
    ASSERT_FALSE(bar->actions().isEmpty());
    QMenu *const file = bar->actions().front()->menu(); // "Soubor"
    ASSERT_NE(file, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }, waitMilliseconds));
    EXPECT_TRUE(window->Renderer->drawing()) << "the menu opened only after the drawing";
    file->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Renderer->drawing(); }, 120'000));
    ExpectTheTopFillCoversThePicture(*window);

    ASSERT_FALSE(window->KvrLoad(folder.filePath(QStringLiteral("TECKY.KVA"))).isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Renderer->drawing(); }, 120'000));
    ExpectTheTopFillCoversThePicture(*window);
}

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--window-manager")
            withWindowManager = true;

    XSession session;
    const QString display = session.start(withWindowManager, &skipReason);
    if (display.isEmpty()) {
        // Nothing to talk to: every test reports why it is skipped.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        KalvenorApplication app(argc, argv);
        return RUN_ALL_TESTS();
    }
    qputenv("DISPLAY", display.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    KalvenorApplication app(argc, argv);
    if (withWindowManager) {
        // openbox manages windows once it has started: wait until a new window gets a frame
        // (a window shown before that may never learn of its frame).
        bool framed = false;
        QDeadlineTimer deadline(waitMilliseconds);
        while (!framed && !deadline.hasExpired()) {
            QWidget probe;
            probe.resize(100, 100);
            probe.show();
            framed =
                QTest::qWaitFor([&] { return probe.frameGeometry().size() != probe.geometry().size(); }, 300);
        }
        if (!framed)
            skipReason = QStringLiteral("openbox did not frame a window on ") + display;
    }
    return RUN_ALL_TESTS();
}
