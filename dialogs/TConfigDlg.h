#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The program's settings: the data folder that holds the grain patterns and where the design
// file dialogs start.
class TConfigDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TConfigDlg(QWidget *parent = nullptr);

    // Setup -> dialog, and dialog -> Setup after "Uložit".
    void GetFields();
    void SetFields();

    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *EdDataPath = nullptr;
    QToolButton *BtBrowse = nullptr; // "…": chooses the folder
    QPushButton *BitBtn1 = nullptr;  // "Výchozí"
    QPushButton *BitBtn2 = nullptr;  // "Uložit"
    QPushButton *BitBtn3 = nullptr;  // "Zavřít"

public slots:
    void BitBtn1Click();
    void BitBtn2Click();
    void BtBrowseClick();

private:
    // The folder the edit names, absolute; empty when it names no existing folder.
    QString typedFolder() const;
};
