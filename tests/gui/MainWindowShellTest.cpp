// The main window as a user meets it: start-up from the settings file, title, bounds and
// states, layout, menus and toolbar, closing with and without unsaved changes.
#include "MainWindowFixture.h"
#include "support/AccessibleNames.h"
#include "support/StrokeWidth.h"

#include "widgets/IconView.h"
#include "widgets/ImageView.h"
#include "core/Pantone.h"
#include "dialogs/TAboutDlg.h"
#include "util/KalvenorError.h"

#include <QDir>
#include <QGroupBox>
#include <QLocale>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The title with no file open is this text alone, trailing space included. Tests compare whole
// titles with it, so a stray file name or change mark also fails them.
const QString Prefix = QStringLiteral("ALDERMONT Kalvenor Designer - ");

// The key goes to the window itself, not to the control that has the focus. With unsaved work the
// quit question opens inside this call, so its answer has to be queued with ModalAnswer before
// calling.
void PressEscape(TMain *window)
{
    // Qt matches window shortcuts only in the active window, so activation is forced here instead
    // of waiting for the desktop to grant it.
    QApplication::setActiveWindow(window);
    QTest::keyClick(window, Qt::Key_Escape);
}

} // namespace

// SetFileCaption() takes a full path: the title shows only the upper-cased file name, while
// Setup.LastFile keeps the path exactly as given.
TEST_F(MainWindowFixture, TitleNamesTheCurrentFileInUpperCase)
{
    start();
    EXPECT_EQ(shownTitle(), Prefix);

    const QString file = folder.filePath(QStringLiteral("žluťoučký vzorek.kva"));
    // The file has to exist before SetFileCaption() is called, because a name that finds no file
    // is ignored, as the end of this test checks. Its content does not matter here.
    folder.writeFile(QStringLiteral("žluťoučký vzorek.kva"), "x");
    window->SetFileCaption(file);
    EXPECT_EQ(shownTitle(), Prefix + QStringLiteral("ŽLUŤOUČKÝ VZOREK.KVA"));
    EXPECT_EQ(::Setup.LastFile, file);
    // The Czech locale's upper case is the full one: a letter may become two.
    const QString foreign = folder.filePath(QStringLiteral("straße ǆungla.kva"));
    folder.writeFile(QStringLiteral("straße ǆungla.kva"), "x");
    window->SetFileCaption(foreign);
    // The expected text comes from Qt's own Czech upper case. The literal below repeats it by
    // hand, so the test does not rest on that one conversion: "ß" becomes "SS" and the single
    // letter "ǆ" becomes "Ǆ".
    EXPECT_EQ(shownTitle(),
              Prefix
                  + QLocale(QLocale::Czech, QLocale::Czechia).toUpper(QStringLiteral("straße ǆungla.kva")));
    EXPECT_EQ(shownTitle(), Prefix + QStringLiteral("STRASSE ǄUNGLA.KVA"));
    // Goes back to the first file, so the two ignored calls that follow have a known title and
    // path to leave untouched.
    window->SetFileCaption(file);

    // A name that finds no file, or none at all, keeps the current file.
    window->SetFileCaption(folder.filePath(QStringLiteral("missing.kva")));
    window->SetFileCaption(QString());
    EXPECT_EQ(shownTitle(), Prefix + QStringLiteral("ŽLUŤOUČKÝ VZOREK.KVA"));
    EXPECT_EQ(::Setup.LastFile, file);
}

// Each round is a complete program run: write the settings, start, compare, close, destroy. The
// settings must be on disk before start(), since the stored bounds are applied during start-up.
TEST_F(MainWindowFixture, StoredBoundsAndStatesComeBack)
{
    struct Case
    {
        int state, width, height;
        // Size of the outer frame. It is not compared for the maximised case, where the desktop
        // decides the size, so that row leaves it invalid.
        QSize expectedSize;
        bool maximized;
    };
    const Case cases[] = {
        {0, 700, 500, QSize(800, 640), false}, // too small: raised to the minimum
        {0, 900, 700, QSize(900, 700), false},
        {1, 900, 700, QSize(900, 700), false}, // minimised comes back normal
        {5, 900, 700, QSize(900, 700), false}, // unknown: the state it was created with
        {2, 900, 700, QSize(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " " << c.width << "x" << c.height);
        writeIni(WindowIni(c.state, 60, 50, c.width, c.height));
        start();
        EXPECT_EQ(window->isMaximized(), c.maximized);
        if (!c.maximized) {
            EXPECT_EQ(window->frameGeometry().size(), c.expectedSize);
            // The stored position holds even when the size is raised: 700x500 at (60, 50) becomes
            // 800x640 still at (60, 50).
            EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(60, 50));
        }
        // Nothing was changed, so the window closes without a question and no answer is queued.
        // Closing writes the settings file, but the next round replaces it before starting.
        window->close();
        // start() builds the new TMain before the assignment frees the old one. Without this reset
        // two main windows would exist at once, both working with the global Setup.
        window.reset();
    }
}

// SetUp() writes no settings file, so this start has only the built-in defaults to go by.
TEST_F(MainWindowFixture, FirstRunCentresTheWindowAndCleanCloseWritesEverySetting)
{
    start();
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // The place is worked out from the default 800x600, before the height is raised. On a
    // 1920x1080 screen that gives (560, 240), and the extra 40 pixels all go to the bottom, so the
    // window sits slightly below the centre.
    EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(screen.width() / 2 - 400, screen.height() / 2 - 300));
    EXPECT_EQ(window->frameGeometry().size(), QSize(800, 640)); // 800 x 600 raised to 640

    // Values that differ from the first-run defaults, so the file can only match if the current
    // bounds are saved.
    window->move(33, 44);
    window->resize(1000, 700);
    QApplication::processEvents();
    DesignInWindow::Control<QAction>(*window, "Konec1")->trigger();
    EXPECT_FALSE(window->isVisible());

    const QString ini = QString::fromLatin1(folder.readFile(QStringLiteral("kalvenor-designer.INI")));
    for (const char *section : {"[FOLDERS]", "[WINDOW]", "[COLORS]", "[FILES]", "[CUSTOMER]"})
        EXPECT_TRUE(ini.contains(QLatin1String(section))) << section;
    // The line end is part of each searched text, so "Left=33" cannot be satisfied by a longer
    // number such as 330.
    EXPECT_TRUE(ini.contains(QStringLiteral("Left=33\r\n")));
    EXPECT_TRUE(ini.contains(QStringLiteral("Top=44\r\n")));
    EXPECT_TRUE(ini.contains(QStringLiteral("Width=1000\r\n"))) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("Height=700\r\n")));
    // 0 is the normal state, the same number the stored-state cases use.
    EXPECT_TRUE(ini.contains(QStringLiteral("State=0\r\n")));
}

// The minimum applies to a resize while running too, not only to stored bounds: both 600 and 400
// are raised.
TEST_F(MainWindowFixture, WindowNeverGetsSmallerThanTheMinimum)
{
    start();
    window->resize(600, 400);
    QApplication::processEvents();
    EXPECT_EQ(window->frameGeometry().size(), QSize(800, 640));
}

TEST_F(MainWindowFixture, BasicWindowSizeRestoresAMaximisedWindowCentred)
{
    writeIni(WindowIni(2, 0, 0, 800, 640));
    start();
    // Without a window that really started maximised, the checks after the command would prove
    // nothing.
    ASSERT_TRUE(window->isMaximized());
    DesignInWindow::Control<QAction>(*window, "ToolButton6")->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(window->isMaximized());
    EXPECT_EQ(window->frameGeometry().size(), QSize(800, 640));
    // The whole screen counts here, not the area left free by panels. QRect::center() rounds down,
    // but on both sides alike: on 1920x1080 the window lies at (560, 220) and both centres are
    // (959, 539).
    const QRect screen = window->screen()->geometry();
    EXPECT_EQ(window->frameGeometry().center(), screen.center());
}

TEST_F(MainWindowFixture, LayoutFollowsTheWindowSize)
{
    start();
    window->resize(1100, 900);
    QApplication::processEvents();
    // Panel positions are measured inside the central widget, so the height taken by the menu bar
    // is already left out.
    const QSize client = window->centralWidget()->size();
    EXPECT_EQ(DesignInWindow::Control<QFrame>(*window, "PanelPozadi")->geometry(),
              QRect(5, 32, 420, client.height() - 40));
    // The left panel ends at 5 + 420 = 425, which leaves a gap of 6 before this one. Subtracting
    // 439 from the width leaves 8 pixels free on the right, as 431 + width - 439 = width - 8. Both
    // panels also end 8 pixels above the bottom.
    EXPECT_EQ(DesignInWindow::Control<QFrame>(*window, "PanelSeznam")->geometry(),
              QRect(431, 32, client.width() - 439, client.height() - 40));
    // The list keeps 8 pixels free on its right and 50 below it for the button row. The buttons
    // start 45 above the panel's bottom, 5 below the list, and being 37 high they end 8 above it.
    const QRect list = DesignInWindow::Control<FillListView>(*window, "SeznamVyplni")->geometry();
    EXPECT_EQ(list, QRect(10, 28, DesignInWindow::Control<QFrame>(*window, "PanelSeznam")->width() - 18,
                          DesignInWindow::Control<QFrame>(*window, "PanelSeznam")->height() - 78));
    for (QPushButton *b : {DesignInWindow::Control<QPushButton>(*window, "BitBtn2"),
                           DesignInWindow::Control<QPushButton>(*window, "BitBtn3"),
                           DesignInWindow::Control<QPushButton>(*window, "BitBtn4")})
        EXPECT_EQ(b->y(), DesignInWindow::Control<QFrame>(*window, "PanelSeznam")->height() - 45);
    // QRect::right() is the last pixel inside the rectangle, so two such values can be compared
    // directly.
    EXPECT_EQ(DesignInWindow::Control<IconView>(*window, "Logo")->geometry().right(), list.right());
    // The logo's lower edge lies 5 pixels above that of the buttons. The + 1 turns the last inner
    // pixel row into the edge, and it stands on both sides.
    EXPECT_EQ(DesignInWindow::Control<IconView>(*window, "Logo")->geometry().bottom() + 1,
              DesignInWindow::Control<QPushButton>(*window, "BitBtn4")->geometry().bottom() + 1 - 5);
    // The picture side never grows.
    EXPECT_EQ(DesignInWindow::Control<ImageView>(*window, "Pozadi")->geometry(), QRect(10, 30, 400, 400));
}

TEST_F(MainWindowFixture, ControlsTextsAndPlaces)
{
    start();
    // Places are relative to each control's parent, which is why two labels can share (12, 9).
    // Bevel2 is one pixel larger than the picture on every side and so forms its border.
    struct Control
    {
        QWidget *widget;
        QRect geometry; // an empty size: only the place is fixed
    };
    const Control controls[] = {
        {DesignInWindow::Control<QLabel>(*window, "Label1"), QRect(12, 9, 0, 0)},
        {DesignInWindow::Control<QFrame>(*window, "Bevel2"), QRect(9, 29, 402, 402)},
        {DesignInWindow::Control<ImageView>(*window, "Pozadi"), QRect(10, 30, 400, 400)},
        {DesignInWindow::Control<QGroupBox>(*window, "GroupBox1"), QRect(9, 440, 218, 93)},
        {DesignInWindow::Control<QLabel>(*window, "Label10"), QRect(9, 33, 0, 0)},
        {DesignInWindow::Control<QLineEdit>(*window, "EdPantone"), QRect(8, 49, 143, 21)},
        {DesignInWindow::Control<QToolButton>(*window, "BtPantone"), QRect(155, 16, 56, 56)},
        {DesignInWindow::Control<QLabel>(*window, "Label9"), QRect(12, 9, 0, 0)},
    };
    for (const Control &c : controls) {
        SCOPED_TRACE(c.widget->objectName().toStdString());
        EXPECT_EQ(c.widget->pos(), c.geometry.topLeft());
        // Labels carry a 0x0 size in the table because their real size depends on the font.
        // isEmpty() holds for it, so only their place is checked.
        if (!c.geometry.size().isEmpty()) {
            EXPECT_EQ(c.widget->size(), c.geometry.size());
        }
    }
    EXPECT_EQ(DesignInWindow::Control<QLabel>(*window, "Label1")->text(),
              QStringLiteral("Výsledný vzhled vzorku materiálu KALVENOR®"));
    EXPECT_TRUE(DesignInWindow::Control<QLabel>(*window, "Label1")->font().bold());
    EXPECT_EQ(DesignInWindow::Control<QLabel>(*window, "Label9")->text(),
              QStringLiteral("Seznam drcených výplní"));
    EXPECT_EQ(DesignInWindow::Control<QLabel>(*window, "Label10")->text(), QStringLiteral("Pantone barva"));
    EXPECT_EQ(DesignInWindow::Control<QGroupBox>(*window, "GroupBox1")->title(),
              QStringLiteral(" Materiál  "));
    EXPECT_TRUE(DesignInWindow::Control<QLineEdit>(*window, "EdPantone")->isReadOnly());
    EXPECT_EQ(DesignInWindow::Control<QToolButton>(*window, "BtPantone")->toolTip(),
              QStringLiteral("Pantone paleta"));
    EXPECT_EQ(DesignInWindow::Control<IconView>(*window, "Logo")->size(), QSize(107, 23));

    // The buttons are 70 wide and start 73 apart (8, 81, 154), which leaves 3 pixels between
    // neighbours.
    const struct
    {
        QPushButton *button;
        int left;
        const char *text;
        const char *hint;
    } buttons[] = {
        {DesignInWindow::Control<QPushButton>(*window, "BitBtn2"), 8, "Přidat", "Přidat novou drcenou výplň"},
        {DesignInWindow::Control<QPushButton>(*window, "BitBtn3"), 81, "Upravit",
         "Upravit vzhled drcené výplně"},
        {DesignInWindow::Control<QPushButton>(*window, "BitBtn4"), 154, "Smazat",
         "Smazat vybranou drcenou výplň"},
    };
    for (const auto &b : buttons) {
        EXPECT_EQ(b.button->x(), b.left);
        EXPECT_EQ(b.button->size(), QSize(70, 37));
        // The table holds the Czech texts as UTF-8 bytes, so they must be decoded as such before
        // comparing.
        EXPECT_EQ(b.button->text(), QString::fromUtf8(b.text));
        EXPECT_EQ(b.button->toolTip(), QString::fromUtf8(b.hint));
    }
    // One column for the name and one for each of the four sub-items that addRow() is given in
    // these tests.
    EXPECT_EQ(DesignInWindow::Control<FillListView>(*window, "SeznamVyplni")->model()->columnCount(), 5);
    EXPECT_TRUE(DesignInWindow::Control<FillListView>(*window, "SeznamVyplni")->hasFocus());
}

TEST_F(MainWindowFixture, MenusAndToolbarInOrder)
{
    start();
    QStringList menus;
    for (QAction *a : window->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{u"&Soubor"_s, u"Ú&pravy"_s, u"&Zobrazit"_s, u"&Nástroje"_s, u"&Help"_s}));

    // Turns a menu into one comparable list, so text, shortcut, separators and order are checked
    // together. An entry without a shortcut ends in a bare "|", as in "Konec|". toString() gives
    // the portable form, so key names do not depend on the language.
    auto entries = [](QMenu *menu) {
        QStringList items;
        for (QAction *a : menu->actions())
            items << (a->isSeparator() ? QStringLiteral("-")
                                       : a->text() + QLatin1Char('|') + a->shortcut().toString());
        return items;
    };
    const QList<QAction *> top = window->menuBar()->actions();
    EXPECT_EQ(entries(top[0]->menu()),
              (QStringList{u"&Nový|Ctrl+N"_s, u"&Otevřít|Ctrl+O"_s, u"&Uložit|Ctrl+S"_s, u"Uložit jako...|"_s,
                           u"-"_s, u"Tisk|Ctrl+P"_s, u"Odeslat poptávku|"_s, u"-"_s, u"Konec|"_s}));
    EXPECT_EQ(entries(top[1]->menu()),
              (QStringList{u"Zpět|Ctrl+Z"_s, u"Znovu|Ctrl+Y"_s, u"-"_s, u"Posunout výplň nahoru|Ctrl+Up"_s,
                           u"Posunout výplň dolů|Ctrl+Down"_s, u"-"_s, u"Nové &rozmístění zrn|Ctrl+R"_s}));
    EXPECT_EQ(entries(top[2]->menu()), (QStringList{u"&Velký náhled|Ctrl+L"_s}));
    EXPECT_EQ(entries(top[3]->menu()), (QStringList{u"Nas&tavení|"_s, u"&Uživatel|"_s}));
    EXPECT_EQ(entries(top[4]->menu()), (QStringList{u"O programu|"_s}));

    QStringList hints;
    int nextLeft = 0; // the items sit edge to edge from the toolbar's left edge
    for (QAction *a : DesignInWindow::Control<QToolBar>(*window, "ToolBar1")->actions()) {
        // A separator has a widget too, but not a QToolButton; the cast below tells the two kinds
        // apart.
        QWidget *w = DesignInWindow::Control<QToolBar>(*window, "ToolBar1")->widgetForAction(a);
        EXPECT_EQ(w->x(), nextLeft) << a->toolTip().toStdString();
        // right() is the last pixel inside, so the next item starts one further. The first items
        // start at 0, 29, 58 (a separator, 8 wide) and 66.
        nextLeft = w->geometry().right() + 1;
        if (qobject_cast<QToolButton *>(w)) {
            hints << a->toolTip();
            EXPECT_EQ(w->size(), QSize(29, 28));
        } else {
            hints << QStringLiteral("-");
            EXPECT_EQ(w->width(), 8);
        }
    }
    // Ten buttons and five separators take 10 * 29 + 5 * 8 = 330 pixels, well within the minimum
    // window width of 800.
    EXPECT_EQ(hints,
              (QStringList{u"Nový návrh"_s, u"Otevřít soubor"_s, u"-"_s, u"Uložit soubor"_s, u"Uložit jako"_s,
                           u"-"_s, u"Základní velikost okna"_s, u"-"_s, u"Tisk"_s, u"Odeslat poptávku"_s,
                           u"-"_s, u"Nastavení"_s, u"-"_s, u"Velký náhled"_s, u"Nové rozmístění zrn"_s}));
    EXPECT_EQ(DesignInWindow::Control<QToolBar>(*window, "ToolBar1")->geometry(),
              QRect(0, 0, window->centralWidget()->width(), 29));
}

TEST_F(MainWindowFixture, QuittingWithUnsavedChangesAsksFirst)
{
    // Esc and "Konec" ask the same question. No keeps the window and the design; Yes ends the
    // program without writing anything, so the settings file stays as it was.
    const QByteArray before = WindowIni(0, 70, 80, 900, 700) + "[COLORS]\r\nPantoneIndex=2\r\n";
    const struct
    {
        const char *how;
        QMessageBox::StandardButton answer;
    } cases[] = {
        {"Esc", QMessageBox::No},
        {"Esc", QMessageBox::Yes},
        {"Konec", QMessageBox::No},
        {"Konec", QMessageBox::Yes},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.how << (c.answer == QMessageBox::Yes ? " Yes" : " No"));
        // Rewritten in each round, because the byte-for-byte comparison after Yes needs a known
        // starting file.
        writeIni(before);
        start();
        // The fill arrives as part of a saved file, so the design does not yet count as changed;
        // MakeChanged() below brings that about.
        addRow(QStringLiteral("A"), {u"1"_s, u"10"_s, u"JEMNE"_s, u"0"_s});
        // The position and the base colour now differ from the stored 70, 80 and index 2. If
        // quitting with Yes saved the settings after all, the file would no longer equal "before".
        window->move(10, 10);
        window->SetBaseColor(5);
        DesignInWindow::MakeChanged(*window);

        ModalAnswer::SeenBox seen;
        // Queued before the command, because the question is shown and answered while the command
        // is still running. When it returns, "seen" is already filled in.
        ModalAnswer::AnswerNextBox(c.answer, &seen);
        if (QByteArray(c.how) == "Esc")
            PressEscape(window.get());
        else
            DesignInWindow::Control<QAction>(*window, "Konec1")->trigger();
        // The checks below read what was recorded from the box, so they mean something only if a
        // box appeared.
        ASSERT_TRUE(seen.seen);
        EXPECT_EQ(seen.caption, QStringLiteral("Varování"));
        EXPECT_EQ(seen.text, QStringLiteral("Skutečně chcete ukončit bez uložení?"));
        EXPECT_EQ(seen.icon, QMessageBox::Warning);
        EXPECT_EQ(seen.buttons, QMessageBox::Save | QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(seen.defaultButton, QMessageBox::No);

        if (c.answer == QMessageBox::No) {
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(window->document().fillCount(), 1);
            EXPECT_TRUE(window->NeedToSave());
            // After No the window is still open with unsaved work, so closing it asks again. This
            // second question needs its own answer before the round can end.
            ModalAnswer::AnswerNextBox(QMessageBox::Yes, nullptr);
            window->close();
        } else {
            EXPECT_FALSE(window->isVisible());
            EXPECT_EQ(folder.readFile(QStringLiteral("kalvenor-designer.INI")), before);
        }
        window.reset();
    }
}

// Enter presses the default button, which is No, so a hasty key press does not lose the design.
// The window stays open here, and TearDown() then gives up the unsaved work.
TEST_F(MainWindowFixture, EnterInTheQuitQuestionKeepsTheDesign)
{
    start();
    addRow(QStringLiteral("A"), {u"1"_s, u"10"_s, u"JEMNE"_s, u"0"_s});
    DesignInWindow::MakeChanged(*window);
    ModalAnswer::WithNext<QMessageBox>([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); });
    DesignInWindow::Control<QAction>(*window, "Konec1")->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->document().fillCount(), 1);
    EXPECT_TRUE(window->NeedToSave());
}

TEST_F(MainWindowFixture, SettingsFileThatCannotBeWrittenIsReportedAndTheProgramStillEnds)
{
    // A folder cannot be opened as a file for writing, so saving fails whatever rights the test
    // runs with.
    QDir().mkpath(folder.iniPath()); // a folder where the settings file belongs
    start();
    ModalAnswer::SeenBox seen;
    // Queued only after start(), so the recorded box belongs to the closing. Start-up itself has
    // to get by without a message, although the settings cannot be read either.
    ModalAnswer::AnswerNextBox(QMessageBox::Ok, &seen);
    window->close();
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.caption, QStringLiteral("Kalvenor Designer"));
    // The message shows the path with the separators of the platform, so the expected path is
    // converted the same way.
    EXPECT_TRUE(seen.text.contains(QDir::toNativeSeparators(folder.iniPath())));
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowFixture, StartUpAppliesTheStoredBaseColor)
{
    // The stored 1, 2, 3 deliberately disagree with entry 3 of the colour list. The entry wins:
    // Setup must hold its RGB values after the start.
    writeIni("[COLORS]\r\nPantoneIndex=3\r\nRed=1\r\nGreen=2\r\nBlue=3\r\n");
    start();
    // Looked up only after start(), which loads the colour list. The entry belongs to that list
    // and is not freed here.
    const TPantoneItem *entry = GetPantoneItem(3);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(DesignInWindow::Control<QLineEdit>(*window, "EdPantone")->text(), GetPantoneText(3));
    EXPECT_EQ(::Setup.ColorInfo.Red, entry->RGB.R);
    EXPECT_EQ(::Setup.ColorInfo.Green, entry->RGB.G);
    EXPECT_EQ(::Setup.ColorInfo.Blue, entry->RGB.B);
    // The middle of the 400x400 picture. The design has no fills, so the plain base colour shows
    // there.
    EXPECT_EQ(DesignInWindow::Control<ImageView>(*window, "Pozadi")->picture().pixel(200, 200),
              qRgb(entry->RGB.R, entry->RGB.G, entry->RGB.B));
    // Applying the stored colour at start-up is not an edit, so closing right away must not ask
    // about saving.
    EXPECT_FALSE(window->NeedToSave());
}

TEST_F(MainWindowFixture, BadInstallationFilesNeverStopTheStart)
{
    // Settings of binary junk with a very long line; a colour list of junk.
    QByteArray junk;
    // 7919 is odd, so each run of 256 steps yields every byte value once, zero bytes and line ends
    // included. The sequence starts 0, 239, 222 and is the same in every run.
    for (int i = 0; i < 200000; ++i)
        junk += char((i * 7919) % 256);
    // After the junk come 100,000 characters without a line break, then a proper section whose
    // width is not a number.
    writeIni(junk + QByteArray(100000, 'x') + "\n[WINDOW]\nWidth=abc\n");
    folder.writeFile(QStringLiteral("pantone.txt"), junk);
    // No answer is queued: unlike a colour list that cannot be opened, one with senseless content
    // is not reported.
    start();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(shownTitle(), Prefix);
}

TEST_F(MainWindowFixture, UnreadableColorListIsReportedAtStart)
{
    QFile::remove(folder.filePath(QStringLiteral("pantone.txt")));
    // A folder takes the place of the removed file, so the name exists but cannot be read as a
    // file.
    QDir().mkpath(folder.filePath(QStringLiteral("pantone.txt")));
    ModalAnswer::SeenBox seen;
    // Has to be queued before start(), because the message appears during start-up.
    ModalAnswer::AnswerNextBox(QMessageBox::Ok, &seen);
    start();
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.caption, QStringLiteral("Kalvenor Designer"));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_TRUE(window->isVisible());
    // Even the first entry is missing: a failed load leaves the list empty, and the colour field
    // stays blank instead of showing a leftover name.
    EXPECT_EQ(GetPantoneItem(0), nullptr);
    EXPECT_TRUE(DesignInWindow::Control<QLineEdit>(*window, "EdPantone")->text().isEmpty());
}

TEST_F(MainWindowFixture, AnErrorThatEscapesACommandIsShownAndTheProgramGoesOn)
{
    start();
    ModalAnswer::SeenBox seen;
    ModalAnswer::AnswerNextBox(QMessageBox::Ok, &seen);
    // The timer throws from within event handling, outside the test's own calls, so the error
    // reaches the program's general handling and not the test body.
    QTimer::singleShot(0, [] { throw KalvenorError(QStringLiteral("Soubor nelze přečíst.")); });
    // qWait() runs the event loop, which lets the timer fire and the box be answered. The loop
    // stops once the box was seen and gives up after about 100 * 10 ms, one second.
    for (int i = 0; i < 100 && !seen.seen; ++i)
        QTest::qWait(10);
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.caption, QStringLiteral("Kalvenor Designer"));
    EXPECT_EQ(seen.text, QStringLiteral("Soubor nelze přečíst."));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowFixture, AboutBoxOpensAndCloses)
{
    start();
    QString caption;
    // The handler runs while the dialog is open inside trigger(). It copies the title while the
    // dialog still exists and then closes it, which lets trigger() return.
    ModalAnswer::WithNext<TAboutDlg>([&caption](TAboutDlg *about) {
        caption = about->windowTitle();
        about->reject();
    });
    DesignInWindow::Control<QAction>(*window, "Oprogramu1")->trigger();
    EXPECT_EQ(caption, QStringLiteral("ALDERMONT Kalvenor Designer"));
}

TEST_F(MainWindowFixture, StandardButtonsSpeakCzech)
{
    start();
    QString yes;
    // Copies the label while the box exists, then clicks No, so the window stays open and
    // TearDown() closes it.
    ModalAnswer::WithNext<QMessageBox>([&yes](QMessageBox *box) {
        yes = box->button(QMessageBox::Yes)->text();
        box->button(QMessageBox::No)->click();
    });
    DesignInWindow::MakeChanged(*window);
    window->close();
    // The "&" only marks the access key and may stand anywhere in the label, so it is removed
    // before comparing.
    EXPECT_EQ(yes.remove(QLatin1Char('&')), QStringLiteral("Ano"));
}

// font().bold() only tells which font was asked for. Measuring the drawn strokes also catches a
// font without a real bold face, where the heading would look like ordinary text.
TEST_F(MainWindowFixture, HeadingsAreDrawnInBoldStrokes)
{
    start();
    for (QLabel *heading : {DesignInWindow::Control<QLabel>(*window, "Label1"),
                            DesignInWindow::Control<QLabel>(*window, "Label9"),
                            DesignInWindow::Control<QLabel>(*window, "Label10")}) {
        SCOPED_TRACE(heading->text().toStdString());
        const double bold = StrokeWidth::OfLabel(heading);
        const double regular = StrokeWidth::OfRegularText(heading);
        // Both widths are measured for the same label, so the limit is a ratio and does not depend
        // on the font size.
        EXPECT_GT(bold, 1.5 * regular) << "bold " << bold << ", regular " << regular;
    }
}

// A screen reader reads every control of the window by its own label, and the picture by what
// it shows: the base colour and how many fills there are.
TEST_F(MainWindowFixture, ScreenReadersReadEveryControlByItsOwnLabel)
{
    // A fixed colour index gives the picture's description a known colour name to compare with.
    writeIni("[COLORS]\r\nPantoneIndex=3\r\n");
    start();
    // Comparing with an empty list makes a failure print the controls concerned.
    EXPECT_EQ(TestAccessibility::ControlsWithoutTheirOwnName(window.get()), QStringList());
    const struct
    {
        QWidget *control;
        const char *name;
    } cases[] = {
        {DesignInWindow::Control<QLineEdit>(*window, "EdPantone"), "Pantone barva"},
        {DesignInWindow::Control<QToolButton>(*window, "BtPantone"), "Pantone paleta"},
        {DesignInWindow::Control<FillListView>(*window, "SeznamVyplni"), "Seznam drcených výplní"},
        {DesignInWindow::Control<ImageView>(*window, "Pozadi"), "Výsledný vzhled vzorku materiálu KALVENOR®"},
        {DesignInWindow::Control<QPushButton>(*window, "BitBtn2"), "Přidat"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TestAccessibility::NameOf(c.control), QString::fromUtf8(c.name)) << c.name;

    EXPECT_EQ(TestAccessibility::DescriptionOf(DesignInWindow::Control<ImageView>(*window, "Pozadi")),
              QStringLiteral("Základní barva %1, výplní: 0").arg(GetPantoneText(3)));
    addRow(QStringLiteral("A"),
           {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("JEMNE"), QStringLiteral("0")});
    addRow(QStringLiteral("B"),
           {QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("JEMNE"), QStringLiteral("0")});
    // The description is compared again after redrawing: the count must have gone from 0 to 2
    // while the base colour stays the same.
    window->DrawDesign();
    EXPECT_EQ(TestAccessibility::DescriptionOf(DesignInWindow::Control<ImageView>(*window, "Pozadi")),
              QStringLiteral("Základní barva %1, výplní: 2").arg(GetPantoneText(3)));
}

// With a dark desktop palette every text of the main window keeps its contrast.
TEST_F(MainWindowFixture, EveryTextStaysReadableOnADarkDesktop)
{
    // Created before start(), so the window is built under the dark palette, and kept alive until
    // all checks are done.
    const TestAccessibility::DarkDesktop dark;
    writeIni("[COLORS]\r\nPantoneIndex=3\r\n");
    start();
    EXPECT_EQ(TestAccessibility::TestContrast::UnreadableTexts(window.get()), QStringList());
    // The maker's name in the logo is text too: drawn light on the dark panel.
    const QImage logo = DesignInWindow::Control<IconView>(*window, "Logo")->grab().toImage();
    int light = 0;
    for (int y = 0; y < logo.height(); ++y)
        for (int x = logo.width() / 3; x < logo.width(); ++x)
            light += QColor(logo.pixel(x, y)).lightness() > 150 ? 1 : 0;
    EXPECT_GT(light, 20) << "the logo's name is not readable on the dark panel";
}
