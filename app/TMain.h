#pragma once

#include <QMainWindow>

#include <optional>

class FillListView;
class IconView;
class ImageView;
class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QToolButton;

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
    ~TMain() override;

    // The design has changed since it was last saved.
    bool NeedToSave = false;

    void SetBaseColor(int Index);
    void DrawDesign();
    void SetFileCaption(const QString &FileName);
    void SetWindowMode(bool Save);

    // Design files (TMain_File.cpp).
    bool KvrSave(const QString &FName);
    QString KvrLoad(const QString &FName);
    QString GetSaveName();

    // Output (TMain_Output.cpp): mode 1 writes the PDF, any other value shows the preview.
    void MakeReport(int Mode);

    // The customer (TMain_Settings.cpp).
    void EditCustomer();
    void CheckUser(bool Force);

    QToolBar *ToolBar1 = nullptr;
    QFrame *PanelPozadi = nullptr;
    QLabel *Label1 = nullptr;
    QFrame *Bevel2 = nullptr;
    ImageView *Pozadi = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label10 = nullptr;
    QLineEdit *EdPantone = nullptr;
    QToolButton *BtPantone = nullptr;
    QFrame *PanelSeznam = nullptr;
    QLabel *Label9 = nullptr;
    FillListView *SeznamVyplni = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BitBtn4 = nullptr;
    IconView *Logo = nullptr;

    // Menu items; the toolbar buttons share them. ToolButton6 has no menu item.
    QAction *Nov1 = nullptr;
    QAction *Otevt1 = nullptr;
    QAction *Uloit1 = nullptr;
    QAction *Uloitjako1 = nullptr;
    QAction *isk1 = nullptr;
    QAction *Odeslatpoptvku1 = nullptr;
    QAction *Konec1 = nullptr;
    QAction *Nastaven1 = nullptr;
    QAction *Uivatel1 = nullptr;
    QAction *Oprogramu1 = nullptr;
    QAction *ToolButton6 = nullptr;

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

    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BtPantoneClick();
    void SeznamVyplniKeyDown(int Key);
    void SeznamVyplniMouseDown(Qt::MouseButton Button, QPoint Position);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate(const QString &executablePath);
    void FormResize();
    void createActions();
    void createMenus();
    void createToolBar(QWidget *client);
    void createPictureSide(QWidget *client);
    void createListSide(QWidget *client);
    std::optional<QSize> frameExtra() const;
    void applyOuterBounds(const QRect &bounds);
    void placeFrameAt(QPoint topLeft);
    void followFrame();
    void keepMinimumSize();

    // Outer bounds asked for before the window manager's frame was known; applied again, in
    // the same sense, once the frame is known.
    QRect m_wantedBounds;
    // The frame's share of the outer size as last seen (nothing before the window is managed).
    QSize m_knownFrameExtra{0, 0};
};
