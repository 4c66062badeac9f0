#pragma once

#include "output/TRvSystem.h"
#include "render/DesignComposer.h"

#include <QDateTime>
#include <QList>
#include <QMainWindow>

#include <memory>

class DesignDocument;
class FillArrangements;
class FillListModel;
class FillListView;
class IconView;
class LargePreview;
class ImageView;
class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;
class TRvProject;
class TRvRenderPDF;
class DesignRenderer;
struct DrawnDesign;
class WindowPlacement;

// The main window: the sample picture on the left, the list of fills on the right, the
// toolbar and the menus. It shows the design document it owns (the fills, the base colour,
// their history) and follows its changes: the list through a model, the picture and the base
// colour's field through the document's signals. The base colour is also kept in
// Setup.ColorInfo for the settings file.
class TMain : public QMainWindow
{
    Q_OBJECT

public:
    // Starts up for the program at `executablePath` (its folder is the program folder);
    // empty means the running executable.
    explicit TMain(const QString &executablePath = QString(), QWidget *parent = nullptr);
    // The same, opening `designFile` in place of the last design (a file given on the command
    // line); one that does not open is said so, and the last design comes back instead.
    TMain(const QString &executablePath, const QString &designFile, QWidget *parent = nullptr);
    ~TMain() override;

    // The design the window shows; it changes only through the window's commands.
    const DesignDocument &document() const { return *m_document; }

    // The design has changed since it was last saved or opened: the history is away from its
    // clean state, or an output found the design not saved with its picture.
    bool NeedToSave() const;

    // Makes PANTONE entry `Index` the base colour, a step of the history when it is another
    // colour, and redraws the picture.
    void SetBaseColor(int Index);
    // Redraws the picture from the design. A redraw that takes more than a moment goes on off
    // the window's thread; the picture shows the previous design until it is done, and a newer
    // redraw supersedes it. A pattern that cannot be read throws when the redraw was quick and
    // is reported in a message box when it finishes later.
    void DrawDesign();
    // Waits for a redraw still running and shows its picture: the picture is then the design's.
    void FinishDrawing();
    // The redraws of the picture (TMain_Fills.cpp).
    DesignRenderer *Renderer = nullptr;
    void SetFileCaption(const QString &FileName);
    void SetWindowMode(bool Save);
    // Marks the title while NeedToSave is set.
    void showModified();

    // Design files (TMain_File.cpp). KvrSave writes the design file, then the design picture
    // beside it, each through a temporary file that replaces the old one only when whole:
    // - true: both files are the design as it now is;
    // - false because the design file failed: nothing changed on disk, both old files (or
    //   none) are as they were;
    // - false because the picture failed: the new design file is in place beside the old
    //   picture (or none).
    // On false `reason` (if given) says why, as the writer worded it.
    bool KvrSave(const QString &FName, QString *reason = nullptr);
    // KvrLoad gives the file that is now the current design, or nothing when it did not load
    // and the design is as it was; then `reason` (if given) says why (the line and its fault
    // for a file that is no design). A pattern that could not be drawn does not undo the load:
    // with `drawError` its message lands there, else it throws.
    QString KvrLoad(const QString &FName, QString *drawError = nullptr, QString *reason = nullptr);
    QString GetSaveName();
    // Opens the design file at `path` as Open does once its dialog has named the file: the
    // design, the title and the history become the file's; a file that does not load changes
    // nothing and gives false. Asking about unsaved work is the caller's (saveBeforeReplacing).
    bool OpenDesignFile(const QString &path);
    // Asks before unsaved work is replaced and saves it on Yes; false when it must stay.
    bool saveBeforeReplacing();

    // Output (TMain_Output.cpp): mode 1 writes the PDF, any other value shows the preview.
    void MakeReport(int Mode);

    // The customer (TMain_Settings.cpp).
    void EditCustomer();
    void CheckUser(bool Force);

    // The large preview while it has been opened (it is kept, hidden, once closed).
    LargePreview *largePreview() const { return m_largePreview; }

public slots:
    void Nov1Click();
    void Otevt1Click();
    void Uloit1Click();
    void Uloitjako1Click();
    void isk1Click();
    void Odeslatpoptvku1Click();
    void Konec1Click();
    void Nastaven1Click();
    void Uivatel1Click();
    void Oprogramu1Click();
    void ToolButton6Click();
    // Opens the large preview, or brings it to the front when it is open.
    void VelkyNahled1Click();
    // "Nové rozmístění zrn": every fill's grains take new places; the design stays as it is.
    void NoveRozmisteniClick();

    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BtPantoneClick();
    void SeznamVyplniKeyDown(int Key);
    void SeznamVyplniMouseDown(Qt::MouseButton Button, QPoint Position);

    void undoChange();
    void redoChange();
    void moveFillUp();
    void moveFillDown();
    // Moves the fill at `from` so that it ends at `to`; nothing happens outside the list.
    void moveFill(int from, int to);

protected:
    void closeEvent(QCloseEvent *event) override;
    // A design file dropped onto the window opens as Open does (TMain_File.cpp).
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate(const QString &executablePath, const QString &designFile);
    void FormResize();
    void createActions();
    void createMenus();
    void createToolBar(QWidget *client);
    void createPictureSide(QWidget *client);
    void createListSide(QWidget *client);
    void createReportComponents();
    // "Odeslat poptávku" from the menu or the toolbar: the inquiry, then the focus back.
    void inquiryCommand();
    void followDocument();
    void applyBaseColor(int Index);
    void describePicture(int fills, int hidden);
    // Shows a finished picture; false when it carries the error of a pattern.
    bool showDrawn(const DrawnDesign &drawn);
    void updateEditActions();

    // The design file (TMain_File.cpp).
    // Save and Save As after the name is known: the design file, the message, the title.
    void saveDesignTo(QString name, bool standardBox);
    void showSaveFailure(const QString &name, const QString &reason);
    // Start-up: brings back Setup.LastFile, or opens the design file given instead.
    void loadLastDesign();
    // Save as the command does it: the current file, or a name asked for; checks the file on
    // disk first. `confirm` shows the success box. True when the design was written.
    bool saveCurrentDesign(bool confirm);
    // A design named from outside the Open dialog (recent list, a drop): a file that is not
    // there, or does not read as a design, is said so; unsaved work is asked about first.
    bool openDesignFromOutside(const QString &name);
    // The design file as this window last read or wrote it, and the question before Save
    // replaces a file another program has changed since. True when the file may be written.
    void rememberDiskState(const QString &path);
    bool mayOverwrite(const QString &path);
    QString m_diskFile;
    QDateTime m_diskModified;
    qint64 m_diskSize = -1;

    // Recent designs in "Soubor" (TMain_File.cpp).
    void rememberRecentFile(const QString &name);
    void updateRecentMenu();
    void openRecentFile(const QString &file);
    QMenu *m_fileMenu = nullptr;
    QList<QAction *> m_recentActions;

    // One arrangement seed a fill, kept in step with the document's fills (TMain_Fills.cpp).
    FillArrangements *m_arrangements = nullptr;

    // Hands the design to the large preview when it is open.
    void updateLargePreview();
    LargePreview *m_largePreview = nullptr;
    void loadStartDesign(const QString &designFile);

    DesignDocument *m_document = nullptr;
    FillListModel *m_fillModel = nullptr;

    QToolBar *ToolBar1 = nullptr;
    QFrame *PanelPozadi = nullptr;
    QLabel *Label1 = nullptr;         // "Výsledný vzhled vzorku materiálu KALVENOR®"
    QFrame *Bevel2 = nullptr;         // frame around the picture
    ImageView *Pozadi = nullptr;      // the sample picture
    QGroupBox *GroupBox1 = nullptr;   // " Materiál  "
    QLabel *Label10 = nullptr;        // "Pantone barva"
    QLineEdit *EdPantone = nullptr;   // the base colour's PANTONE text
    QToolButton *BtPantone = nullptr; // "Pantone paleta"
    QFrame *PanelSeznam = nullptr;
    QLabel *Label9 = nullptr;             // "Seznam drcených výplní"
    FillListView *SeznamVyplni = nullptr; // the fills
    QPushButton *BitBtn2 = nullptr;       // "Přidat"
    QPushButton *BitBtn3 = nullptr;       // "Upravit"
    QPushButton *BitBtn4 = nullptr;       // "Smazat"
    IconView *Logo = nullptr;

    // The report components, owned by the window (TMain_Output.cpp).
    TRvProject *RvProject = nullptr;
    TRvSystem *RvSystem = nullptr;
    TRvRenderPDF *RvRenderPDF1 = nullptr;

    // Menu items; the toolbar buttons share them. ToolButton6 has no menu item.
    QAction *Nov1 = nullptr;            // "Nový"
    QAction *Otevt1 = nullptr;          // "Otevřít"
    QAction *Uloit1 = nullptr;          // "Uložit"
    QAction *Uloitjako1 = nullptr;      // "Uložit jako..."
    QAction *isk1 = nullptr;            // "Tisk"
    QAction *Odeslatpoptvku1 = nullptr; // "Odeslat poptávku"
    QAction *Konec1 = nullptr;          // "Konec"
    QAction *Nastaven1 = nullptr;       // "Nastavení"
    QAction *Uivatel1 = nullptr;        // "Uživatel"
    QAction *Oprogramu1 = nullptr;      // "O programu"
    QAction *ToolButton6 = nullptr;     // "Základní velikost okna"
    QAction *VelkyNahled1 = nullptr;    // "Velký náhled"
    QAction *NoveRozmisteni1 = nullptr; // "Nové rozmístění zrn"
    // "Úpravy": undo and redo name the step they take; the move actions move the selected fill.
    QAction *UndoAction = nullptr;
    QAction *RedoAction = nullptr;
    QAction *MoveUpAction = nullptr;
    QAction *MoveDownAction = nullptr;

    // What the user last chose in the print's output setup, for this run.
    TReportDest m_printDestination = rdPreview;
    QString m_printFileName;

    // The window's outer bounds and state, kept in the settings (WindowPlacement.cpp).
    std::unique_ptr<WindowPlacement> m_placement;
};
