/*
 * Builds a fixed-size about box with absolute pixel positions and no layout. The constructor makes
 * the widgets, wires the button, lets FormCreate set the title and centres the window last. The
 * dialog has no state to load or store: its one command, the "Ok" button, goes through
 * Button1Click and closes it.
 */
#include "dialogs/TAboutDlg.h"

#include "util/Version.h"
#include "widgets/Artwork.h"
#include "widgets/DialogParts.h"
#include "widgets/Fonts.h"
#include "widgets/IconView.h"
#include "widgets/Screens.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

// `geometry` is in the parent's own coordinates, and the parent owns the label. The default
// alignment is at the top, where a plain QLabel would centre its text vertically.
QLabel *MakeLabel(const QString &name, const QString &text, const QRect &geometry, QWidget *parent,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    return label;
}

} // namespace

TAboutDlg::TAboutDlg(QWidget *parent)
    : QDialog(parent)
{
    // The positions below are worked out for this size: the picture frame ends at 255 + 80 = 335
    // and 108 + 90 = 198, which leaves 8 pixels to the right and below.
    setFixedSize(343, 206);

    // Top left: the logo, the product word and the version in a frame of their own.
    auto *box = new QFrame(this);
    box->setObjectName(QStringLiteral("Panel1"));
    box->setGeometry(8, 8, 150, 110);
    box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The logo is asked for with the frame's window colour, so the frame has to exist first.
    auto *logo = new IconView(Artwork::Logo(box->palette().color(QPalette::Window)), box);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setGeometry(21, 12, 107, 23);
    QLabel *product = MakeLabel(QStringLiteral("Label1"), QStringLiteral("Designer"), QRect(4, 42, 142, 28),
                                box, Qt::AlignHCenter | Qt::AlignTop);
    product->setFont(Fonts::Bold(Fonts::Calibri(21)));
    MakeLabel(QStringLiteral("Label2"), QStringLiteral("Version: ") + QStringLiteral(KALVENOR_VERSION_TEXT),
              QRect(4, 80, 142, 16), box, Qt::AlignHCenter | Qt::AlignTop);

    // To the right: the name, what the program is for, the maker's rights.
    QLabel *name = MakeLabel(QStringLiteral("Label3"), QStringLiteral("Kalvenor Designer"),
                             QRect(168, 10, 167, 16), this);
    name->setFont(Fonts::Bold(font()));
    QLabel *purpose = MakeLabel(QStringLiteral("Label4"),
                                QStringLiteral("Software for Kalvenor solid surface pre-ordering."),
                                QRect(168, 30, 167, 30), this);
    purpose->setWordWrap(true);
    QLabel *rights =
        MakeLabel(QStringLiteral("Label5"), QStringLiteral("© 2026 ALDERMONT. Všechna práva vyhrazena."),
                  QRect(168, 66, 167, 30), this);
    rights->setWordWrap(true);

    // Lower right: the framed picture with the credits beside it.
    auto *pictureFrame = new QFrame(this);
    pictureFrame->setObjectName(QStringLiteral("Panel2"));
    pictureFrame->setGeometry(255, 108, 80, 90);
    pictureFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto *picture = new IconView(Artwork::AboutPicture(), pictureFrame);
    picture->setObjectName(QStringLiteral("Image2"));
    // One pixel in on each side: 78 x 88 inside 80 x 90 leaves the frame's line visible.
    picture->setGeometry(1, 1, 78, 88);
    // Both credit lines are right-aligned and end at 92 + 157 = 249, six pixels before the picture
    // frame.
    MakeLabel(QStringLiteral("Label6"), QStringLiteral("Návrh a vývoj: ALDERMONT"), QRect(92, 160, 157, 16),
              this, Qt::AlignRight | Qt::AlignTop);
    MakeLabel(QStringLiteral("Label7"), QStringLiteral("Grafika: studio ALDERMONT"), QRect(92, 178, 157, 16),
              this, Qt::AlignRight | Qt::AlignTop);

    Button1 = DialogParts::MakeButton(this, QStringLiteral("Ok"), QRect(8, 173, 75, 25),
                                      Artwork::ButtonGlyph(Artwork::Glyph::Ok));
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &TAboutDlg::Button1Click);

    FormCreate();

    CentreOnScreen(this);
}

void TAboutDlg::FormCreate()
{
    setWindowTitle(QStringLiteral("ALDERMONT Kalvenor Designer"));
}

// Ends a modal exec() with Accepted; the dialog is hidden, not deleted by this call.
void TAboutDlg::Button1Click()
{
    accept();
}
