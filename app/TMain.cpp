/*
 * Builds the main window from its actions, menus, tool bar and two panels, and carries it through
 * start, layout, saving of settings and closing. The constructor creates the document and its list
 * model first, then the actions, then the widgets that show them, and last lets FormCreate read
 * the settings and load a design. The global Setup record is the shared state: it supplies the
 * base colour, window bounds and last file at the start and takes the bounds back before
 * WriteSetup. Panels are placed by hand, so a resize of the client area reaches FormResize through
 * eventFilter. Closing goes through closeEvent, which may refuse it while there are unsaved
 * changes.
 */
#include "app/TMain.h"

#include "widgets/Artwork.h"
#include "widgets/DialogParts.h"
#include "app/FillListModel.h"
#include "app/FillListView.h"
#include "app/WindowPlacement.h"
#include "core/DesignDocument.h"
#include "render/FillArrangements.h"
#include "widgets/IconView.h"
#include "widgets/ImageView.h"
#include "widgets/Messages.h"
#include "widgets/ProgramStyle.h"
#include "core/Config.h"
#include "core/Pantone.h"
#include "dialogs/TAboutDlg.h"
#include "dialogs/TPantoneDlg.h"
#include "dialogs/TVyplnDlg.h"
#include "render/DesignComposer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

namespace {

// SetFileCaption puts the upper-case file name and the "[*]" mark after this text.
const QString TitlePrefix = QStringLiteral("ALDERMONT Kalvenor Designer - ");

// Frame included, unlike the size given to resize() in the constructor, which counts the window
// without its frame.
constexpr QSize MinimumOuterSize(800, 640);
// The tool bar is 29 pixels high, so the panels start 3 pixels below it. createPictureSide,
// createListSide and FormResize must agree on this value.
constexpr int PanelTop = 32;

// An 8-pixel gap with an etched line between groups of toolbar buttons.
class ToolSeparator : public QWidget
{
public:
    explicit ToolSeparator(QWidget *parent)
        : QWidget(parent)
    {
        // As high as the tool buttons (28 pixels), so the line stands level with them.
        setFixedSize(8, 28);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // A dark and a light line side by side look etched. At a height of 28 they run from y = 3
        // to y = 24, which leaves three pixels free above and below. The colours are read at each
        // painting and so follow the palette.
        QPainter p(this);
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(3, 3, 3, height() - 4);
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(4, 3, 4, height() - 4);
    }
};

// A bold caption of its text's size, as the panels' and the group's headings are.
QLabel *MakeHeading(const char *name, const QString &text, QWidget *parent, QPoint place)
{
    QLabel *label = DialogParts::MakeBoldLabel(parent, text, place);
    // The object name goes through Latin-1, so it has to be plain ASCII; the caption is a QString
    // and may hold Czech letters.
    label->setObjectName(QLatin1String(name));
    return label;
}

// The geometry is in the parent's coordinates and is just the starting one: no layout manager
// looks after the panels, FormResize does.
QFrame *MakePanel(QWidget *parent, const QRect &geometry)
{
    auto *panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setGeometry(geometry);
    return panel;
}

} // namespace

// An empty design file name means that none was given; it is handed on as it is to
// loadStartDesign.
TMain::TMain(const QString &executablePath, QWidget *parent)
    : TMain(executablePath, QString(), parent)
{}

// The order of the calls matters: the menus and the tool bar take the actions made by
// createActions, the list view needs m_fillModel, and FormCreate works on widgets that must all be
// there.
TMain::TMain(const QString &executablePath, const QString &designFile, QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Main"));
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    // moveEvent and resizeEvent use m_placement without a check, so it has to exist before the
    // window gets its first size.
    m_placement = std::make_unique<WindowPlacement>(this, MinimumOuterSize);
    resize(792, 586);

    // The model keeps a bare pointer to the document, so the document is made first. Both belong
    // to the window.
    m_document = new DesignDocument(this);
    m_fillModel = new FillListModel(m_document, this);
    createActions();
    createMenus();
    createToolBar(client);
    createPictureSide(client);
    createListSide(client);
    createReportComponents();
    followDocument();
    // The layout rules work on the client area, which the main window lays out after its own
    // resize: they run when the client area itself has its new size.
    client->installEventFilter(this);

    // Esc anywhere in the window closes it, as "Konec" does.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The shortcut has Qt's default window context: it answers while this window is the active
    // one, so Esc in an open dialog goes to the dialog and not here.
    Messages::ConnectCommand(escape, &QShortcut::activated, this, &TMain::Konec1Click);

    setAcceptDrops(true);

    // Comes last, as it fills the finished widgets. Without a given path the running program's own
    // path is the base for the settings.
    FormCreate(executablePath.isEmpty() ? QCoreApplication::applicationFilePath() : executablePath,
               designFile);
}

// Null for the signal and the slot cuts whatever connects the sender to this window, including
// lambdas that have the window as their context. Connections from the sender to other objects
// stay.
TMain::~TMain()
{
    // The document and the arrangements are children of the window and go with it, after the
    // window itself is half taken down; their history still signals on the way out, and
    // nothing of this window may answer then.
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    if (m_arrangements)
        disconnect(m_arrangements, nullptr, this, nullptr);
}

void TMain::createActions()
{
    // The one place where an action is put together: name, texts, picture, shortcut and handler.
    // The action belongs to the window, and menus and tool bar share the same object, so a change
    // to it shows in both.
    auto make = [this](const char *name, const QString &text, const QString &hint, int picture,
                       const QKeySequence &shortcut, void (TMain::*handler)()) {
        auto *action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        // Without a hint the action keeps Qt's default tool tip, which is made from its text.
        if (!hint.isEmpty())
            action->setToolTip(hint);
        // 0 is a valid picture number ("Nový" has it), so -1 stands for no picture.
        if (picture >= 0)
            action->setIcon(Artwork::ToolbarIcon(picture));
        if (!shortcut.isEmpty())
            action->setShortcut(shortcut);
        Messages::ConnectCommand(action, &QAction::triggered, this, handler);
        return action;
    };
    Nov1 = make("Nov1", QStringLiteral("&Nový"), QStringLiteral("Nový návrh"), 0,
                QKeySequence(Qt::CTRL | Qt::Key_N), &TMain::Nov1Click);
    Otevt1 = make("Otevt1", QStringLiteral("&Otevřít"), QStringLiteral("Otevřít soubor"), 1,
                  QKeySequence(Qt::CTRL | Qt::Key_O), &TMain::Otevt1Click);
    Uloit1 = make("Uloit1", QStringLiteral("&Uložit"), QStringLiteral("Uložit soubor"), 2,
                  QKeySequence(Qt::CTRL | Qt::Key_S), &TMain::Uloit1Click);
    Uloitjako1 = make("Uloitjako1", QStringLiteral("Uložit jako..."), QStringLiteral("Uložit jako"), 3, {},
                      &TMain::Uloitjako1Click);
    isk1 = make("isk1", QStringLiteral("Tisk"), QStringLiteral("Tisk"), 5, QKeySequence(Qt::CTRL | Qt::Key_P),
                &TMain::isk1Click);
    // Leads to inquiryCommand and not straight to Odeslatpoptvku1Click, so that the keyboard focus
    // is put back afterwards.
    Odeslatpoptvku1 = make("Odeslatpoptvku1", QStringLiteral("Odeslat poptávku"),
                           QStringLiteral("Odeslat poptávku"), 6, {}, &TMain::inquiryCommand);
    // Has no shortcut of its own, since the constructor binds Esc separately. Esc here as well
    // would make the key ambiguous, and Qt then activates neither of the two in the normal way.
    Konec1 = make("Konec1", QStringLiteral("Konec"), {}, -1, {}, &TMain::Konec1Click);
    Nastaven1 = make("Nastaven1", QStringLiteral("Nas&tavení"), QStringLiteral("Nastavení"), 7, {},
                     &TMain::Nastaven1Click);
    Uivatel1 = make("Uivatel1", QStringLiteral("&Uživatel"), {}, -1, {}, &TMain::Uivatel1Click);
    Oprogramu1 = make("Oprogramu1", QStringLiteral("O programu"), {}, -1, {}, &TMain::Oprogramu1Click);
    // An action in spite of its name; the button is made from it in createToolBar. createMenus
    // does not list it.
    ToolButton6 = make("ToolButton6", QStringLiteral("Základní velikost okna"),
                       QStringLiteral("Základní velikost okna"), 4, {}, &TMain::ToolButton6Click);
    VelkyNahled1 = make("VelkyNahled1", QStringLiteral("&Velký náhled"), QStringLiteral("Velký náhled"), -1,
                        QKeySequence(Qt::CTRL | Qt::Key_L), &TMain::VelkyNahled1Click);
    // This picture and the one for the new arrangement have functions of their own outside the
    // numbered set, hence the -1 in the call to make.
    VelkyNahled1->setIcon(Artwork::LargePreviewIcon());
    NoveRozmisteni1 =
        make("NoveRozmisteni1", QStringLiteral("Nové &rozmístění zrn"), QStringLiteral("Nové rozmístění zrn"),
             -1, QKeySequence(Qt::CTRL | Qt::Key_R), &TMain::NoveRozmisteniClick);
    NoveRozmisteni1->setIcon(Artwork::NewArrangementIcon());

    UndoAction = make("UndoAction", QStringLiteral("Zpět"), {}, -1, QKeySequence(Qt::CTRL | Qt::Key_Z),
                      &TMain::undoChange);
    RedoAction = make("RedoAction", QStringLiteral("Znovu"), {}, -1, QKeySequence(Qt::CTRL | Qt::Key_Y),
                      &TMain::redoChange);
    // setShortcuts replaces the key given to make, so Ctrl+Y has to be repeated. The first key in
    // the list is the one the menu shows.
    RedoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    MoveUpAction = make("MoveUpAction", QStringLiteral("Posunout výplň nahoru"), {}, -1,
                        QKeySequence(Qt::CTRL | Qt::Key_Up), &TMain::moveFillUp);
    MoveDownAction = make("MoveDownAction", QStringLiteral("Posunout výplň dolů"), {}, -1,
                          QKeySequence(Qt::CTRL | Qt::Key_Down), &TMain::moveFillDown);
    updateEditActions();
}

void TMain::createMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&Soubor"));
    m_fileMenu = file;
    // Qt menus do not show their actions' tool tips unless told to.
    file->setToolTipsVisible(true);
    file->addAction(Nov1);
    file->addAction(Otevt1);
    file->addAction(Uloit1);
    file->addAction(Uloitjako1);
    file->addSeparator();
    file->addAction(isk1);
    file->addAction(Odeslatpoptvku1);
    file->addSeparator();
    file->addAction(Konec1);
    // Undo, redo and the two moves are not among the tool bar's buttons. A shortcut works only
    // when its action is on a widget of the window, and this menu provides that.
    QMenu *edit = menuBar()->addMenu(QStringLiteral("Ú&pravy"));
    edit->addAction(UndoAction);
    edit->addAction(RedoAction);
    edit->addSeparator();
    edit->addAction(MoveUpAction);
    edit->addAction(MoveDownAction);
    edit->addSeparator();
    edit->addAction(NoveRozmisteni1);
    QMenu *view = menuBar()->addMenu(QStringLiteral("&Zobrazit"));
    view->addAction(VelkyNahled1);
    QMenu *tools = menuBar()->addMenu(QStringLiteral("&Nástroje"));
    tools->addAction(Nastaven1);
    tools->addAction(Uivatel1);
    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(Oprogramu1);
}

void TMain::createToolBar(QWidget *client)
{
    // A plain child of the client area and not added with addToolBar, so the main window does not
    // lay it out: FormResize has to keep its width.
    ToolBar1 = new QToolBar(client);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar1->setContentsMargins(0, 0, 0, 0);
    auto *flat = new FlatToolBarStyle;
    flat->setParent(ToolBar1); // a widget's style is not owned by it
    ToolBar1->setStyle(flat);
    ToolBar1->setGeometry(0, 0, client->width(), 29);

    // The three arrays and the loop's limit of 8 belong together, entry by entry. For example, i =
    // 1 puts Otevt1 on the bar, names its button "ToolButton1" and sets a separator after it. A
    // new button needs an entry in each array and a higher limit.
    const char *buttonNames[] = {"ToolButton7", "ToolButton1", "ToolButton3",  "ToolButton4",
                                 "ToolButton6", "ToolButton9", "ToolButton10", "ToolButton12"};
    QAction *buttons[] = {Nov1, Otevt1, Uloit1, Uloitjako1, ToolButton6, isk1, Odeslatpoptvku1, Nastaven1};
    // Separators after "Otevřít soubor", "Uložit jako", "Základní velikost okna", "Odeslat poptávku".
    const bool separatorAfter[] = {false, true, false, true, true, false, true, false};
    for (int i = 0; i < 8; ++i) {
        ToolBar1->addAction(buttons[i]);
        // The button exists only once the action has been added, so this has to follow addAction.
        QWidget *button = ToolBar1->widgetForAction(buttons[i]);
        button->setObjectName(QLatin1String(buttonNames[i]));
        button->setFixedSize(29, 28);
        if (separatorAfter[i])
            ToolBar1->addWidget(new ToolSeparator(ToolBar1));
    }
    // Commands of our own follow the classic buttons, so those keep their places.
    ToolBar1->addWidget(new ToolSeparator(ToolBar1));
    ToolBar1->addAction(VelkyNahled1);
    QWidget *previewButton = ToolBar1->widgetForAction(VelkyNahled1);
    previewButton->setObjectName(QStringLiteral("ToolButtonVelkyNahled"));
    previewButton->setFixedSize(29, 28);
    ToolBar1->addAction(NoveRozmisteni1);
    QWidget *arrangementButton = ToolBar1->widgetForAction(NoveRozmisteni1);
    arrangementButton->setObjectName(QStringLiteral("ToolButtonNoveRozmisteni"));
    arrangementButton->setFixedSize(29, 28);
}

void TMain::createPictureSide(QWidget *client)
{
    PanelPozadi = MakePanel(client, QRect(5, PanelTop, 420, 545));
    PanelPozadi->setObjectName(QStringLiteral("PanelPozadi"));

    Label1 = MakeHeading("Label1", QStringLiteral("Výsledný vzhled vzorku materiálu KALVENOR®"), PanelPozadi,
                         QPoint(12, 9));

    Bevel2 = new QFrame(PanelPozadi);
    Bevel2->setObjectName(QStringLiteral("Bevel2"));
    Bevel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Bevel2->setLineWidth(1);
    // One pixel larger than the picture on each side: the frame starts at (9, 29) with a line of
    // 1, and the picture of 400 x 400 starts at (10, 30) inside it.
    Bevel2->setGeometry(9, 29, 402, 402);

    // Made after Bevel2 because later siblings lie on top; the other way round the frame would
    // cover the picture.
    Pozadi = new ImageView(QSize(400, 400), PanelPozadi);
    Pozadi->setObjectName(QStringLiteral("Pozadi"));
    Pozadi->setAccessibleName(Label1->text());
    Pozadi->move(10, 30);

    GroupBox1 = DialogParts::MakeGroupBox(PanelPozadi, QStringLiteral(" Materiál  "), QRect(9, 440, 218, 93));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));

    Label10 = MakeHeading("Label10", QStringLiteral("Pantone barva"), GroupBox1, QPoint(9, 33));

    EdPantone = DialogParts::MakePantoneField(GroupBox1, QRect(8, 49, 143, 21));
    EdPantone->setObjectName(QStringLiteral("EdPantone"));
    // Screen readers would otherwise read both controls of the box by the box's caption.
    EdPantone->setAccessibleName(Label10->text());

    BtPantone = new QToolButton(GroupBox1);
    BtPantone->setObjectName(QStringLiteral("BtPantone"));
    BtPantone->setAutoRaise(true);
    BtPantone->setToolTip(QStringLiteral("Pantone paleta"));
    // The button shows only an icon, so a screen reader has no text to read unless it gets a name.
    BtPantone->setAccessibleName(BtPantone->toolTip());
    BtPantone->setIcon(Artwork::PaletteIcon());
    BtPantone->setIconSize(QSize(48, 48));
    BtPantone->setGeometry(155, 16, 56, 56);
    Messages::ConnectCommand(BtPantone, &QToolButton::clicked, this, &TMain::BtPantoneClick);
}

void TMain::createListSide(QWidget *client)
{
    PanelSeznam = MakePanel(client, QRect(431, PanelTop, 355, 545));
    PanelSeznam->setObjectName(QStringLiteral("PanelSeznam"));

    Label9 = MakeHeading("Label9", QStringLiteral("Seznam drcených výplní"), PanelSeznam, QPoint(12, 9));

    // Takes the model made in the constructor, so the list follows the same document as the rest
    // of the window.
    SeznamVyplni = new FillListView(m_fillModel, PanelSeznam);
    SeznamVyplni->setObjectName(QStringLiteral("SeznamVyplni"));
    SeznamVyplni->setAccessibleName(Label9->text());
    SeznamVyplni->setGeometry(10, 28, 337, 456);
    Messages::ConnectCommand(SeznamVyplni, &FillListView::keyDown, this,
                             [this](int key) { SeznamVyplniKeyDown(key); });
    Messages::ConnectCommand(
        SeznamVyplni, &FillListView::mouseDown, this,
        [this](Qt::MouseButton button, QPoint at) { SeznamVyplniMouseDown(button, at); });
    // A double-click edits the fill as the "Upravit" button does. For its second press the view
    // emits mouseDown first and then this signal.
    Messages::ConnectCommand(SeznamVyplni, &FillListView::dblClick, this, &TMain::BitBtn3Click);
    // The view has moved nothing when it emits this; the row changes place only through moveFill.
    Messages::ConnectCommand(SeznamVyplni, &FillListView::moveRequested, this,
                             [this](int from, int to) { moveFill(from, to); });

    // The three buttons share one top and size and differ in their left edge: 8, 81 and 154 are 73
    // apart, which leaves 3 pixels between buttons 70 wide. FormResize later changes the top but
    // not the left edge.
    auto makeButton = [this](const char *name, const QString &text, const QString &hint, Artwork::Glyph glyph,
                             int left, void (TMain::*handler)()) {
        auto *button =
            DialogParts::MakeButton(PanelSeznam, text, QRect(left, 496, 70, 37), Artwork::ButtonGlyph(glyph));
        button->setObjectName(QLatin1String(name));
        button->setToolTip(hint);
        Messages::ConnectCommand(button, &QPushButton::clicked, this, handler);
        return button;
    };
    BitBtn2 = makeButton("BitBtn2", QStringLiteral("Přidat"), QStringLiteral("Přidat novou drcenou výplň"),
                         Artwork::Glyph::Add, 8, &TMain::BitBtn2Click);
    BitBtn3 = makeButton("BitBtn3", QStringLiteral("Upravit"), QStringLiteral("Upravit vzhled drcené výplně"),
                         Artwork::Glyph::Edit, 81, &TMain::BitBtn3Click);
    BitBtn4 = makeButton("BitBtn4", QStringLiteral("Smazat"), QStringLiteral("Smazat vybranou drcenou výplň"),
                         Artwork::Glyph::Delete, 154, &TMain::BitBtn4Click);

    Logo = new IconView(Artwork::Logo(PanelSeznam->palette().color(QPalette::Window)), PanelSeznam);
    Logo->setObjectName(QStringLiteral("Logo"));
    Logo->setGeometry(230, 508, 107, 23);
}

void TMain::FormCreate(const QString &executablePath, const QString &designFile)
{
    // The settings come before everything else here: the path of the colour list, the base colour
    // and the window's bounds below are all read from Setup.
    InitSetup(executablePath);
    ReadSetup();

    // The event loop does not run yet, so errors are shown here; the start goes on with an
    // empty colour list or a plain picture.
    CreatePantoneList();
    // The file name is appended directly, so Setup.ExePath has to end with a separator. Each step
    // has its own RunCommand, so an error in one does not skip the next.
    Messages::RunCommand([] { LoadPantoneList(Setup.ExePath + QStringLiteral("pantone.txt")); });
    // Has to come before loadStartDesign; afterwards it would replace the design just loaded.
    Messages::RunCommand([this] { m_document->replace(DesignRecord{Setup.ColorInfo.PantoneIndex, {}}); });
    Messages::RunCommand([this, &designFile] { loadStartDesign(designFile); });
    SetWindowMode(false);
    updateRecentMenu();
}

// May run more than once, as a window can be hidden and shown again. Installing the same filter
// again does not double it, Qt just moves it to the front.
void TMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The window manager's frame is known once the native window is exposed.
    if (QWindow *native = windowHandle())
        native->installEventFilter(this);
    // With the focus here, Insert, Enter and Delete work on the fills at once, without a click
    // into the list.
    SeznamVyplni->setFocus();
}

// Without unsaved changes this goes straight to the clean end below. Otherwise the answer decides:
// Yes closes at once, Save closes if the save succeeded, and No keeps the window open.
void TMain::closeEvent(QCloseEvent *event)
{
    if (NeedToSave()) {
        // Yes throws the design away: a reflex Enter answers No, and so do Esc and the close box.
        const QMessageBox::StandardButton answer = Messages::Ask(
            this, QStringLiteral("Varování"), QStringLiteral("Skutečně chcete ukončit bez uložení?"),
            QMessageBox::Warning, QMessageBox::Save | QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
            QMessageBox::No);
        if (answer == QMessageBox::Yes) {
            // Confirmed: end without writing anything, the settings included.
            event->accept();
            // Leaves before SetWindowMode and WriteSetup, so the window's bounds and the last file
            // are not written either.
            return;
        }
        // "Uložit" saves and then quits as a clean close does; a cancelled or failed save
        // quits nothing.
        bool saved = false;
        // If saving ends in an error, RunCommand deals with it and the flag keeps its false, so
        // the window stays open with the design in it.
        if (answer == QMessageBox::Save)
            Messages::RunCommand([this, &saved] { saved = saveCurrentDesign(false); });
        // Also reached with the answer No, for which the flag was never set.
        if (!saved) {
            event->ignore();
            return;
        }
    }
    // The colours are released only when the close is certain; after a refused close the window
    // goes on drawing with them.
    ClearPantoneList();
    ReleasePantoneList();
    // Has to precede WriteSetup, which would otherwise store the bounds from the last start.
    SetWindowMode(true);
    QString reason;
    // A failed write is reported but does not hold up the close: the event is accepted either way.
    if (!WriteSetup(&reason)) {
        Messages::Show(this, QStringLiteral("Kalvenor Designer"),
                       QStringLiteral("Nastavení programu se nepodařilo uložit do souboru\n%1\n\n%2")
                           .arg(QDir::toNativeSeparators(Setup.IniName), reason),
                       QMessageBox::Warning);
    }
    event->accept();
}

// Moving, resizing and the native window's expose event (in eventFilter) all report to the
// placement, as each can come with a changed frame.
void TMain::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    m_placement->frameMayHaveChanged();
}

void TMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    m_placement->frameMayHaveChanged();
}

bool TMain::eventFilter(QObject *watched, QEvent *event)
{
    // A widget already has its new geometry when its resize event arrives, so FormResize can read
    // the client area's size here.
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        FormResize();
    else if (watched == windowHandle() && event->type() == QEvent::Expose)
        m_placement->frameMayHaveChanged();
    // The events are only watched, not consumed: they still reach the object they were sent to.
    return QMainWindow::eventFilter(watched, event);
}

void TMain::FormResize()
{
    // Layout rule 1: the window is never smaller than 800 x 640, frame included.
    m_placement->keepMinimumSize();

    // A worked example with a client area of 800 x 600: both panels become 600 - 32 - 8 = 560
    // high, and the list's panel, at x = 431, becomes 800 - 431 - 8 = 361 wide. The list in it
    // gets 361 - 10 - 8 = 343 by 560 - 28 - 50 = 482.
    QWidget *client = centralWidget();
    const int clientWidth = client->width();
    const int clientHeight = client->height();
    ToolBar1->setGeometry(0, 0, clientWidth, 29);

    const int panelHeight = clientHeight - PanelTop - 8;
    // The picture has a fixed size, so its panel only grows in height; extra width goes to the
    // list's panel.
    PanelPozadi->resize(PanelPozadi->width(), panelHeight);
    PanelSeznam->setGeometry(PanelSeznam->x(), PanelTop, clientWidth - PanelSeznam->x() - 8, panelHeight);

    // Reads the panel's size set just above, so the order matters. The 50 pixels below the list
    // are for the row of buttons.
    SeznamVyplni->resize(PanelSeznam->width() - SeznamVyplni->x() - 8,
                         PanelSeznam->height() - SeznamVyplni->y() - 50);
    // With a panel 560 high the buttons stand at 515 and end at 552, 5 pixels below the list and 8
    // above the panel's edge.
    const int buttonTop = PanelSeznam->height() - 45;
    for (QPushButton *button : {BitBtn2, BitBtn3, BitBtn4})
        button->move(button->x(), buttonTop);
    // Placed last, since it takes its right edge from the list and its height from a button that
    // were both just moved. In the same example it lands at x = 10 + 343 - 107 = 246 and y = 515 +
    // 37 - 23 - 5 = 524.
    Logo->move(SeznamVyplni->x() + SeznamVyplni->width() - Logo->width(),
               BitBtn4->y() + BitBtn4->height() - Logo->height() - 5);
}

// Works in both directions: true copies the window's bounds and state into Setup, false applies
// those in Setup to the window. Nothing reaches the disk here; WriteSetup does that.
void TMain::SetWindowMode(bool Save)
{
    if (Save) {
        const QRect bounds = m_placement->outerBounds();
        Setup.WindowTop = bounds.top();
        Setup.WindowLeft = bounds.left();
        Setup.WindowWidth = bounds.width();
        Setup.WindowHeight = bounds.height();
        Setup.WindowState = m_placement->storedState();
        return;
    }
    m_placement->restore(QRect(Setup.WindowLeft, Setup.WindowTop, Setup.WindowWidth, Setup.WindowHeight),
                         Setup.WindowState);
}

void TMain::ToolButton6Click()
{
    m_placement->restoreBasicSize();
}

// What a screen reader says of the picture: the base colour and the fills.
void TMain::describePicture(int fills, int hidden)
{
    // The colour's name is taken from the field, so the field has to be up to date before this is
    // called.
    const QString base = EdPantone->text().isEmpty() ? QStringLiteral("Základní barva není vybrána")
                                                     : QStringLiteral("Základní barva ") + EdPantone->text();
    // Five fills of which two are hidden give ", výplní: 5, z toho skrytých: 2" after the base
    // colour; with none hidden the second part is left out.
    QString description = base + QStringLiteral(", výplní: ") + QString::number(fills);
    if (hidden > 0)
        description += QStringLiteral(", z toho skrytých: ") + QString::number(hidden);
    Pozadi->setAccessibleDescription(description);
}

void TMain::SetFileCaption(const QString &FileName)
{
    // The file that becomes the current design is this window's version of it, as read or
    // written just now.
    if (!FileName.isEmpty() && QFileInfo(FileName).isFile()) {
        // An empty name, or one that is not an existing file, leaves the last file as it was, and
        // the title below is then simply built again from that.
        Setup.LastFile = FileName;
        rememberDiskState(FileName);
    }
    const QString name = Setup.LastFile.isEmpty() ? QString() : QFileInfo(Setup.LastFile).fileName();
    // "[*]" is where the desktop marks unsaved changes; it shows only while the window is modified.
    // Qt's own full case mapping: for Czech it is the locale's (which would load ICU at start
    // for this one title), letter for letter.
    setWindowTitle(TitlePrefix + name.toUpper() + QStringLiteral("[*]"));
    showModified();
}

void TMain::showModified()
{
    // Touches the window only when the state really differs, so calling this after any change
    // costs no needless events.
    if (isWindowModified() != NeedToSave())
        setWindowModified(NeedToSave());
}

// The inquiry's progress window and its message boxes take the keyboard focus; afterwards the
// user goes on where he was, also after an error box.
void TMain::inquiryCommand()
{
    // A guarded pointer, because the widget may be destroyed while the inquiry runs; it then turns
    // null and the check below fails.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    // An error is dealt with inside RunCommand, so the lines that give the focus back are still
    // reached.
    Messages::RunCommand([this] { Odeslatpoptvku1Click(); });
    // The focus goes back only to a widget of this window, and only while the window is still
    // shown: it may have been closed in the meantime.
    if (focused && focused->window() == this && isVisible()) {
        activateWindow();
        focused->setFocus(Qt::OtherFocusReason);
    }
}

void TMain::Konec1Click()
{
    // Only asks for the close. closeEvent decides, so the menu, Esc and the window's close box all
    // lead to the same question about unsaved changes.
    close();
}

void TMain::Oprogramu1Click()
{
    TAboutDlg dialog(this);
    dialog.exec();
}
