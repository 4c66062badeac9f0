#pragma once

#include "widgets/Fonts.h"

#include <QDialog>
#include <QFont>
#include <QStringList>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// Shown before an inquiry goes out: where it goes, what is attached, and a short note from the
// customer to the maker. "Odeslat" accepts, "Zrušit", Esc and the close box send nothing.
class TInquiryDlg : public QDialog
{
    Q_OBJECT

public:
    // The longest note the maker gets; more is not taken into the field.
    static constexpr int MaxNoteLength = 2000;

    // `bold` makes the address bold: the program's Fonts::Bold, which knows the faces the program
    // registered (a module's own copy of the font code does not).
    TInquiryDlg(const QString &address, const QStringList &attachments, QWidget *parent = nullptr,
                QFont (*bold)(QFont) = &Fonts::Bold);

    // The note as typed, without blanks at its ends; empty when the customer wrote none.
    QString Note() const;

    QLabel *AddressLabel = nullptr;
    QListWidget *AttachmentList = nullptr;
    QPlainTextEdit *NoteEdit = nullptr;
    QPushButton *SendButton = nullptr;   // "Odeslat"
    QPushButton *CancelButton = nullptr; // "Zrušit"

private:
    void keepNoteShort();
};

// "12 B", "3,4 kB", "1,2 MB": a file's size as the window shows it.
QString FileSizeText(qint64 bytes);
