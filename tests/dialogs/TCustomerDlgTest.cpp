/*
 * Builds a real TCustomerDlg in each test and checks its layout, its Tab order, the copying of its
 * six text fields to and from the global Setup.Customer, its answer to Enter and Esc, and the
 * painted frames of its group boxes. Setup is shared by the whole process and the copying test
 * leaves its last values there, so a later test must set what it reads. A modal run needs its
 * ModalAnswer callback registered before exec(), because exec() returns only when the dialog has
 * ended.
 */
#include "dialogs/TCustomerDlg.h"

#include "DialogTestSupport.h"
#include "core/Config.h"
#include "support/ModalAnswer.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(CustomerDialog, ControlsStandWhereTheyBelong)
{
    TCustomerDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Zákazník"));
    EXPECT_EQ(dialog.size(), QSize(268, 388));
    EXPECT_TRUE(DialogTest::CentredOnScreen(&dialog));
    EXPECT_EQ(dialog.font().pixelSize(), 11);

    const struct
    {
        const char *label;
        const char *text;
        QPoint place;
        QWidget *parent;
    } labels[] = {
        {"Label1", "Vaše jméno nebo název firmy", QPoint(10, 8), &dialog},
        {"Label2", "Ulice, číslo popisné", QPoint(9, 18), dialog.GroupBox1},
        {"Label3", "PSČ", QPoint(9, 62), dialog.GroupBox1},
        {"Label4", "Město", QPoint(73, 63), dialog.GroupBox1},
        {"Label5", "Telefon", QPoint(9, 18), dialog.GroupBox2},
        {"Label6", "E-mailová adresa", QPoint(9, 62), dialog.GroupBox2},
    };
    for (const auto &l : labels) {
        // Labels are looked up by object name, and the ASSERT below ends the test at the first one
        // not found, since the checks after it use the pointer.
        const QLabel *label = dialog.findChild<QLabel *>(QLatin1String(l.label));
        ASSERT_NE(label, nullptr) << l.label;
        EXPECT_EQ(label->text(), QString::fromUtf8(l.text));
        // The place in the table is where the text begins, so the top margin is added to the
        // widget's own position: a label at y 4 with a top margin of 4 stands at 8.
        EXPECT_EQ(label->pos() + QPoint(0, label->contentsMargins().top()), l.place);
        EXPECT_EQ(label->parentWidget(), l.parent);
    }
    const struct
    {
        QLineEdit *edit;
        QRect geometry;
        QWidget *parent;
    } edits[] = {
        {dialog.EditName, QRect(10, 24, 249, 21), &dialog},
        {dialog.EditStreet, QRect(9, 33, 225, 21), dialog.GroupBox1},
        {dialog.EditZIP, QRect(9, 76, 57, 21), dialog.GroupBox1},
        {dialog.EditCity, QRect(72, 76, 162, 21), dialog.GroupBox1},
        {dialog.EditPhone, QRect(9, 33, 225, 21), dialog.GroupBox2},
        {dialog.EditEmail, QRect(9, 76, 224, 21), dialog.GroupBox2},
    };
    for (const auto &e : edits) {
        EXPECT_EQ(e.edit->geometry(), e.geometry) << e.edit->objectName().toStdString();
        EXPECT_EQ(e.edit->parentWidget(), e.parent);
        EXPECT_EQ(e.edit->maxLength(), 32767); // no limit of its own
    }
    EXPECT_EQ(dialog.GroupBox1->geometry(), QRect(10, 64, 249, 113));
    EXPECT_EQ(dialog.GroupBox1->title(), QStringLiteral(" Adresa "));
    EXPECT_EQ(dialog.GroupBox2->geometry(), QRect(10, 200, 249, 113));
    EXPECT_EQ(dialog.GroupBox2->title(), QStringLiteral(" Telefon a E-mail "));
    EXPECT_EQ(dialog.BitBtn2->text(), QStringLiteral("Uložit"));
    EXPECT_EQ(dialog.BitBtn2->geometry(), QRect(8, 328, 90, 50));
    EXPECT_EQ(dialog.BitBtn3->text(), QStringLiteral("Zavřít"));
    EXPECT_EQ(dialog.BitBtn3->geometry(), QRect(170, 328, 90, 50));
    // A push button in a QDialog is autoDefault unless told otherwise, and Enter in a text field
    // would then press it.
    EXPECT_FALSE(dialog.BitBtn2->autoDefault());
    EXPECT_FALSE(dialog.BitBtn3->autoDefault());

    // The dialog must be active before the focus is set. Otherwise QApplication::focusWidget() may
    // be null and the Tab presses have no target.
    DialogTest::ShowActive(&dialog);
    dialog.EditName->setFocus();
    QList<QWidget *> order{dialog.EditName};
    // Seven Tabs visit the other controls and the eighth must wrap round to EditName, so the list
    // ends up with nine entries.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(QApplication::focusWidget());
    }
    EXPECT_EQ(order, (QList<QWidget *>{dialog.EditName, dialog.EditStreet, dialog.EditZIP, dialog.EditCity,
                                       dialog.EditPhone, dialog.EditEmail, dialog.BitBtn2, dialog.BitBtn3,
                                       dialog.EditName}));
}

TEST(CustomerDialog, FieldsGoBothWaysAsTyped)
{
    ::Setup.Customer =
        TCustomer{QStringLiteral("Jan"),    QStringLiteral("Dlouhá 1"), QStringLiteral("Brno"),
                  QStringLiteral("602 00"), QStringLiteral("+420 1"),   QStringLiteral("j@x.cz")};
    TCustomerDlg dialog;
    dialog.GetFields();
    EXPECT_EQ(dialog.EditName->text(), QStringLiteral("Jan"));
    EXPECT_EQ(dialog.EditStreet->text(), QStringLiteral("Dlouhá 1"));
    EXPECT_EQ(dialog.EditCity->text(), QStringLiteral("Brno"));
    EXPECT_EQ(dialog.EditZIP->text(), QStringLiteral("602 00"));
    EXPECT_EQ(dialog.EditPhone->text(), QStringLiteral("+420 1"));
    EXPECT_EQ(dialog.EditEmail->text(), QStringLiteral("j@x.cz"));

    // The outer spaces, the lone "?" and the emptied street must all arrive as typed: SetFields
    // neither trims nor rejects anything.
    dialog.EditName->setText(QStringLiteral("  Firma, s.r.o.  "));
    dialog.EditStreet->clear();
    dialog.EditCity->setText(QStringLiteral("Ústí"));
    dialog.EditZIP->setText(QStringLiteral("400 01"));
    dialog.EditPhone->setText(QStringLiteral("?"));
    dialog.EditEmail->setText(QStringLiteral("a@b"));
    dialog.SetFields();
    EXPECT_EQ(::Setup.Customer.Name, QStringLiteral("  Firma, s.r.o.  "));
    // Qt treats a null and an empty QString as equal, so either satisfies this check.
    EXPECT_EQ(::Setup.Customer.Street, QString());
    EXPECT_EQ(::Setup.Customer.City, QStringLiteral("Ústí"));
    EXPECT_EQ(::Setup.Customer.Zip, QStringLiteral("400 01"));
    EXPECT_EQ(::Setup.Customer.Phone, QStringLiteral("?"));
    EXPECT_EQ(::Setup.Customer.Email, QStringLiteral("a@b"));
}

TEST(CustomerDialog, EnterDoesNothingAndEscCancels)
{
    TCustomerDlg dialog;
    bool openAfterEnter = false;
    // Runs inside exec(). The visibility is noted between the two keys, because Esc then ends the
    // dialog.
    ModalAnswer::WithNext<TCustomerDlg>([&openAfterEnter](TCustomerDlg *d) {
        QTest::keyClick(d->EditCity, Qt::Key_Return);
        openAfterEnter = d->isVisible();
        QTest::keyClick(d->EditCity, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(openAfterEnter);
    ModalAnswer::ExpectAllAnswered();
}

} // namespace

// The frame's top line runs through the middle of the caption, so the first label of a group
// (at 18 pixels from its top) stands clear below it.
TEST(CustomerDialog, GroupFramesRunThroughTheirCaptions)
{
    TCustomerDlg dialog;
    for (const char *name : {"GroupBox1", "GroupBox2"}) {
        SCOPED_TRACE(name);
        auto *group = dialog.findChild<QGroupBox *>(QLatin1String(name));
        ASSERT_NE(group, nullptr);
        const QImage picture = group->grab().toImage();
        const QRgb background = group->palette().color(QPalette::Window).rgb();
        // The frame may lie up to 2 pixels from the middle: with a font height of 14 the middle is
        // 7 and rows 5 to 9 pass.
        const int captionMiddle = QFontMetrics(group->font()).height() / 2;
        const int x = group->width() - 20; // right of the caption
        // Stays -1 if rows 0 to 17 show only background, which then fails the lower bound below.
        // Setting the alpha bits of each pixel makes the comparison one of colour alone.
        int line = -1;
        for (int y = 0; y < 18 && line < 0; ++y)
            if ((picture.pixel(x, y) | 0xFF000000u) != background)
                line = y;
        EXPECT_GE(line, captionMiddle - 2);
        EXPECT_LE(line, captionMiddle + 2);
        // Starting at line + 2 allows a frame line two pixels thick; from there to row 17 the
        // strip must be plain background.
        for (int y = line + 2; y < 18; ++y)
            EXPECT_EQ(picture.pixel(x, y) | 0xFF000000u, background) << y;
    }
}
