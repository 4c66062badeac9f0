#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The output setup dialog of the report system: where a report goes (printer, preview or a
// file in one of the renderers' formats) before it runs.
class TOutputSetupDlg : public QDialog
{
    Q_OBJECT

public:
    enum Destination
    {
        Printer,
        Preview,
        File
    };

    TOutputSetupDlg(const QString &title, const QStringList &formats, const QStringList &extensions,
                    QWidget *parent = nullptr);

    void SetDestination(Destination destination);
    Destination GetDestination() const;
    void SetFileName(const QString &fileName);
    QString FileName() const;
    int Format() const;

    QRadioButton *RbPrinter = nullptr;
    QRadioButton *RbPreview = nullptr;
    QRadioButton *RbFile = nullptr;
    QComboBox *CbFormat = nullptr;
    QLineEdit *EdFileName = nullptr;
    QPushButton *BtBrowse = nullptr;
    QPushButton *BtOk = nullptr;
    QPushButton *BtCancel = nullptr;

    void done(int result) override;

private:
    void updateFileControls();
    void browse();

    QStringList m_extensions;
};
