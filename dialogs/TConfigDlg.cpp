/*
 * Edits one setting, the data folder, which lives in the shared Setup. GetFields copies it into
 * the edit, and the constructor does not do so, so it has to be called before the dialog is shown.
 * "Uložit" only checks the folder and accepts; Setup changes when SetFields is called afterwards.
 * "Výchozí" is the exception and writes Setup directly. The check and SetFields both rely on
 * typedFolder, so they agree on what counts as a usable folder.
 */
#include "dialogs/TConfigDlg.h"

#include "core/Config.h"
#include "util/Orvik.h"
#include "widgets/Artwork.h"
#include "widgets/DialogParts.h"
#include "widgets/Fonts.h"
#include "widgets/IconView.h"
#include "widgets/Messages.h"
#include "widgets/Screens.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// The three buttons share one row, so only `left` varies: top 308 plus height 35 ends at 343 of
// the dialog's 350 pixels.
QPushButton *MakeButton(const char *name, const QString &text, Artwork::Glyph glyph, int left,
                        QWidget *parent)
{
    QPushButton *button =
        DialogParts::MakeButton(parent, text, QRect(left, 308, 80, 35), Artwork::ButtonGlyph(glyph));
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

TConfigDlg::TConfigDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Nastavení programu"));
    setFixedSize(480, 350);
    setFont(Fonts::TahomaPixels(11));

    auto *image1 = new IconView(Artwork::SettingsPicture(), this);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setGeometry(0, 0, 110, 350);

    GroupBox1 = DialogParts::MakeGroupBox(this, QStringLiteral(" Datové soubory "), QRect(116, 8, 357, 73));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFont(Fonts::Bold(font()));
    // Set in full, so that nothing of the caption's bold face (its unsmoothed strokes) passes on.
    QFont normal = font();
    // A child takes from its parent each font attribute it has not set itself. The weight is
    // therefore set explicitly, although the dialog's font is not bold: otherwise the group's bold
    // would reach the label, the edit and the button.
    normal.setBold(false);
    normal.setStyleStrategy(font().styleStrategy());
    normal.setHintingPreference(font().hintingPreference());

    // The group's caption is bold, what it holds is not.
    Label1 = new QLabel(QStringLiteral("Složka pro umístění datových souborů"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(normal);
    Label1->move(11, 19);
    // Comes after setFont, because the size is measured with the label's current font.
    Label1->adjustSize();

    EdDataPath = new QLineEdit(GroupBox1);
    EdDataPath->setObjectName(QStringLiteral("EdDataPath"));
    EdDataPath->setFont(normal);
    EdDataPath->setGeometry(9, 33, 312, 21);
    // The folder stands out in navy; on a dark field, in a light blue that stays readable.
    QPalette navy = EdDataPath->palette();
    // Lightness runs from 0 to 255: a white field gives 255 and gets navy, a field of (30, 30, 30)
    // gives 30 and gets the light blue.
    const bool darkField = navy.color(QPalette::Base).lightness() < 128;
    navy.setColor(QPalette::Text, darkField ? QColor(150, 180, 255) : QColor(0, 0, 128));
    EdDataPath->setPalette(navy);

    BtBrowse = new QToolButton(GroupBox1);
    BtBrowse->setObjectName(QStringLiteral("BtBrowse"));
    BtBrowse->setFont(normal);
    BtBrowse->setText(QStringLiteral("…"));
    BtBrowse->setToolTip(QStringLiteral("Vybrat složku"));
    // The button's text is only "…", which tells a screen reader nothing, so the tooltip serves as
    // its name.
    BtBrowse->setAccessibleName(BtBrowse->toolTip());
    BtBrowse->setGeometry(325, 33, 23, 21);

    BitBtn1 = MakeButton("BitBtn1", QStringLiteral("Výchozí"), Artwork::Glyph::Reset, 116, this);
    BitBtn2 = MakeButton("BitBtn2", QStringLiteral("Uložit"), Artwork::Glyph::Save, 308, this);
    BitBtn3 = MakeButton("BitBtn3", QStringLiteral("Zavřít"), Artwork::Glyph::Close, 394, this);

    // Each call puts the second widget right after the first, so the pairs must run in chain
    // order. "Výchozí" comes last, although it stands leftmost and was created before the other
    // two.
    setTabOrder(EdDataPath, BtBrowse);
    setTabOrder(BtBrowse, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);
    setTabOrder(BitBtn3, BitBtn1);

    Messages::ConnectCommand(BitBtn1, &QPushButton::clicked, this, &TConfigDlg::BitBtn1Click);
    Messages::ConnectCommand(BitBtn2, &QPushButton::clicked, this, &TConfigDlg::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    Messages::ConnectCommand(BtBrowse, &QToolButton::clicked, this, &TConfigDlg::BtBrowseClick);

    CentreOnScreen(this);
}

// Replaces whatever the user has typed in the edit.
void TConfigDlg::GetFields()
{
    EdDataPath->setText(Setup.DataPath);
}

void TConfigDlg::SetFields()
{
    const QString folder = typedFolder();
    // Without a usable folder the old setting stays. The separator at the end matters:
    // PatternFolderPath appends "vzory" directly, so "/data" would lead to "/datavzory".
    if (!folder.isEmpty())
        Setup.DataPath = AddBackslash(folder);
}

// Asks the disk on each call. If the folder vanishes between "Uložit" and SetFields, the result
// turns empty and Setup is left alone. A path that names a file counts as no folder.
QString TConfigDlg::typedFolder() const
{
    const QString text = EdDataPath->text();
    if (text.isEmpty() || !QFileInfo(text).isDir())
        return QString();
    // A relative name would mean another folder whenever the program starts elsewhere.
    return QDir::toNativeSeparators(QDir::isAbsolutePath(text) ? text : QFileInfo(text).absoluteFilePath());
}

void TConfigDlg::BitBtn1Click()
{
    if (!Messages::AskYesNo(this, QStringLiteral("Potvrzení"),
                            QStringLiteral("Načíst standardní nastavení programu?"), QMessageBox::Question))
        return;
    // Takes effect at once, also when the dialog is then closed with "Zavřít".
    Setup.DataPath = Places.DefaultDataPath;
    // Reads Setup.DataPath back into the edit, so it has to follow the assignment.
    GetFields();
}

// Stores nothing itself: accepting tells the caller that SetFields may run.
void TConfigDlg::BitBtn2Click()
{
    // A folder that does not exist is not dropped silently: the user corrects it or cancels.
    if (typedFolder().isEmpty()) {
        Messages::Show(
            this, QStringLiteral("Varování"),
            QStringLiteral("Složka neexistuje:\n%1\nZadejte existující složku, nebo okno zavřete tlačítkem "
                           "Zavřít.")
                .arg(EdDataPath->text()),
            QMessageBox::Warning);
        EdDataPath->setFocus();
        return;
    }
    accept();
}

void TConfigDlg::BtBrowseClick()
{
    // Starts in the folder the edit names, or the nearest folder above it that exists.
    QString start = EdDataPath->text();
    // With only "/data" existing, "/data/a/b" goes to "/data/a" and then stops at "/data".
    while (!start.isEmpty() && !QFileInfo(start).isDir()) {
        const QString parent = QFileInfo(start).path();
        // The path of a root is the root itself, and that of a bare name is "."; both become empty
        // text, which ends the loop and makes the dialog start in Setup.ExePath.
        start = parent == start || parent == QLatin1String(".") ? QString() : parent;
    }
    QFileDialog dialog(this, QStringLiteral("Vyberte složku"), start.isEmpty() ? Setup.ExePath : start);
    dialog.setObjectName(QStringLiteral("FolderDialog"));
    // Qt wants this option set before the dialog's other properties.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Oblast hledání:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Složka:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Vybrat"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Storno"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Only the edit changes here; Setup still waits for "Uložit".
    EdDataPath->setText(AddBackslash(QDir::toNativeSeparators(dialog.selectedFiles().constFirst())));
}
