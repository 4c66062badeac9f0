#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;

// The palette in which the user picks one colour of the PANTONE list. The caller fills it row
// by row, preselects the current colour, runs it and reads PantoneIndex.
class TPantoneDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TPantoneDlg(QWidget *parent = nullptr);

    // Appends a row with caption `name` and the sub-items red, green and blue in decimal.
    void AddColor(const QString &name, quint8 red, quint8 green, quint8 blue);
    // Selects row `index` and scrolls it wholly into view; any other index selects nothing.
    void SetIndex(int index);

    // The chosen row, or -1 when nothing was chosen.
    qint32 PantoneIndex = -1;

    QTreeWidget *Palette = nullptr;
    QPushButton *Button1 = nullptr; // "Vybrat"
    QPushButton *Button2 = nullptr; // "Zavřít"
    // Narrows the list to the names holding the typed text, whatever its case and accents;
    // Enter in it chooses the first colour left. Reached by a click or Ctrl+F.
    QLineEdit *SearchField = nullptr;

public slots:
    void Button1Click();
    void Button2Click();
    void SearchChanged(const QString &text);
    void SearchReturnPressed();

protected:
    void showEvent(QShowEvent *event) override;
};

// `text` as the colour search compares it: case folded, accents dropped ("Žlutá" -> "zluta").
QString SearchFolded(const QString &text);

// Runs a palette of the whole colour list with `current` preselected. The chosen index, or -1
// when the user chose nothing.
qint32 ChoosePantoneColor(QWidget *parent, qint32 current);
