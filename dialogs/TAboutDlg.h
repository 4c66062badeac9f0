#pragma once

#include <QDialog>

class QPushButton;

// The about box: the program's name, version and the maker's notice.
class TAboutDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutDlg(QWidget *parent = nullptr);

    QPushButton *Button1 = nullptr; // "Ok"

public slots:
    void Button1Click();

private:
    void FormCreate();
};
