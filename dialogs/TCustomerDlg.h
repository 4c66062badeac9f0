#pragma once

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

// The customer's details that every report and inquiry carries.
class TCustomerDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TCustomerDlg(QWidget *parent = nullptr);

    // Setup.Customer -> dialog, and dialog -> Setup.Customer after "Uložit", as typed.
    void GetFields();
    void SetFields();

    QLineEdit *EditName = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLineEdit *EditStreet = nullptr;
    QLineEdit *EditZIP = nullptr;
    QLineEdit *EditCity = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLineEdit *EditPhone = nullptr;
    QLineEdit *EditEmail = nullptr;
    QPushButton *BitBtn2 = nullptr; // "Uložit"
    QPushButton *BitBtn3 = nullptr; // "Zavřít"
};
