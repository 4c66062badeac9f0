/*
 * Checks the about box from the outside: what its labels say, where the parts stand, how it closes
 * and how heavy its name is drawn. Labels are found by their text, so a changed wording shows up
 * as a missing label. The closing test runs the dialog modally and acts on it from a callback
 * registered beforehand.
 */
#include "dialogs/TAboutDlg.h"

#include "DialogTestSupport.h"
#include "support/ModalAnswer.h"
#include "support/StrokeWidth.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>

namespace {

// Matches the whole text exactly and returns the first hit, or null, which callers must check
// before using the label.
const QLabel *LabelWithText(const TAboutDlg &dialog, const QString &text)
{
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        if (label->text() == text)
            return label;
    return nullptr;
}

} // namespace

TEST(AboutBox, ShowsNameVersionAndNotice)
{
    TAboutDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ALDERMONT Kalvenor Designer"));
    EXPECT_EQ(dialog.size(), QSize(343, 206));
    EXPECT_TRUE(DialogTest::CentredOnScreen(&dialog));

    const QLabel *product = LabelWithText(dialog, QStringLiteral("Designer"));
    ASSERT_NE(product, nullptr);
    EXPECT_TRUE(product->font().bold());
    EXPECT_EQ(product->font().pixelSize(), 21);
    // Carlito has the same metrics as Calibri and replaces it where that font is not installed.
    EXPECT_TRUE(product->font().family() == QStringLiteral("Calibri")
                || product->font().family() == QStringLiteral("Carlito"));
    EXPECT_NE(LabelWithText(dialog, QStringLiteral("Version: 1.03.251")), nullptr);

    const QLabel *name = LabelWithText(dialog, QStringLiteral("Kalvenor Designer"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->font().bold());
    const QLabel *purpose =
        LabelWithText(dialog, QStringLiteral("Software for Kalvenor solid surface pre-ordering."));
    ASSERT_NE(purpose, nullptr);
    EXPECT_TRUE(purpose->wordWrap());
    // The product label's position is mapped to the dialog, because its own coordinates count from
    // its parent.
    EXPECT_GT(purpose->geometry().left(), product->mapTo(&dialog, QPoint(0, 0)).x());

    int notices = 0;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        notices += label->text().contains(QStringLiteral("ALDERMONT")) ? 1 : 0;
    EXPECT_EQ(notices, 3); // the rights notice and the two credit lines

    const QWidget *picture = dialog.findChild<QWidget *>(QStringLiteral("Panel2"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size(), QSize(80, 90));
    // QRect::right() is the last column inside, here 343 - 9 = 334, which leaves columns 335 to
    // 342, a margin of 8 pixels.
    EXPECT_EQ(picture->geometry().right(), dialog.width() - 9);

    EXPECT_EQ(dialog.Button1->text(), QStringLiteral("Ok"));
    EXPECT_EQ(dialog.Button1->geometry().left(), 8);
    EXPECT_GT(dialog.Button1->geometry().top(), dialog.height() / 2);
}

TEST(AboutBox, OkAndEscClose)
{
    struct Case
    {
        const char *name;
        std::function<void(TAboutDlg *)> act;
        int result;
    };
    const Case cases[] = {
        {"Ok", [](TAboutDlg *d) { d->Button1->click(); }, QDialog::Accepted},
        {"Esc",
         [](TAboutDlg *d) { QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Escape); },
         QDialog::Rejected},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TAboutDlg dialog;
        // Registered before exec(), which does not return until the dialog is closed.
        ModalAnswer::WithNext<TAboutDlg>(c.act);
        EXPECT_EQ(dialog.exec(), c.result);
    }
}

TEST(AboutBox, TheNameIsDrawnInBoldStrokes)
{
    TAboutDlg dialog;
    auto *name = const_cast<QLabel *>(LabelWithText(dialog, QStringLiteral("Kalvenor Designer")));
    ASSERT_NE(name, nullptr);
    const double bold = StrokeWidth::OfLabel(name);
    const double regular = StrokeWidth::OfRegularText(name);
    EXPECT_GT(bold, 1.5 * regular) << "bold " << bold << ", regular " << regular;
}
