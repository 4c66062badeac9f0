#pragma once

#include "core/ColorValue.h"
#include "core/Fill.h"

#include <QDialog>

class ImageView;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

// Defines one crushed fill: name, grain size, coverage and colour, with a preview of that
// fill scattered over the design's base colour. Used to add, edit and delete fills.
class TVyplnDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TVyplnDlg(QWidget *parent = nullptr);
    ~TVyplnDlg() override;

    int Akce = 0;      // 0 add, 1 edit, 2 delete
    QString ZrnoFile;  // pattern path of the chosen grain size; empty while none
    int TypVyplne = 0; // fill type, carried from GetItems to SetItems
    qint32 PantoneIndex = 0;

    // The preview's background: the PANTONE entry's colour, or black without an entry. The
    // PANTONE text stays the fill's own.
    void SetColor(qint32 index);
    // Loads the dialog from a fill. A fill with too few sub-items or text where numbers belong
    // throws KalvenorError, with the dialog unchanged.
    void GetItems(const Fill &fill);
    // `fill` with the dialog's name, PANTONE index, coverage, grain name and type; its state
    // index and any sub-items past the fourth stay as they were.
    Fill SetItems(const Fill &fill) const;
    // After the dialog closed: whether the command may go ahead (asks before a delete).
    bool Validate();
    // Redraws the preview with a new arrangement of grains.
    void ZrnoView();

    ColorValue fillColor() const { return m_fillColor; }
    ColorValue backgroundColor() const { return m_backgroundColor; }

    QLineEdit *EdName = nullptr;
    QComboBox *EdVelikostZrna = nullptr;
    QSpinBox *EdProcento = nullptr;
    QFrame *Barva = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QLineEdit *EdPantone = nullptr;
    QPushButton *BitBtn2 = nullptr; // "Uložit výplň"
    QPushButton *BitBtn3 = nullptr; // "Zavřít"
    ImageView *Preview = nullptr;

public slots:
    void EdVelikostZrnaChange();
    void EdProcentoChange();
    void SpeedButton1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showFillColor(qint32 index);
    void setFillColor(ColorValue color);
    void saveClicked();
    // The pattern file ZrnoFile names, found whatever the case of its name; empty when none.
    QString existingPatternFile() const;
    void grainTextEdited(const QString &text);
    void grainEditingFinished();

    bool m_grainTyped = false; // the grain text was typed and matches no entry yet

    ColorValue m_fillColor = MakeColorValue(255, 255, 255);
    ColorValue m_backgroundColor = 0;
};
