#include "dialogs/TVyplnDlg.h"

#include "widgets/Artwork.h"
#include "widgets/DialogParts.h"
#include "widgets/Fonts.h"
#include "widgets/Screens.h"
#include "widgets/ImageView.h"
#include "widgets/Messages.h"
#include "core/Config.h"
#include "core/Pantone.h"
#include "core/PatternFolder.h"
#include "dialogs/TPantoneDlg.h"
#include "render/Grafikon.h"
#include "util/FileNames.h"
#include "util/KalvenorError.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>

namespace {

const QString ChooseGrainEntry = QStringLiteral("Vyberte velikost zrna");

QLabel *MakeLabel(const QString &text, QPoint place, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->move(place);
    if (buddy)
        label->setBuddy(buddy);
    label->adjustSize();
    return label;
}

QPushButton *MakeButton(const QString &text, const QIcon &glyph, const QRect &geometry, QWidget *parent)
{
    QPushButton *button = DialogParts::MakeButton(parent, text, geometry, glyph);
    button->setIconSize(QSize(24, 24));
    return button;
}

// The index of the entry that equals `text` ignoring case, or -1.
int FindEntry(const QComboBox *box, const QString &text)
{
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The coverage box takes every whole number the user types and brings it into its range, so
// that 150 becomes 100 (a plain spin box refuses the keystroke that makes 15 into 150). An
// empty box counts as 0.
class CoverageBox : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString &input, int &) const override
    {
        if (input.size() > 3)
            return QValidator::Invalid;
        for (const QChar c : input) {
            if (c < u'0' || c > u'9')
                return QValidator::Invalid;
        }
        return QValidator::Acceptable;
    }

    int valueFromText(const QString &text) const override
    {
        bool ok = false;
        const int value = text.toInt(&ok);
        return std::clamp(ok ? value : 0, minimum(), maximum());
    }
};

} // namespace

TVyplnDlg::TVyplnDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Definice výplně"));
    setFixedSize(578, 432);
    setFont(Fonts::Tahoma(8));

    EdName = new QLineEdit(this);
    EdName->setObjectName(QStringLiteral("EdName"));
    EdName->setGeometry(8, 21, 145, 21);
    MakeLabel(QStringLiteral("&Název pro výplň"), QPoint(8, 5), EdName, this)
        ->setObjectName(QStringLiteral("LbName"));

    EdVelikostZrna = new QComboBox(this);
    EdVelikostZrna->setObjectName(QStringLiteral("EdVelikostZrna"));
    EdVelikostZrna->setGeometry(8, 60, 145, 21);
    EdVelikostZrna->setEditable(true);
    // Typed text never becomes a new entry: only pattern files are grain sizes.
    EdVelikostZrna->setInsertPolicy(QComboBox::NoInsert);
    MakeLabel(QStringLiteral("&Velikost zrna"), QPoint(8, 44), EdVelikostZrna, this)
        ->setObjectName(QStringLiteral("Label1"));

    EdProcento = new CoverageBox(this);
    EdProcento->setObjectName(QStringLiteral("EdProcento"));
    EdProcento->setGeometry(8, 101, 73, 21);
    EdProcento->setRange(0, 100);
    EdProcento->setSingleStep(1);
    EdProcento->setValue(10);
    MakeLabel(QStringLiteral("&Procento pokrytí"), QPoint(8, 85), EdProcento, this)
        ->setObjectName(QStringLiteral("Label2"));

    Barva = new QFrame(this);
    Barva->setObjectName(QStringLiteral("Barva"));
    Barva->setGeometry(8, 133, 73, 73);
    Barva->setFrameStyle(QFrame::Box | QFrame::Plain);
    Barva->setLineWidth(1);
    Barva->setAutoFillBackground(true);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(87, 133, 66, 62);
    SpeedButton1->setIcon(Artwork::PaletteIcon());
    SpeedButton1->setIconSize(QSize(48, 48));
    SpeedButton1->setToolTip(QStringLiteral("PANTONE"));
    // The hint is the field's label too; a screen reader tells the button by what it opens.
    SpeedButton1->setAccessibleName(QStringLiteral("PANTONE paleta"));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);

    QLabel *label10 = MakeLabel(QStringLiteral("PANTONE"), QPoint(8, 212), nullptr, this);
    label10->setObjectName(QStringLiteral("Label10"));
    DialogParts::SetBold(label10);

    EdPantone = DialogParts::MakePantoneField(this, QRect(8, 228, 153, 21));
    EdPantone->setObjectName(QStringLiteral("EdPantone"));
    EdPantone->setAccessibleName(label10->text());

    BitBtn2 = MakeButton(QStringLiteral("Uložit výplň"), Artwork::ButtonGlyph(Artwork::Glyph::Save),
                         QRect(8, 329, 146, 46), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = MakeButton(QStringLiteral("Zavřít"), Artwork::ButtonGlyph(Artwork::Glyph::Close),
                         QRect(8, 379, 146, 46), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));

    MakeLabel(QStringLiteral("Náhled"), QPoint(168, 5), nullptr, this)
        ->setObjectName(QStringLiteral("Label3"));
    auto *bevel1 = new QFrame(this);
    bevel1->setObjectName(QStringLiteral("Bevel1"));
    bevel1->setGeometry(167, 21, 404, 404);
    bevel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bevel1->setLineWidth(1);

    Preview = new ImageView(QSize(400, 400), this);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setAccessibleName(QStringLiteral("Náhled"));
    Preview->move(169, 23);

    setTabOrder(EdVelikostZrna, EdProcento);
    setTabOrder(EdProcento, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);
    setTabOrder(BitBtn3, EdName);
    setTabOrder(EdName, EdPantone);

    // What the dialog starts with: no grain size, type 0 and a black preview. A new fill is
    // stored with the first colour of the list, so the swatch, the PANTONE text and the preview
    // grains show that colour from the start.
    ZrnoFile.clear();
    TypVyplne = 0;
    PantoneIndex = 0;
    showFillColor(PantoneIndex);
    SetColor(-1);

    EdVelikostZrna->clear();
    EdVelikostZrna->addItem(ChooseGrainEntry);
    EdVelikostZrna->addItems(ListGrainSizes(PatternDataPath()));
    EdVelikostZrna->setCurrentIndex(0);

    // Only the user's own changes redraw the preview; filling the dialog from a row does not.
    Messages::ConnectCommand(EdVelikostZrna, &QComboBox::activated, this, &TVyplnDlg::EdVelikostZrnaChange);
    Messages::ConnectCommand(EdVelikostZrna->lineEdit(), &QLineEdit::textEdited, this,
                             [this](const QString &text) { grainTextEdited(text); });
    Messages::ConnectCommand(EdVelikostZrna->lineEdit(), &QLineEdit::editingFinished, this,
                             &TVyplnDlg::grainEditingFinished);
    Messages::ConnectCommand(EdProcento, &QSpinBox::valueChanged, this, &TVyplnDlg::EdProcentoChange);
    Messages::ConnectCommand(SpeedButton1, &QToolButton::clicked, this, &TVyplnDlg::SpeedButton1Click);
    Messages::ConnectCommand(BitBtn2, &QPushButton::clicked, this, &TVyplnDlg::saveClicked);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);

    CentreOnScreen(this);
}

TVyplnDlg::~TVyplnDlg()
{
    // Hiding a dialog that is still shown moves the focus away, and the boxes report that
    // (editing finished, a corrected value) after this part of the object is gone.
    EdVelikostZrna->lineEdit()->disconnect(this);
    EdVelikostZrna->disconnect(this);
    EdProcento->disconnect(this);
    SpeedButton1->disconnect(this);
}

void TVyplnDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    EdVelikostZrna->setFocus();
    if (!existingPatternFile().isEmpty())
        Messages::RunCommand([this] { ZrnoView(); });
}

void TVyplnDlg::SetColor(qint32 index)
{
    const TPantoneItem *item = GetPantoneItem(index);
    m_backgroundColor = item ? MakeColorValue(item->RGB.R, item->RGB.G, item->RGB.B) : 0;
    Preview->setBrushColor(m_backgroundColor);
    Preview->clearToBrush();
}

void TVyplnDlg::GetItems(const Fill &fill)
{
    // Everything is read and checked before anything changes, so a bad fill leaves the dialog
    // as it was.
    const FillValues values = fill.Values();
    if (values.SubItemCount < 4)
        throw KalvenorError(
            QStringLiteral("Výplň [%1] nelze načíst: řádek nemá všechny čtyři údaje.").arg(fill.Caption));
    const auto notANumber = [&fill](qsizetype i) {
        return KalvenorError(QStringLiteral("Výplň [%1] nelze načíst: \"%2\" není celé číslo.")
                                 .arg(fill.Caption, fill.SubItems.at(i)));
    };
    if (!values.Type)
        throw notANumber(3);
    if (!values.PantoneIndex)
        throw notANumber(0);
    if (!values.Coverage)
        throw notANumber(1);
    const QString grain = *values.Grain;

    TypVyplne = *values.Type;
    EdVelikostZrna->setCurrentIndex(FindEntry(EdVelikostZrna, grain));
    EdVelikostZrna->setEditText(grain);
    m_grainTyped = false;
    PantoneIndex = *values.PantoneIndex;
    {
        // The preview is drawn when the dialog shows, not half-way through loading.
        const QSignalBlocker blocker(EdProcento);
        EdProcento->setValue(*values.Coverage);
    }
    EdName->setText(fill.Caption);
    ZrnoFile = PatternFilePath(PatternDataPath(), grain);
    showFillColor(PantoneIndex);
}

Fill TVyplnDlg::SetItems(const Fill &fill) const
{
    Fill result =
        fill.WithValues(PantoneIndex, EdProcento->value(),
                        ZrnoFile.isEmpty() ? QString() : QFileInfo(ZrnoFile).completeBaseName(), TypVyplne);
    result.Caption = EdName->text();
    return result;
}

bool TVyplnDlg::Validate()
{
    switch (Akce) {
    case 0:
    case 1: {
        const int coverage = EdProcento->value();
        return !EdName->text().isEmpty() && coverage >= 0 && coverage <= 100
               && !existingPatternFile().isEmpty();
    }
    case 2:
        // The dialog is not shown for a delete; the question stands in the middle of the screen,
        // as the dialogs do, and a reflex Enter keeps the fill.
        return Messages::AskYesNo(isVisible() ? this : parentWidget(), QStringLiteral("Potvrzení"),
                                  QStringLiteral("Smazat výplň [") + EdName->text() + QStringLiteral("]"),
                                  QMessageBox::Question, QMessageBox::No,
                                  Messages::Placement::CentreOfScreen);
    default:
        return false;
    }
}

// "Uložit výplň" closes the dialog only with a fill that Validate accepts; otherwise the user
// is told what is missing and every choice stays as it was.
void TVyplnDlg::saveClicked()
{
    const auto missing = [this](const QString &text, QWidget *control) {
        Messages::Show(this, QStringLiteral("Informace"), text, QMessageBox::Information);
        control->setFocus();
    };
    if (existingPatternFile().isEmpty()) {
        missing(QStringLiteral("Vyberte velikost zrna."), EdVelikostZrna);
        return;
    }
    if (EdName->text().isEmpty()) {
        missing(QStringLiteral("Zadejte název výplně."), EdName);
        return;
    }
    accept();
}

void TVyplnDlg::ZrnoView()
{
    const QString patternFile = existingPatternFile();
    if (patternFile.isEmpty())
        return;
    Preview->setBrushColor(m_backgroundColor);
    Preview->clearToBrush();
    ScatterGrains(Preview->picture(), EdProcento->value(), patternFile, m_fillColor);
    Preview->update();
}

void TVyplnDlg::EdVelikostZrnaChange()
{
    m_grainTyped = false;
    const int selected = EdVelikostZrna->currentIndex();
    ZrnoFile =
        selected >= 0 ? PatternFilePath(PatternDataPath(), EdVelikostZrna->itemText(selected)) : QString();
    if (!existingPatternFile().isEmpty()) {
        if (EdName->text().isEmpty())
            EdName->setText(EdVelikostZrna->currentText());
    } else {
        ZrnoFile.clear();
        EdVelikostZrna->setEditText(QString());
    }
    ZrnoView();
}

void TVyplnDlg::EdProcentoChange()
{
    ZrnoView();
}

void TVyplnDlg::SpeedButton1Click()
{
    const qint32 chosen = ChoosePantoneColor(this, PantoneIndex);
    if (chosen == -1)
        return;
    PantoneIndex = chosen;
    showFillColor(chosen);
    ZrnoView();
}

// The swatch and the PANTONE text always show the colour the fill is stored with; without an
// entry the grains are black (as the picture draws them) and there is no text.
void TVyplnDlg::showFillColor(qint32 index)
{
    setFillColor(GetPantoneColor(index));
    if (GetPantoneItem(index))
        DialogParts::ShowPantoneText(EdPantone, GetPantoneText(index));
    else
        EdPantone->clear();
}

void TVyplnDlg::setFillColor(ColorValue color)
{
    m_fillColor = color;
    QPalette colors = Barva->palette();
    colors.setColor(QPalette::Window, QColor(ToQRgb(color)));
    colors.setColor(QPalette::WindowText, Qt::black);
    Barva->setPalette(colors);
}

QString TVyplnDlg::existingPatternFile() const
{
    if (ZrnoFile.isEmpty() || !FileExistsCaseInsensitive(ZrnoFile))
        return QString();
    return FindPathCaseInsensitive(ZrnoFile);
}

// While the user types, a text that names an entry picks it; any other text leaves no grain
// size chosen but stays in the box until the editing ends.
void TVyplnDlg::grainTextEdited(const QString &text)
{
    const int entry = FindEntry(EdVelikostZrna, text);
    if (entry >= 0) {
        EdVelikostZrna->setCurrentIndex(entry);
        // The entry's own spelling, also when it was selected already.
        if (EdVelikostZrna->currentText() != EdVelikostZrna->itemText(entry)) {
            QLineEdit *edit = EdVelikostZrna->lineEdit();
            const int cursor = edit->cursorPosition();
            edit->setText(EdVelikostZrna->itemText(entry));
            edit->setCursorPosition(cursor);
        }
        EdVelikostZrnaChange();
        return;
    }
    m_grainTyped = true;
    ZrnoFile.clear();
    if (EdVelikostZrna->currentIndex() != -1) {
        // Deselecting clears the text; give the user's text and cursor back.
        QLineEdit *edit = EdVelikostZrna->lineEdit();
        const int cursor = edit->cursorPosition();
        EdVelikostZrna->setCurrentIndex(-1);
        edit->setText(text);
        edit->setCursorPosition(cursor);
    }
}

void TVyplnDlg::grainEditingFinished()
{
    if (!m_grainTyped)
        return;
    m_grainTyped = false;
    // The inline completion may have filled in an entry's name that was never picked.
    const int entry = FindEntry(EdVelikostZrna, EdVelikostZrna->currentText());
    if (entry >= 0) {
        EdVelikostZrna->setCurrentIndex(entry);
        EdVelikostZrnaChange();
        return;
    }
    ZrnoFile.clear();
    EdVelikostZrna->setEditText(QString());
}
