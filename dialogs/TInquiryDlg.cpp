/*
 * Builds the window that asks the customer to confirm an inquiry, and hands back only the answer
 * and the note; nothing is sent from here. The constructor lays out address, attachments, note and
 * buttons from top to bottom and ties the buttons to accept and reject. While the customer types,
 * keepNoteShort holds the note to its limit, and the caller reads it through Note while the dialog
 * still exists.
 */
#include "dialogs/TInquiryDlg.h"

#include "widgets/DialogParts.h"
#include "widgets/Fonts.h"
#include "widgets/Screens.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

QLabel *MakeCaption(const QString &text, QWidget *parent, QWidget *buddy = nullptr)
{
    auto *label = new QLabel(text, parent);
    // The buddy gets the focus when the caption's "&" letter is pressed with Alt; a null buddy
    // leaves a plain caption.
    label->setBuddy(buddy);
    return label;
}

} // namespace

QString FileSizeText(qint64 bytes)
{
    // A fixed locale gives the decimal comma whatever the system's language is.
    const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    // Units change at exact powers of 1024: 1023 gives "1023 B", 1024 gives "1,0 kB" and 1572864
    // gives "1,5 MB".
    if (bytes < 1024 * 1024)
        return czech.toString(double(bytes) / 1024.0, 'f', 1) + QStringLiteral(" kB");
    return czech.toString(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

TInquiryDlg::TInquiryDlg(const QString &address, const QStringList &attachments, QWidget *parent,
                         QFont (*bold)(QFont))
    : QDialog(parent)
{
    setObjectName(QStringLiteral("InquiryDlg"));
    setWindowTitle(QStringLiteral("Odeslat poptávku"));
    setFont(Fonts::Tahoma(8));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MakeCaption(QStringLiteral("Poptávka bude odeslána na adresu:"), this));
    AddressLabel = new QLabel(address, this);
    AddressLabel->setObjectName(QStringLiteral("AddressLabel"));
    // Without this Qt could take an address containing markup for rich text and show something
    // other than the real characters.
    AddressLabel->setTextFormat(Qt::PlainText);
    AddressLabel->setFont(bold(AddressLabel->font()));
    AddressLabel->adjustSize();
    AddressLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    AddressLabel->setAccessibleName(QStringLiteral("Adresa poptávky"));
    layout->addWidget(AddressLabel);

    layout->addSpacing(6);
    layout->addWidget(MakeCaption(QStringLiteral("Přílohy:"), this));
    AttachmentList = new QListWidget(this);
    AttachmentList->setObjectName(QStringLiteral("AttachmentList"));
    AttachmentList->setAccessibleName(QStringLiteral("Přílohy"));
    AttachmentList->setSelectionMode(QAbstractItemView::NoSelection);
    // The list is only for reading, so it takes neither selection nor a stop in the Tab chain.
    AttachmentList->setFocusPolicy(Qt::NoFocus);
    AttachmentList->setAccessibleName(QStringLiteral("Přílohy"));
    for (const QString &path : attachments) {
        const QFileInfo info(path);
        // Giving the list as parent both appends the row and makes the list its owner. A file that
        // doesn't exist has size 0 and shows as "0 B".
        auto *item = new QListWidgetItem(
            QStringLiteral("%1  (%2)").arg(info.fileName(), FileSizeText(info.size())), AttachmentList);
        item->setToolTip(QDir::toNativeSeparators(info.absoluteFilePath()));
    }
    // Needs the filled list, because the first row is what gets measured: three rows of 16 pixels
    // give 3 * 16 + 8 = 56. Without attachments the height is 8.
    AttachmentList->setFixedHeight(AttachmentList->sizeHintForRow(0) * int(attachments.size()) + 8);
    layout->addWidget(AttachmentList);

    layout->addSpacing(6);
    NoteEdit = new QPlainTextEdit(this);
    NoteEdit->setObjectName(QStringLiteral("NoteEdit"));
    // Tab moves on to the buttons instead of putting a tab character into the note.
    NoteEdit->setTabChangesFocus(true);
    NoteEdit->setAccessibleName(QStringLiteral("Poznámka pro výrobce"));
    NoteEdit->setPlaceholderText(QStringLiteral("Např. požadovaný rozměr, množství nebo termín."));
    // Made after NoteEdit, which it needs as its buddy, yet added to the layout before it so that
    // it stands above.
    layout->addWidget(MakeCaption(QStringLiteral("&Poznámka pro výrobce (nepovinná):"), this, NoteEdit));
    layout->addWidget(NoteEdit, 1);
    connect(NoteEdit, &QPlainTextEdit::textChanged, this, &TInquiryDlg::keepNoteShort);

    auto *buttons = new QHBoxLayout;
    SendButton = DialogParts::MakeButton(this, QStringLiteral("Odeslat"), QRect(0, 0, 75, 25));
    SendButton->setObjectName(QStringLiteral("SendButton"));
    CancelButton = DialogParts::MakeButton(this, QStringLiteral("Zrušit"), QRect(0, 0, 75, 25));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // The layout overrides the rectangles given above, so the minimum size is what keeps the
    // buttons from shrinking.
    SendButton->setMinimumSize(75, 25);
    CancelButton->setMinimumSize(75, 25);
    buttons->addStretch(1);
    buttons->addWidget(SendButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    connect(SendButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(NoteEdit, SendButton);
    setTabOrder(SendButton, CancelButton);
    resize(420, 360);
    NoteEdit->setFocus();
    CentreOnScreen(this);
}

QString TInquiryDlg::Note() const
{
    return NoteEdit->toPlainText().trimmed();
}

void TInquiryDlg::keepNoteShort()
{
    const QString text = NoteEdit->toPlainText();
    // Counts UTF-16 units before trimming, so an emoji outside the basic plane takes two and
    // blanks at the ends count too.
    if (text.size() <= MaxNoteLength)
        return;
    // What was typed or pasted beyond the limit is dropped, the cursor stays at the end.
    const QSignalBlocker blocker(NoteEdit);
    // Setting the text emits textChanged again, which the blocker keeps from calling back into
    // this method. Of 2010 units the first 2000 stay.
    NoteEdit->setPlainText(text.left(MaxNoteLength));
    // setPlainText puts the cursor at the start, where further typing would land in front of the
    // note.
    NoteEdit->moveCursor(QTextCursor::End);
}
