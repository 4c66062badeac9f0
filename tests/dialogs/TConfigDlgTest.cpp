/*
 * Checks the settings dialog's layout, tab order, keys, folder chooser and lettering. The
 * fixture's tests first initialise the settings from a temporary program folder and end by
 * confirming that each prepared answer to a modal window was used. Such an answer has to be
 * registered before the click or exec() that opens the window, as that call blocks. The last two
 * tests need no fixture and judge the drawn pixels, comparing the dialog's own text with a plain
 * label in its regular font.
 */
#include "dialogs/TConfigDlg.h"

#include "DialogTestSupport.h"
#include "core/Config.h"
#include "support/ModalAnswer.h"
#include "support/ProgramFolder.h"
#include "support/StrokeWidth.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class ConfigDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Must run before a test creates its dialog, so that the settings refer to the temporary
        // program folder.
        InitSetup(folder.executablePath());
    }
    // Fails the test if a prepared answer was left over, which means that the expected window did
    // not open.
    void TearDown() override { ModalAnswer::ExpectAllAnswered(); }

    ProgramFolder folder;
};

TEST_F(ConfigDialog, ControlsStandWhereTheyBelong)
{
    TConfigDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Nastavení programu"));
    EXPECT_EQ(dialog.size(), QSize(480, 350));
    EXPECT_TRUE(DialogTest::CentredOnScreen(&dialog));
    EXPECT_EQ(dialog.font().pixelSize(), 11);
    EXPECT_TRUE(dialog.font().family() == QStringLiteral("Tahoma"));

    const QWidget *picture = dialog.findChild<QWidget *>(QStringLiteral("Image1"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->geometry(), QRect(0, 0, 110, 350));

    EXPECT_EQ(dialog.GroupBox1->geometry(), QRect(116, 8, 357, 73));
    EXPECT_EQ(dialog.GroupBox1->title(), QStringLiteral(" Datové soubory "));
    EXPECT_TRUE(dialog.GroupBox1->font().bold());
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("Složka pro umístění datových souborů"));
    EXPECT_EQ(dialog.Label1->pos(), QPoint(11, 19));
    // The group is bold and Qt passes a parent's font on to its children, so the label and the
    // edit need their own regular weight.
    EXPECT_FALSE(dialog.Label1->font().bold());
    EXPECT_EQ(dialog.EdDataPath->geometry(), QRect(9, 33, 312, 21));
    EXPECT_FALSE(dialog.EdDataPath->font().bold());
    EXPECT_EQ(dialog.EdDataPath->palette().color(QPalette::Text), QColor(0, 0, 128));
    // The folder chooser sits at the end of the edit's row, inside the group.
    EXPECT_GT(dialog.BtBrowse->geometry().left(), dialog.EdDataPath->geometry().right());
    // Positions inside the group count from its corner, so its last column is the width less one,
    // 356.
    EXPECT_LE(dialog.BtBrowse->geometry().right(), dialog.GroupBox1->width() - 1);
    EXPECT_EQ(dialog.BtBrowse->geometry().top(), 33);

    const struct
    {
        QPushButton *button;
        const char *text;
        QRect geometry;
    } buttons[] = {
        {dialog.BitBtn1, "Výchozí", QRect(116, 308, 80, 35)},
        {dialog.BitBtn2, "Uložit", QRect(308, 308, 80, 35)},
        {dialog.BitBtn3, "Zavřít", QRect(394, 308, 80, 35)},
    };
    for (const auto &b : buttons) {
        EXPECT_EQ(b.button->text(), QString::fromUtf8(b.text));
        EXPECT_EQ(b.button->geometry(), b.geometry);
        // An automatic default button would be pressed by Enter in the edit; the test of Enter
        // below depends on there being none.
        EXPECT_FALSE(b.button->autoDefault());
        EXPECT_FALSE(b.button->isDefault());
        EXPECT_FALSE(b.button->icon().isNull());
    }

    // Tab order: the edit, its chooser, "Uložit", "Zavřít", "Výchozí".
    DialogTest::ShowActive(&dialog);
    dialog.EdDataPath->setFocus();
    QList<QWidget *> order{dialog.EdDataPath};
    // Five tabs pass the four other controls and come back to the edit, which also proves that
    // nothing else takes the focus.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(QApplication::focusWidget());
    }
    EXPECT_EQ(order, (QList<QWidget *>{dialog.EdDataPath, dialog.BtBrowse, dialog.BitBtn2, dialog.BitBtn3,
                                       dialog.BitBtn1, dialog.EdDataPath}));
}

TEST_F(ConfigDialog, EnterDoesNothingAndEscCancels)
{
    TConfigDlg dialog;
    bool openAfterEnter = false;
    ModalAnswer::WithNext<TConfigDlg>([&openAfterEnter](TConfigDlg *d) {
        d->EdDataPath->setFocus();
        QTest::keyClick(d->EdDataPath, Qt::Key_Return);
        // Noted between the two keys: had Enter closed the dialog, it would be hidden by now.
        // Escape then ends exec() with Rejected.
        openAfterEnter = d->isVisible();
        QTest::keyClick(d->EdDataPath, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(openAfterEnter);
}

TEST_F(ConfigDialog, FolderChooserStartsInTheTypedFolder)
{
    const QString start = folder.filePath(QStringLiteral("DATA"));
    TConfigDlg dialog;
    dialog.EdDataPath->setText(start);
    ModalAnswer::SeenFileDialog seen;
    // Prepared before the click, which returns only after the chooser has closed.
    ModalAnswer::AnswerNextFileDialog(QStringLiteral("vzory"), &seen);
    dialog.BtBrowse->click();
    ModalAnswer::ExpectAllAnswered();
    ASSERT_TRUE(seen.seen);
    EXPECT_FALSE(seen.native);
    EXPECT_EQ(seen.directory, start);
    // The chosen folder in the system's own form, as the settings keep it.
    EXPECT_EQ(dialog.EdDataPath->text(),
              QDir::toNativeSeparators(folder.patternFolder()) + QDir::separator());

    // A folder that does not exist starts the chooser in the nearest one above it.
    dialog.EdDataPath->setText(start + QStringLiteral("/chybi/take"));
    ModalAnswer::AnswerNextFileDialog(QString(), &seen);
    dialog.BtBrowse->click();
    ModalAnswer::ExpectAllAnswered();
    EXPECT_EQ(seen.directory, start);
    // The typed path stays as it was, missing folders included.
    EXPECT_EQ(dialog.EdDataPath->text(), start + QStringLiteral("/chybi/take"));
}

} // namespace

TEST(SettingsDialog, TheGroupCaptionIsDrawnInBoldStrokes)
{
    TConfigDlg dialog;
    QGroupBox *group = dialog.GroupBox1;
    // The caption's band at the group's top, left of where the caption could end.
    const int captionHeight = QFontMetrics(group->font()).height() + 2;
    // Half the group's width and one line of text keep the controls further down out of the
    // measurement.
    const QImage caption = group->grab(QRect(0, 0, group->width() / 2, captionHeight)).toImage();
    QLabel regular(group->title());
    regular.setFont(dialog.font());
    // A label that was not laid out has a default size unrelated to its text; this fits it to the
    // text before it is grabbed.
    regular.adjustSize();
    const double bold = StrokeWidth::MeanRun(caption);
    const double plain = StrokeWidth::MeanRun(regular.grab().toImage());
    // Comparing with the same text in regular type avoids a fixed pixel width: if regular strokes
    // average 2 pixels, the caption's must exceed 3.
    EXPECT_GT(bold, 1.5 * plain) << "bold " << bold << ", regular " << plain;
}

TEST(SettingsDialog, WhatTheGroupHoldsIsDrawnInTheDialogsRegularType)
{
    // Smoothed text, as the dialog's regular type is drawn, shows many shades of grey; the
    // caption's unsmoothed bold face only a few.
    TConfigDlg dialog;
    QLabel regular(dialog.Label1->text());
    regular.setFont(dialog.font());
    regular.adjustSize();
    const qsizetype shades = DialogTest::ColorsIn(regular.grab().toImage()).size();
    // Makes sure that the reference text really is smoothed; without many shades the comparison
    // below could not tell the two faces apart.
    ASSERT_GT(shades, 6);
    // Half is enough, since exact shades may vary with the label's place: a reference with 30
    // colours asks for at least 15.
    EXPECT_GE(DialogTest::ColorsIn(dialog.Label1->grab().toImage()).size(), shades / 2);
}
