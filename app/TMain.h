#pragma once

#include "render/DesignComposer.h"

#include <QDateTime>
#include <QList>
#include "output/TRvSystem.h"

#include <QMainWindow>

#include <functional>
#include <memory>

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
class QUndoCommand;
class QUndoStack;
class TRvProject;
class TRvRenderPDF;
class DesignRenderer;
struct DrawnDesign;
class WindowPlacement;

// The main window: the sample picture on the left, the list of fills on the right, the
// toolbar and the menus. The design lives here: the fills are the rows of SeznamVyplni, the
// base colour is Setup.ColorInfo and the brush colour of Pozadi.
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

    // The design has changed since it was last saved.
    bool NeedToSave = false;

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

    // Design files (TMain_File.cpp). KvrLoad gives the file that is now the current design, or
    // nothing when it did not load and the design is as it was. A pattern that could not be
    // drawn does not undo the load: with `drawError` its message lands there, else it throws.
    bool KvrSave(const QString &FName);
    QString KvrLoad(const QString &FName, QString *drawError = nullptr);
    QString GetSaveName();
    // Opens the design file at `path` as Open does once its dialog has named the file: the
    // design, the title and the history become the file's; a file that does not load changes
    // nothing and gives false. Asking about unsaved work is the caller's (saveBeforeReplacing).
    bool OpenDesignFile(const QString &path);

    // Output (TMain_Output.cpp): mode 1 writes the PDF, any other value shows the preview.
    void MakeReport(int Mode);

    // The customer (TMain_Settings.cpp).
    void EditCustomer();
    void CheckUser(bool Force);

    // The history of the design's changes (TMain_Edit.cpp). The design as it was last saved
    // or opened is the history's clean state; NeedToSave follows it through undo and redo.
    // Call designReplaced whenever the rows or the base colour have been replaced outside the
    // history (start-up, New, Open, also a failed one that touched them): the history starts
    // again from the design as it now is, and NeedToSave is left as the caller set it. Call
    // designSaved after a successful write (Save, Save As): the design as it now is counts as
    // saved, and NeedToSave is cleared.
    void designReplaced();
    void designSaved();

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
    QUndoStack *UndoStack = nullptr;

    // The large preview while it has been opened (it is kept, hidden, once closed).
    LargePreview *largePreview() const { return m_largePreview; }
    // Asks before unsaved work is replaced and saves it on Yes; false when it must stay.
    bool saveBeforeReplacing();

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
    void applyBaseColor(int Index);
    void describePicture(int fills, int hidden);
    // Shows a finished picture; false when it carries the error of a pattern.
    bool showDrawn(const DrawnDesign &drawn);
    void pushChange(QUndoCommand *command);
    // Undoes or redoes `step` through `take`, then brings NeedToSave, the menu and the picture
    // up to date.
    void takeStep(const QUndoCommand *step, const std::function<void()> &take);
    void updateEditActions();

    // The design file (TMain_File.cpp).
    // Save and Save As after the name is known: the design file, the message, the title.
    void saveDesignTo(QString name, bool standardBox);
    void showSaveFailure(const QString &name);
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

    // One arrangement seed a fill, in the list's order (TMain_Fills.cpp).
    FillSeeds fillSeeds();

    // Hands the design to the large preview when it is open.
    void updateLargePreview();
    LargePreview *m_largePreview = nullptr;
    void loadStartDesign(const QString &designFile);

    // What the user last chose in the print's output setup, for this run.
    TReportDest m_printDestination = rdPreview;
    QString m_printFileName;

    // The window's outer bounds and state, kept in the settings (WindowPlacement.cpp).
    std::unique_ptr<WindowPlacement> m_placement;
};
