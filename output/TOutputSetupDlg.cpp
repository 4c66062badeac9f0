/*
 * Asks the user for an output destination and, for a file, its format and name. The widgets
 * themselves hold the state: setters write to them and getters read them back, so no copy can
 * drift from what is on screen. A change of radio button switches the file controls on or off, and
 * closing with OK goes through done, which keeps the dialog open while a file output lacks a
 * format or a name. A caller sets the starting values after construction, runs the dialog, then
 * reads the answers from the same object.
 */
#include "output/TOutputSetupDlg.h"

#include "widgets/DialogParts.h"
#include "widgets/Messages.h"
#include "widgets/Screens.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// The two lists run in parallel: entry i of `extensions` is the file pattern for entry i of
// `formats`.
TOutputSetupDlg::TOutputSetupDlg(const QString &title, const QStringList &formats,
                                 const QStringList &extensions, QWidget *parent)
    : QDialog(parent),
      m_extensions(extensions)
{
    setObjectName(QStringLiteral("OutputSetupDlg"));
    setWindowTitle(title);
    // Children are placed by absolute coordinates with no layout to move them, so the size is
    // fixed to fit. The group boxes start at 8 and are 364 wide, ending at 372, which leaves the
    // same margin of 8 on the right.
    setFixedSize(380, 248);

    auto *group = new QGroupBox(QStringLiteral(" Výstup "), this);
    group->setGeometry(8, 8, 364, 92);
    RbPrinter = new QRadioButton(QStringLiteral("Tiskárna"), group);
    RbPrinter->setObjectName(QStringLiteral("RbPrinter"));
    RbPrinter->setGeometry(12, 20, 200, 20);
    RbPreview = new QRadioButton(QStringLiteral("Náhled"), group);
    RbPreview->setObjectName(QStringLiteral("RbPreview"));
    RbPreview->setGeometry(12, 42, 200, 20);
    RbFile = new QRadioButton(QStringLiteral("Soubor"), group);
    RbFile->setObjectName(QStringLiteral("RbFile"));
    RbFile->setGeometry(12, 64, 200, 20);
    auto *buttons = new QButtonGroup(this);
    buttons->addButton(RbPrinter, Printer);
    buttons->addButton(RbPreview, Preview);
    buttons->addButton(RbFile, File);

    auto *fileGroup = new QGroupBox(QStringLiteral(" Soubor "), this);
    fileGroup->setGeometry(8, 106, 364, 88);
    auto *formatLabel = new QLabel(QStringLiteral("Formát"), fileGroup);
    formatLabel->setGeometry(12, 22, 60, 20);
    CbFormat = new QComboBox(fileGroup);
    CbFormat->setObjectName(QStringLiteral("CbFormat"));
    CbFormat->setGeometry(76, 20, 276, 22);
    CbFormat->addItems(formats);
    auto *nameLabel = new QLabel(QStringLiteral("Název"), fileGroup);
    nameLabel->setGeometry(12, 54, 60, 20);
    EdFileName = new QLineEdit(fileGroup);
    EdFileName->setObjectName(QStringLiteral("EdFileName"));
    EdFileName->setGeometry(76, 52, 244, 22);
    BtBrowse = DialogParts::MakeButton(fileGroup, QStringLiteral("..."), QRect(326, 51, 26, 24));
    BtBrowse->setObjectName(QStringLiteral("BtBrowse"));
    BtBrowse->setToolTip(QStringLiteral("Vybrat soubor"));
    // Screen readers would read both fields by the box's caption and the button as its dots.
    CbFormat->setAccessibleName(formatLabel->text());
    EdFileName->setAccessibleName(nameLabel->text());
    BtBrowse->setAccessibleName(BtBrowse->toolTip());

    BtOk = DialogParts::MakeButton(this, QStringLiteral("OK"), QRect(206, 206, 80, 32));
    BtOk->setObjectName(QStringLiteral("BtOk"));
    BtCancel = DialogParts::MakeButton(this, QStringLiteral("Zrušit"), QRect(292, 206, 80, 32));
    BtCancel->setObjectName(QStringLiteral("BtCancel"));

    // One signal serves the three buttons. A change of choice emits it twice, once for the button
    // going off and once for the one coming on; updateFileControls only reads the current state,
    // so running it twice does no harm.
    connect(buttons, &QButtonGroup::idToggled, this, [this] { updateFileControls(); });
    Messages::ConnectCommand(BtBrowse, &QPushButton::clicked, this, [this] { browse(); });
    connect(BtOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Gives the group a checked button from the start and brings the file controls into line with
    // it.
    SetDestination(Preview);
    CentreOnScreen(this);
}

void TOutputSetupDlg::SetDestination(Destination destination)
{
    (destination == Printer ? RbPrinter : destination == File ? RbFile : RbPreview)->setChecked(true);
    // setChecked emits nothing when the button is already checked, so the controls are updated
    // here as well as through the signal.
    updateFileControls();
}

TOutputSetupDlg::Destination TOutputSetupDlg::GetDestination() const
{
    if (RbPrinter->isChecked())
        return Printer;
    if (RbFile->isChecked())
        return File;
    // Also the answer if no button is checked.
    return Preview;
}

void TOutputSetupDlg::SetFileName(const QString &fileName)
{
    EdFileName->setText(fileName);
}

QString TOutputSetupDlg::FileName() const
{
    // A name made only of spaces becomes empty here, so done treats it as missing.
    return EdFileName->text().trimmed();
}

int TOutputSetupDlg::Format() const
{
    // The position in the `formats` list given to the constructor, or -1 when that list was empty.
    // TRvSystem::Execute uses it as an index into its renderers.
    return CbFormat->currentIndex();
}

void TOutputSetupDlg::updateFileControls()
{
    const bool toFile = RbFile->isChecked();
    // With no formats the box stays disabled even for file output, as there is nothing to choose.
    CbFormat->setEnabled(toFile && CbFormat->count() > 0);
    EdFileName->setEnabled(toFile);
    BtBrowse->setEnabled(toFile);
}

void TOutputSetupDlg::browse()
{
    const int format = Format();
    QString filter;
    // With no format, or one without a pattern, the filter stays empty and the file dialog does
    // not narrow its listing. Format "PDF" with pattern "*.pdf" gives "PDF (*.pdf)".
    if (format >= 0 && format < m_extensions.size())
        filter =
            CbFormat->itemText(format) + QStringLiteral(" (") + m_extensions.at(format) + QLatin1Char(')');
    const QString chosen =
        QFileDialog::getSaveFileName(this, QStringLiteral("Výstupní soubor"), FileName(), filter);
    // An empty result means the user cancelled, so the name already typed is kept.
    if (!chosen.isEmpty())
        EdFileName->setText(chosen);
}

// QDialog's accept and reject both end here, so the checks cover each way of accepting, not just a
// click on OK. Returning without calling the base method leaves the dialog open; a cancel passes
// straight through.
void TOutputSetupDlg::done(int result)
{
    if (result == QDialog::Accepted && GetDestination() == File) {
        // Tested before the name, because typing a name cannot help when there is no format.
        if (Format() < 0) {
            Messages::Show(this, windowTitle(),
                           QStringLiteral("Pro výstup do souboru není k dispozici žádný formát."),
                           QMessageBox::Warning);
            return;
        }
        if (FileName().isEmpty()) {
            Messages::Show(this, windowTitle(), QStringLiteral("Zadejte název výstupního souboru."),
                           QMessageBox::Warning);
            EdFileName->setFocus();
            return;
        }
    }
    QDialog::done(result);
}
