/*
 * Drives a real TPantoneDlg with simulated mouse and keyboard input and checks its colour list,
 * its drawing, its search field and the choice it reports. A typical test fills the list through
 * AddColor, may preselect a row with SetIndex, then shows the dialog or hands it to RunModal,
 * which registers the user's part before exec() blocks. The choice comes out twice and both must
 * agree: as the result of exec() and as PantoneIndex, which stays -1 unless a colour was accepted.
 * PantoneIndex counts places in the full list, even while a search hides rows.
 */
#include "dialogs/TPantoneDlg.h"

#include "DialogTestSupport.h"
#include "support/ModalAnswer.h"
#include "support/TypeText.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <gtest/gtest.h>

using DialogTest::FocusedControl;
using DialogTest::Grab;
using DialogTest::ShowActive;

namespace {

// Adds rows named C0, C1 and so on, with values that vary from row to row. The casts keep the low
// 8 bits, so large counts are fine: row 7 gets 259 - 256 = 3 for red, 637 - 512 = 125 for green
// and 371 - 256 = 115 for blue.
void AddNumbered(TPantoneDlg &dialog, int count)
{
    for (int i = 0; i < count; ++i)
        dialog.AddColor(QStringLiteral("C%1").arg(i), quint8(i * 37), quint8(i * 91), quint8(i * 53));
}

QList<QTreeWidgetItem *> Selected(const TPantoneDlg &dialog)
{
    return dialog.Palette->selectedItems();
}

// The rectangle is in viewport coordinates and moves as the list scrolls. Clicks and grabbed
// pictures must therefore use the viewport rather than the list widget, and the row should be
// asked for again after scrolling.
QRect RowRect(const TPantoneDlg &dialog, int row)
{
    return dialog.Palette->visualItemRect(dialog.Palette->topLevelItem(row));
}

// The first column in [from, to) with a dark pixel between rows top and bottom (exclusive),
// or -1.
int FirstDarkColumn(const QImage &image, int from, int to, int top, int bottom)
{
    // Columns form the outer loop, so the leftmost dark pixel wins whatever its row. "Dark" is a
    // qGray below 110: black text counts, the orange (255, 128, 0) with 151 does not, but a pure
    // blue with 39 would.
    for (int x = from; x < to; ++x)
        for (int y = top; y < bottom; ++y)
            if (qGray(image.pixel(x, y)) < 110)
                return x;
    return -1;
}

// The same scan with rows outermost, so it returns the topmost dark row of the area, or -1 if
// there is none.
int FirstDarkRow(const QImage &image, int from, int to, int top, int bottom)
{
    for (int y = top; y < bottom; ++y)
        for (int x = from; x < to; ++x)
            if (qGray(image.pixel(x, y)) < 110)
                return y;
    return -1;
}

// Runs the dialog modally; `act` answers it as the user would and must end it.
int RunModal(TPantoneDlg &dialog, const std::function<void(TPantoneDlg *)> &act)
{
    // The callback has to be in place before exec(). If `act` leaves the dialog open, the failure
    // is recorded and done(-2) ends the loop, so the test run does not hang; -2 equals neither
    // Accepted nor Rejected, so a check of the result fails too. Capturing `act` by reference
    // works because exec() returns before this function does.
    ModalAnswer::WithNext<TPantoneDlg>([&act](TPantoneDlg *d) {
        act(d);
        if (d->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            d->done(-2);
        }
    });
    return dialog.exec();
}

// A double-click as the platform delivers one: press, release, then the second press
// followed by the double-click event.
void DoubleClick(QWidget *widget, QPoint at)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    // The event is built by hand and needs both positions, the one inside the widget and the one
    // on the screen. The release that follows leaves no button held down for later input.
    QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(at), QPointF(widget->mapToGlobal(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

void Type(QWidget *widget, Qt::Key key)
{
    QTest::keyClick(widget, key);
}

} // namespace

TEST(PantoneDialog, HasItsControlsSizesAndFonts)
{
    TPantoneDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("PANTONE paleta"));
    EXPECT_EQ(dialog.size(), QSize(354, 566));
    EXPECT_TRUE(DialogTest::CentredOnScreen(&dialog));
    EXPECT_EQ(dialog.PantoneIndex, -1);

    QTreeWidget *list = dialog.Palette;
    EXPECT_EQ(list->geometry(), QRect(8, 8, 338, 521));
    EXPECT_TRUE(list->isHeaderHidden());
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(list->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(list->font().pixelSize(), 19);
    ASSERT_EQ(list->columnCount(), 5);
    // The running sums, 80, 130, 180, 230 and 310, are the column edges on which the drawing test
    // and the clicks at fixed x positions rely. A changed width means changing those numbers as
    // well.
    const int widths[] = {80, 50, 50, 50, 80};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list->columnWidth(i), widths[i]) << "column " << i;

    struct ButtonCase
    {
        QPushButton *button;
        const char *text;
        QRect geometry;
    };
    for (const ButtonCase &c : {ButtonCase{dialog.Button1, "Vybrat", QRect(8, 535, 75, 25)},
                                ButtonCase{dialog.Button2, "Zavřít", QRect(271, 535, 75, 25)}}) {
        EXPECT_EQ(c.button->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(c.button->geometry(), c.geometry);
        // Left at Qt's default for dialogs, these buttons would react to Enter; EnterClosesNothing
        // depends on both flags being off.
        EXPECT_FALSE(c.button->autoDefault());
        EXPECT_FALSE(c.button->isDefault());
    }
}

TEST(PantoneDialog, FocusStartsOnTheListAndTabsThroughTheButtons)
{
    TPantoneDlg dialog;
    AddNumbered(dialog, 5);
    ShowActive(&dialog);
    EXPECT_EQ(FocusedControl(&dialog), dialog.Palette);
    // The search field is missing from this round because Tab passes it by; other tests reach it
    // with a click or Ctrl+F.
    const QList<QWidget *> order = {dialog.Button1, dialog.Button2, dialog.Palette};
    for (QWidget *expected : order) {
        Type(dialog.focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(FocusedControl(&dialog), expected);
    }
}

TEST(PantoneDialog, EnterClosesNothing)
{
    TPantoneDlg dialog;
    AddNumbered(dialog, 5);
    // A row is selected so that an Enter taken as a choice would show up as PantoneIndex 2 instead
    // of -1.
    dialog.SetIndex(2);
    ShowActive(&dialog);
    // The casts give the braced list a single element type, which the range loop needs to deduce
    // it.
    for (QWidget *control : {static_cast<QWidget *>(dialog.Palette), static_cast<QWidget *>(dialog.Button1),
                             static_cast<QWidget *>(dialog.Button2)}) {
        control->setFocus();
        Type(control, Qt::Key_Return);
        Type(control, Qt::Key_Enter);
        EXPECT_TRUE(dialog.isVisible()) << control->objectName().toStdString();
        EXPECT_EQ(dialog.PantoneIndex, -1);
    }
}

TEST(PantoneDialog, AddColorAppendsNameAndValuesInOrder)
{
    TPantoneDlg dialog;
    dialog.AddColor(QStringLiteral("Oranžová"), 255, 128, 0);
    dialog.AddColor(QStringLiteral("Černá"), 0, 0, 0);
    ASSERT_EQ(dialog.Palette->topLevelItemCount(), 2);
    const QTreeWidgetItem *first = dialog.Palette->topLevelItem(0);
    EXPECT_EQ(first->text(0), QStringLiteral("Oranžová"));
    EXPECT_EQ(first->text(1), QStringLiteral("255"));
    EXPECT_EQ(first->text(2), QStringLiteral("128"));
    EXPECT_EQ(first->text(3), QStringLiteral("0"));
    EXPECT_EQ(dialog.Palette->topLevelItem(1)->text(0), QStringLiteral("Černá"));
    EXPECT_TRUE(Selected(dialog).isEmpty());
}

TEST(PantoneDialog, DrawsNameValuesAndAFramelessSwatch)
{
    TPantoneDlg dialog;
    dialog.AddColor(QStringLiteral("Oranžová"), 255, 128, 0);
    dialog.AddColor(QStringLiteral("Modrá"), 0, 0, 255);
    // Selecting row 1 leaves row 0 plain, so one picture shows both ways of drawing.
    dialog.SetIndex(1);
    dialog.show();
    const QImage image = Grab(dialog.Palette->viewport());
    const QColor base = dialog.Palette->palette().color(QPalette::Active, QPalette::Base);
    const QColor highlight = dialog.Palette->palette().color(QPalette::Active, QPalette::Highlight);

    const QRect row = RowRect(dialog, 0);
    const int top = row.top();
    const int bottom = row.top() + row.height();
    const int middle = top + row.height() / 2;
    // Above 8 pixels the three sampled heights are distinct: in a row of 9 they are top + 2, top +
    // 4 and top + 6.
    ASSERT_GT(row.height(), 8);

    // The swatch runs from 3 pixels inside "Barva" (x 233) to 2 pixels short of the row's end
    // (the columns end at 310), 2 pixels inside top and bottom, with no frame.
    const QColor orange(255, 128, 0);
    // Samples the first, a middle and the last column and row of the swatch. The column starts at
    // 230, so 230 + 3 = 233 is the first x; it ends before 310, so 310 - 2 - 1 = 307 is the last.
    // `bottom` is exclusive too, which makes bottom - 3 the last coloured row.
    for (int x : {233, 270, 307})
        for (int y : {top + 2, middle, bottom - 3})
            EXPECT_EQ(image.pixelColor(x, y), orange) << x << "," << y;
    // These four probes lie one pixel outside the left, right, top and bottom edge; a frame or a
    // swatch drawn too large would colour them.
    EXPECT_EQ(image.pixelColor(232, middle), base);
    EXPECT_EQ(image.pixelColor(308, middle), base);
    EXPECT_EQ(image.pixelColor(270, top + 1), base);
    EXPECT_EQ(image.pixelColor(270, bottom - 2), base);

    // Each text starts 8 pixels inside its column: "Oranžová", "255", "128", "0".
    struct Column
    {
        int start;
        int end;
    };
    // The upper bound leaves room for the blank space a glyph has on its left: in the column at 80
    // the first dark pixel must fall between 88 and 99.
    for (const Column c : {Column{0, 80}, Column{80, 130}, Column{130, 180}, Column{180, 230}}) {
        const int first = FirstDarkColumn(image, c.start, c.end, top, bottom);
        EXPECT_GE(first, c.start + 8) << "column at " << c.start;
        EXPECT_LT(first, c.start + 20) << "column at " << c.start;
        EXPECT_GE(FirstDarkRow(image, c.start, c.end, top, bottom), top + 3);
    }

    // The selected row: highlight behind it and its own swatch; the first row stays plain.
    const QRect selectedRow = RowRect(dialog, 1);
    const int selectedMiddle = selectedRow.top() + selectedRow.height() / 2;
    EXPECT_EQ(image.pixelColor(3, selectedMiddle), highlight);
    // x 232 lies in the gap between the column's start and the swatch, so the highlight must reach
    // into the swatch column as well.
    EXPECT_EQ(image.pixelColor(232, selectedMiddle), highlight);
    EXPECT_EQ(image.pixelColor(250, selectedMiddle), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(3, middle), base);
}

TEST(PantoneDialog, SetIndexOnTheLastOfAThousandShowsItWhole)
{
    // Setting the index before showing is the harder order, since the list has no final layout to
    // scroll in yet. Both orders must end with the row wholly inside the viewport.
    for (const bool afterShow : {false, true}) {
        SCOPED_TRACE(afterShow ? "set after showing" : "set before showing");
        TPantoneDlg dialog;
        AddNumbered(dialog, 1000);
        if (afterShow)
            dialog.show();
        dialog.SetIndex(999);
        dialog.show();
        ASSERT_EQ(Selected(dialog).size(), 1);
        EXPECT_EQ(Selected(dialog).first(), dialog.Palette->topLevelItem(999));
        EXPECT_TRUE(dialog.Palette->viewport()->rect().contains(RowRect(dialog, 999)));
    }
}

TEST(PantoneDialog, SetIndexOutsideTheListSelectsNothingAndStaysAtTheTop)
{
    // The rows run from 0 to 999, so 1000 is the first index past the end.
    for (const int index : {-1, 1000, 5000}) {
        SCOPED_TRACE(index);
        TPantoneDlg dialog;
        AddNumbered(dialog, 1000);
        // Selects and scrolls to a row far down first, so the bad index has to undo both; merely
        // ignoring it would leave row 600 selected.
        dialog.SetIndex(600);
        dialog.SetIndex(index);
        dialog.show();
        EXPECT_TRUE(Selected(dialog).isEmpty());
        EXPECT_EQ(dialog.Palette->verticalScrollBar()->value(), 0);
        EXPECT_TRUE(dialog.Palette->viewport()->rect().contains(RowRect(dialog, 0)));
    }
}

TEST(PantoneDialog, ChoosingAndClosingSetTheIndex)
{
    // Clicks at half the row's height; x decides the column hit. The 150 used below lies in the
    // third column, from 130 to 180, and must choose the whole row.
    const auto clickRow = [](TPantoneDlg *d, int row, int x) {
        const QRect rect = RowRect(*d, row);
        QTest::mouseClick(d->Palette->viewport(), Qt::LeftButton, {}, QPoint(x, rect.center().y()));
    };
    struct Case
    {
        const char *name;
        std::function<void(TPantoneDlg *)> act;
        int expectedIndex;
        int expectedResult;
    };
    // Row 3 is preselected in every case. The accepting cases show which row wins, and the three
    // closing ones must report -1, because a preselection alone is no choice.
    const Case cases[] = {
        {"Vybrat on the preselected row", [](TPantoneDlg *d) { d->Button1->click(); }, 3, QDialog::Accepted},
        {"click a row, then Vybrat",
         [&](TPantoneDlg *d) {
             clickRow(d, 5, 150);
             d->Button1->click();
         },
         5, QDialog::Accepted},
        {"double-click a row",
         [](TPantoneDlg *d) {
             const QRect rect = RowRect(*d, 7);
             DoubleClick(d->Palette->viewport(), rect.center());
         },
         7, QDialog::Accepted},
        {"Zavřít", [](TPantoneDlg *d) { d->Button2->click(); }, -1, QDialog::Rejected},
        {"Esc", [](TPantoneDlg *d) { Type(d->Palette, Qt::Key_Escape); }, -1, QDialog::Rejected},
        {"close box", [](TPantoneDlg *d) { d->close(); }, -1, QDialog::Rejected},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TPantoneDlg dialog;
        AddNumbered(dialog, 20);
        dialog.SetIndex(3);
        EXPECT_EQ(RunModal(dialog, c.act), c.expectedResult);
        EXPECT_EQ(dialog.PantoneIndex, c.expectedIndex);
        EXPECT_TRUE(ModalAnswer::NoModalOpen());
    }
}

TEST(PantoneDialog, VybratWithoutASelectedRowKeepsTheDialogOpen)
{
    // Covers an empty list as well as a full one in which no row is selected.
    for (const int rows : {0, 20}) {
        SCOPED_TRACE(rows);
        TPantoneDlg dialog;
        AddNumbered(dialog, rows);
        bool stayedOpen = false;
        // Esc ends the run after the refused click, so the result must be Rejected and not the -2
        // of a dialog that stayed open.
        const int result = RunModal(dialog, [&](TPantoneDlg *d) {
            d->Button1->click();
            stayedOpen = d->isVisible();
            Type(d->Palette, Qt::Key_Escape);
        });
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_EQ(dialog.PantoneIndex, -1);
    }
}

TEST(PantoneDialog, TypingLettersJumpsToTheFirstMatchingName)
{
    // The order makes short prefixes ambiguous: "b" and "bl" find Blue first and "r" finds Red, so
    // only the complete typed text leads to Black or Rose.
    const QStringList names = {QStringLiteral("Red"), QStringLiteral("Rose"), QStringLiteral("Blue"),
                               QStringLiteral("Black"), QStringLiteral("Green")};
    struct Case
    {
        const char *name;
        int clickedRow;
        int clickedX;
        const char *typed;
        const char *found;
    };
    // x 160 lies in the G column. The click makes a cell there current, yet the letters must still
    // be matched against the names in column 0.
    const Case cases[] = {
        {"nothing selected", -1, 0, "bla", "Black"},
        {"after a click in the G column", 4, 160, "ro", "Rose"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TPantoneDlg dialog;
        for (const QString &name : names)
            dialog.AddColor(name, 10, 20, 30);
        ShowActive(&dialog);
        if (c.clickedRow >= 0) {
            const QRect rect = RowRect(dialog, c.clickedRow);
            QTest::mouseClick(dialog.Palette->viewport(), Qt::LeftButton, {},
                              QPoint(c.clickedX, rect.center().y()));
        }
        // The keys follow each other without a pause, so the list joins them into one word. Taken
        // singly, "r" would stop at Red.
        QTest::keyClicks(dialog.Palette, QString::fromLatin1(c.typed));
        ASSERT_EQ(Selected(dialog).size(), 1);
        EXPECT_EQ(Selected(dialog).first()->text(0), QString::fromLatin1(c.found));
    }
}

namespace {

// Tests refer to these names by position, 2 being Modrá and 3 Zelená, so a new name belongs at the
// end. The second and the last name hold similar words in opposite order, which shows whether a
// match inside a name is found.
const QStringList SearchNames = {QStringLiteral("Červená"), QStringLiteral("Žlutá světlá"),
                                 QStringLiteral("Modrá"), QStringLiteral("Zelená"),
                                 QStringLiteral("Světle žlutá")};

void AddSearchNames(TPantoneDlg &dialog)
{
    for (const QString &name : SearchNames)
        dialog.AddColor(name, 10, 20, 30);
}

QStringList ShownNames(const TPantoneDlg &dialog)
{
    QStringList shown;
    for (int i = 0; i < dialog.Palette->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = dialog.Palette->topLevelItem(i);
        // A search hides rows and does not remove them, so all of them are still counted here and
        // each keeps its index.
        if (!item->isHidden())
            shown.append(item->text(0));
    }
    return shown;
}

} // namespace

TEST(PantoneDialog, SearchFieldNarrowsTheListIgnoringCaseAndAccents)
{
    struct Case
    {
        const char *typed;
        QStringList shown;
    };
    // "zlut" must find Žlutá and žlutá, outer spaces are ignored, and "á" occurs in all five
    // names. The empty text comes after "fialova", so every row has to return from a list with
    // none shown.
    const Case cases[] = {
        {"zlut", {SearchNames[1], SearchNames[4]}},
        {"ČERV", {SearchNames[0]}},
        {"  svetl ", {SearchNames[1], SearchNames[4]}},
        {"á", {SearchNames[0], SearchNames[1], SearchNames[2], SearchNames[3], SearchNames[4]}},
        {"fialova", {}},
        {"", SearchNames},
    };
    TPantoneDlg dialog;
    AddSearchNames(dialog);
    ShowActive(&dialog);
    EXPECT_EQ(dialog.SearchField->geometry(), QRect(89, 535, 176, 25));
    QTest::mouseClick(dialog.SearchField, Qt::LeftButton);
    ASSERT_EQ(FocusedControl(&dialog), dialog.SearchField);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // One dialog serves all the cases, so the field is emptied through the keyboard first; on
        // an empty field this does nothing.
        dialog.SearchField->selectAll();
        QTest::keyClick(dialog.SearchField, Qt::Key_Backspace);
        TypeText(dialog.SearchField, QString::fromUtf8(c.typed));
        EXPECT_EQ(ShownNames(dialog), c.shown);
    }
}

TEST(PantoneDialog, EnterInTheSearchFieldChoosesTheFirstMatchByItsPlaceInTheList)
{
    TPantoneDlg dialog;
    AddSearchNames(dialog);
    dialog.SetIndex(0);
    const int result = RunModal(dialog, [](TPantoneDlg *d) {
        // Makes the dialog the active window inside its modal loop, so that Ctrl+F can move the
        // focus to the field.
        QApplication::setActiveWindow(d);
        QTest::keyClick(d->Palette, Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(FocusedControl(d), d->SearchField);
        TypeText(d->SearchField, QStringLiteral("zelen"));
        QTest::keyClick(d->SearchField, Qt::Key_Return);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // Zelená is the only row left showing, yet the result is its place in the full list, 3, and no
    // longer the preselected 0.
    EXPECT_EQ(dialog.PantoneIndex, 3);
}

TEST(PantoneDialog, SearchKeepsEveryKeyRule)
{
    // Enter with nothing left, Esc from the field, a selected row the search hid: nothing is
    // chosen. Clearing the field brings every row back for the type-ahead.
    TPantoneDlg dialog;
    AddSearchNames(dialog);
    dialog.SetIndex(2);
    bool openAfterEnter = false;
    bool openAfterVybrat = false;
    // The order of the steps matters: "nic" hides every row for the Enter check, "zlut" then hides
    // the preselected Modrá for the button check, and only a cleared field makes Modrá reachable
    // by typing again.
    const int result = RunModal(dialog, [&](TPantoneDlg *d) {
        QTest::mouseClick(d->SearchField, Qt::LeftButton);
        TypeText(d->SearchField, QStringLiteral("nic"));
        QTest::keyClick(d->SearchField, Qt::Key_Return);
        openAfterEnter = d->isVisible();
        d->SearchField->clear();
        TypeText(d->SearchField, QStringLiteral("zlut"));
        EXPECT_TRUE(d->Palette->selectedItems().isEmpty()) << "the hidden Modrá stays selected";
        d->Button1->click();
        openAfterVybrat = d->isVisible();
        d->SearchField->clear();
        EXPECT_EQ(ShownNames(*d), SearchNames);
        d->Palette->setFocus();
        QTest::keyClicks(d->Palette, QStringLiteral("Mo"));
        // ASSERT returns from the lambda alone. The Esc below would then be skipped and RunModal
        // would close the dialog and report it.
        ASSERT_EQ(d->Palette->selectedItems().size(), 1);
        EXPECT_EQ(d->Palette->selectedItems().first()->text(0), SearchNames[2]);
        // Modrá is selected again at this point, so the -1 checked below shows that Esc from the
        // field drops even a valid selection.
        d->SearchField->setFocus();
        QTest::keyClick(d->SearchField, Qt::Key_Escape);
    });
    EXPECT_TRUE(openAfterEnter);
    EXPECT_TRUE(openAfterVybrat);
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(dialog.PantoneIndex, -1);
}
