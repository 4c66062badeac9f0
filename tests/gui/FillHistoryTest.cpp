// The order of the fills and the history of the design's changes: moving rows with the keys
// and by a drop, undo and redo of every kind of change through the real dialogs, and the
// changed flag along a history that passes the saved state.
#include "MainWindowFixture.h"

#include "app/FillCommands.h"
#include "core/Pantone.h"
#include "dialogs/TPantoneDlg.h"
#include "dialogs/TVyplnDlg.h"
#include "render/Grafikon.h"
#include "widgets/ImageView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QFileInfo>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

using namespace Qt::StringLiterals;

namespace {

// Everything of the design the history keeps: the rows and the base colour.
struct Design
{
    QList<Fill> rows;
    qint32 pantoneIndex = -1;
    int red = 0;
    int green = 0;
    int blue = 0;
    QString pantoneText;

    bool operator==(const Design &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Design &design)
{
    out << "base " << design.pantoneIndex << " (" << design.red << "," << design.green << "," << design.blue
        << ") '" << design.pantoneText.toStdString() << "'";
    for (const Fill &row : design.rows)
        out << " | " << row.Caption.toStdString() << " [" << row.StateIndex << "] "
            << row.SubItems.join(QLatin1Char(',')).toStdString();
    return out;
}

QStringList captions(FillListView *list)
{
    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        names << FillRow::Caption(list->topLevelItem(i));
    return names;
}

void pickGrain(TVyplnDlg *dialog, const QString &name)
{
    const int entry = dialog->EdVelikostZrna->findText(name);
    ASSERT_GE(entry, 0) << name.toStdString();
    dialog->EdVelikostZrna->setCurrentIndex(entry);
    emit dialog->EdVelikostZrna->activated(entry);
}

// Pixels of the picture in one of the three shades of PANTONE entry `index`.
int pixelsOfFill(const QImage &picture, qint32 index)
{
    const GrainShades shades = GrainShadesOf(GetPantoneColor(index));
    const QSet<QRgb> colors{ToQRgb(shades.lighter), ToQRgb(shades.base), ToQRgb(shades.darker)};
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += colors.contains(picture.pixel(x, y)) ? 1 : 0;
    return count;
}

int distinctColors(const QImage &image)
{
    QSet<QRgb> colors;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colors.insert(image.pixel(x, y));
    return colors.size();
}

} // namespace

class FillHistoryFixture : public MainWindowFixture
{
protected:
    Design design() const
    {
        Design d;
        for (int i = 0; i < window->SeznamVyplni->topLevelItemCount(); ++i)
            d.rows << FillRow::Read(window->SeznamVyplni->topLevelItem(i));
        d.pantoneIndex = ::Setup.ColorInfo.PantoneIndex;
        d.red = ::Setup.ColorInfo.Red;
        d.green = ::Setup.ColorInfo.Green;
        d.blue = ::Setup.ColorInfo.Blue;
        d.pantoneText = window->EdPantone->text();
        return d;
    }

    FillListView *list() const { return window->SeznamVyplni; }

    void select(int position) { list()->setCurrentItem(list()->topLevelItem(position)); }

    // The user's commands, answered in the real dialogs.
    void addFill(const QString &grain, int percent, int pantone)
    {
        ModalAnswer::WithNext<TVyplnDlg>([=](TVyplnDlg *d) {
            pickGrain(d, grain);
            d->EdProcento->setValue(percent);
            d->PantoneIndex = pantone;
            d->BitBtn2->click();
        });
        window->BitBtn2->click();
    }

    void editFill(int position, const QString &name, int percent)
    {
        select(position);
        ModalAnswer::WithNext<TVyplnDlg>([=](TVyplnDlg *d) {
            d->EdName->setText(name);
            pickGrain(d, QStringLiteral("HRUBE"));
            d->EdProcento->setValue(percent);
            d->BitBtn2->click();
        });
        window->BitBtn3->click();
    }

    void deleteFill(int position)
    {
        select(position);
        ModalAnswer::AnswerNextBox(QMessageBox::Yes, nullptr);
        window->BitBtn4->click();
    }

    void switchFill(int position)
    {
        const QRect band = list()->visualItemRect(list()->topLevelItem(position));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          QPoint(list()->rowLeft() + 4, band.center().y()));
    }

    void chooseBaseColor(int entry)
    {
        ModalAnswer::WithNext<TPantoneDlg>([entry](TPantoneDlg *d) {
            d->Palette->setCurrentItem(d->Palette->topLevelItem(entry));
            d->Button1->click();
        });
        window->BtPantone->click();
    }

    void keyToList(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QApplication::setActiveWindow(window.get());
        list()->setFocus();
        QTest::keyClick(list(), key, modifiers);
    }

    void undo() { keyToList(Qt::Key_Z, Qt::ControlModifier); }
    void redo() { keyToList(Qt::Key_Y, Qt::ControlModifier); }

    // Four rows as a design file brings them, the second hidden and one with a fifth sub-item;
    // the history starts from them as from an opened design.
    void openFourRows()
    {
        addRow(QStringLiteral("A"), {u"1"_s, u"10"_s, u"JEMNE"_s, u"0"_s});
        addRow(QStringLiteral("B"), {u"2"_s, u"20"_s, u"JEMNE"_s, u"0"_s}, 0);
        addRow(QStringLiteral("C"), {u"3"_s, u"30"_s, u"HRUBE"_s, u"0"_s, u"navic"_s});
        addRow(QStringLiteral("D"), {u"4"_s, u"40"_s, u"JEMNE"_s, u"0"_s});
        window->designReplaced();
    }
};

TEST_F(FillHistoryFixture, CtrlUpAndDownMoveTheSelectedRowAndTheSelectionFollows)
{
    start();
    const struct
    {
        const char *name;
        int selected;
        Qt::Key key;
        QStringList order;
        int selectedAfter;
    } cases[] = {
        {"first up", 0, Qt::Key_Up, {u"A"_s, u"B"_s, u"C"_s, u"D"_s}, 0},
        {"last down", 3, Qt::Key_Down, {u"A"_s, u"B"_s, u"C"_s, u"D"_s}, 3},
        {"first down", 0, Qt::Key_Down, {u"B"_s, u"A"_s, u"C"_s, u"D"_s}, 1},
        {"last up", 3, Qt::Key_Up, {u"A"_s, u"B"_s, u"D"_s, u"C"_s}, 2},
        {"middle up", 2, Qt::Key_Up, {u"A"_s, u"C"_s, u"B"_s, u"D"_s}, 1},
        {"hidden one down", 1, Qt::Key_Down, {u"A"_s, u"C"_s, u"B"_s, u"D"_s}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        list()->clear();
        openFourRows();
        window->NeedToSave = false;
        const Design before = design();
        select(c.selected);
        keyToList(c.key, Qt::ControlModifier);

        EXPECT_EQ(captions(list()), c.order);
        ASSERT_NE(list()->selectedRow(), nullptr);
        EXPECT_EQ(list()->indexOfTopLevelItem(list()->selectedRow()), c.selectedAfter);
        const bool moved = c.selected != c.selectedAfter;
        EXPECT_EQ(window->NeedToSave, moved);
        EXPECT_EQ(window->UndoStack->canUndo(), moved);
        // A row moves whole: its visibility and every sub-item go with it.
        Design after = design();
        ASSERT_EQ(after.rows.size(), 4);
        std::swap(after.rows[c.selected], after.rows[c.selectedAfter]);
        EXPECT_EQ(after, before);
        EXPECT_TRUE(ModalAnswer::NoModalOpen());
    }
}

TEST_F(FillHistoryFixture, WithNothingSelectedTheMoveKeysDoNothing)
{
    start();
    openFourRows();
    list()->clearSelection();
    list()->setCurrentItem(nullptr);
    keyToList(Qt::Key_Down, Qt::ControlModifier);
    keyToList(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(captions(list()), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s}));
    EXPECT_FALSE(window->NeedToSave);
}

TEST_F(FillHistoryFixture, TheLastRowsGrainsLieOnTopAndAMoveRedrawsInTheNewOrder)
{
    start();
    window->SetBaseColor(0);
    addFill(QStringLiteral("HRUBE"), 100, 5);
    addFill(QStringLiteral("HRUBE"), 100, 11);
    // The second fill's grains cover much of the first's (about two thirds of the grains seen
    // are the second's).
    EXPECT_GT(2 * pixelsOfFill(window->Pozadi->picture(), 11),
              3 * pixelsOfFill(window->Pozadi->picture(), 5));

    select(0);
    keyToList(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(captions(list()), (QStringList{u"VYPLN 02"_s, u"VYPLN 01"_s}));
    EXPECT_GT(2 * pixelsOfFill(window->Pozadi->picture(), 5),
              3 * pixelsOfFill(window->Pozadi->picture(), 11));
    EXPECT_EQ(window->UndoAction->text(), QStringLiteral("Zpět: posunutí výplně VYPLN 01 dolů"));

    undo();
    EXPECT_EQ(captions(list()), (QStringList{u"VYPLN 01"_s, u"VYPLN 02"_s}));
    EXPECT_EQ(list()->indexOfTopLevelItem(list()->selectedRow()), 0);
    EXPECT_GT(2 * pixelsOfFill(window->Pozadi->picture(), 11),
              3 * pixelsOfFill(window->Pozadi->picture(), 5));
    EXPECT_EQ(window->RedoAction->text(), QStringLiteral("Znovu: posunutí výplně VYPLN 01 dolů"));
}

TEST_F(FillHistoryFixture, ADropPlacesTheRowBetweenTheRowsUnderThePoint)
{
    start();
    openFourRows();
    auto at = [this](int row, bool upperHalf) {
        const QRect band = list()->visualItemRect(list()->topLevelItem(row));
        return QPoint(100, upperHalf ? band.top() + 2 : band.bottom() - 2);
    };
    const QPoint belowTheRows(100, list()->visualItemRect(list()->topLevelItem(3)).bottom() + 30);
    const struct
    {
        int from;
        QPoint point;
        int to;
    } cases[] = {
        {0, at(0, true), 0},  {0, at(0, false), 0}, {0, at(1, true), 0},  {0, at(1, false), 1},
        {0, at(3, false), 3}, {0, belowTheRows, 3}, {3, at(0, true), 0},  {3, at(0, false), 1},
        {3, at(2, false), 3}, {2, at(1, true), 1},  {1, at(2, false), 2}, {1, at(3, true), 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.point.y());
        EXPECT_EQ(list()->dropTarget(c.from, c.point), c.to);
    }

    // A drop asks the window to move the row: one step, undone as one.
    select(0);
    emit list()->moveRequested(0, 3);
    EXPECT_EQ(captions(list()), (QStringList{u"B"_s, u"C"_s, u"D"_s, u"A"_s}));
    EXPECT_EQ(list()->indexOfTopLevelItem(list()->selectedRow()), 3);
    EXPECT_TRUE(window->NeedToSave);
    undo();
    EXPECT_EQ(captions(list()), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s}));
    EXPECT_FALSE(window->NeedToSave);

    // Requests outside the list are refused.
    emit list()->moveRequested(0, 4);
    emit list()->moveRequested(-1, 2);
    EXPECT_EQ(captions(list()), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s}));
    EXPECT_FALSE(window->UndoStack->canUndo());
}

TEST_F(FillHistoryFixture, RowsTakeNoDropOntoThemselves)
{
    start();
    openFourRows();
    addFill(QStringLiteral("JEMNE"), 5, 1);
    for (int i = 0; i < list()->topLevelItemCount(); ++i)
        EXPECT_FALSE(list()->topLevelItem(i)->flags() & Qt::ItemIsDropEnabled) << i;
    EXPECT_TRUE(list()->topLevelItem(0)->flags() & Qt::ItemIsDragEnabled);
}

// Every kind of change, undone and redone, gives back exactly the design before and after it.
TEST_F(FillHistoryFixture, UndoAndRedoGiveBackTheExactDesignForEveryKindOfChange)
{
    start();
    struct Case
    {
        const char *name;
        std::function<void()> change;
        QString step;
        bool needsSaving;
    };
    const Case cases[] = {
        {"add", [this] { addFill(QStringLiteral("HRUBE"), 25, 7); },
         QStringLiteral("přidání výplně VYPLN 05"), true},
        {"edit the hidden row", [this] { editFill(1, QStringLiteral("NOVA"), 77); },
         QStringLiteral("úprava výplně NOVA"), true},
        {"edit the row with five sub-items", [this] { editFill(2, QStringLiteral("C"), 5); },
         QStringLiteral("úprava výplně C"), true},
        {"delete the hidden row", [this] { deleteFill(1); }, QStringLiteral("smazání výplně B"), true},
        {"delete the first row", [this] { deleteFill(0); }, QStringLiteral("smazání výplně A"), true},
        {"delete the last row", [this] { deleteFill(3); }, QStringLiteral("smazání výplně D"), true},
        {"show", [this] { switchFill(1); }, QStringLiteral("zobrazení výplně B"), false},
        {"hide", [this] { switchFill(2); }, QStringLiteral("skrytí výplně C"), false},
        {"move down",
         [this] {
             select(1);
             keyToList(Qt::Key_Down, Qt::ControlModifier);
         },
         QStringLiteral("posunutí výplně B dolů"), true},
        {"move up",
         [this] {
             select(3);
             keyToList(Qt::Key_Up, Qt::ControlModifier);
         },
         QStringLiteral("posunutí výplně D nahoru"), true},
        {"base colour", [this] { chooseBaseColor(9); }, QStringLiteral("volba základní barvy C9"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        list()->clear();
        window->SetBaseColor(4);
        openFourRows();
        window->NeedToSave = false;
        const Design before = design();

        c.change();
        const Design after = design();
        ASSERT_NE(after, before);
        EXPECT_EQ(window->NeedToSave, c.needsSaving);
        EXPECT_EQ(window->UndoAction->text(), QStringLiteral("Zpět: ") + c.step);
        EXPECT_FALSE(window->RedoAction->isEnabled());

        undo();
        EXPECT_EQ(design(), before);
        EXPECT_FALSE(window->NeedToSave);
        EXPECT_EQ(window->UndoAction->text(), QStringLiteral("Zpět"));
        EXPECT_FALSE(window->UndoAction->isEnabled());
        EXPECT_EQ(window->RedoAction->text(), QStringLiteral("Znovu: ") + c.step);

        redo();
        EXPECT_EQ(design(), after);
        EXPECT_EQ(window->NeedToSave, c.needsSaving);

        // Ctrl+Shift+Z redoes too.
        undo();
        keyToList(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(design(), after);
        EXPECT_TRUE(ModalAnswer::NoModalOpen());
    }
}

TEST_F(FillHistoryFixture, ADeletedRowComesBackAsTheSameRowAndIsSelected)
{
    start();
    openFourRows();
    QTreeWidgetItem *c = list()->topLevelItem(2);
    deleteFill(2);
    undo();
    EXPECT_EQ(list()->topLevelItem(2), c);
    EXPECT_EQ(list()->selectedRow(), c);
    // Undoing the add of a row and closing leaves nothing behind (the sanitizer build checks).
    addFill(QStringLiteral("JEMNE"), 5, 1);
    undo();
    EXPECT_EQ(list()->topLevelItemCount(), 4);
}

TEST_F(FillHistoryFixture, EveryStepRedrawsThePicture)
{
    start();
    window->SetBaseColor(3);
    addFill(QStringLiteral("HRUBE"), 100, 8);
    EXPECT_GT(distinctColors(window->Pozadi->picture()), 1);
    switchFill(0);
    EXPECT_EQ(distinctColors(window->Pozadi->picture()), 1);
    undo();
    EXPECT_GT(pixelsOfFill(window->Pozadi->picture(), 8), 0);
    redo();
    EXPECT_EQ(distinctColors(window->Pozadi->picture()), 1);
    chooseBaseColor(12);
    EXPECT_EQ(window->Pozadi->picture().pixel(0, 0), ToQRgb(GetPantoneColor(12)));
    undo();
    EXPECT_EQ(window->Pozadi->picture().pixel(0, 0), ToQRgb(GetPantoneColor(3)));
    EXPECT_EQ(window->EdPantone->text(), GetPantoneText(3));
    undo();
    undo();
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_EQ(distinctColors(window->Pozadi->picture()), 1);
}

TEST_F(FillHistoryFixture, CancelledCommandsAndTheSameBaseColorAddNoStep)
{
    start();
    openFourRows();
    window->SetBaseColor(4);
    ModalAnswer::WithNext<TVyplnDlg>([](TVyplnDlg *d) { d->BitBtn3->click(); });
    window->BitBtn2->click();
    select(0);
    ModalAnswer::AnswerNextBox(QMessageBox::No, nullptr);
    window->BitBtn4->click();
    chooseBaseColor(4);
    ModalAnswer::WithNext<TPantoneDlg>([](TPantoneDlg *d) { d->Button2->click(); });
    window->BtPantone->click();
    EXPECT_FALSE(window->UndoStack->canUndo());
    EXPECT_FALSE(window->NeedToSave);
}

TEST_F(FillHistoryFixture, ANameWithAnAmpersandIsShownAsItIs)
{
    start();
    addRow(QStringLiteral("R&D"), {u"1"_s, u"10"_s, u"JEMNE"_s, u"0"_s});
    window->designReplaced();
    switchFill(0);
    EXPECT_EQ(window->UndoAction->text(), QStringLiteral("Zpět: skrytí výplně R&&D"));
}

// The saved state is S; A, B, C are fills added, V a visibility switch.
TEST_F(FillHistoryFixture, NeedToSaveFollowsTheHistoryAcrossTheSavedState)
{
    start();
    addFill(QStringLiteral("JEMNE"), 10, 1); // A
    addFill(QStringLiteral("JEMNE"), 10, 2); // B
    window->designSaved();                   // S = A B
    EXPECT_FALSE(window->NeedToSave);
    switchFill(1); // V: needs no saving
    EXPECT_FALSE(window->NeedToSave);
    addFill(QStringLiteral("JEMNE"), 10, 3); // C
    EXPECT_TRUE(window->NeedToSave);

    struct Step
    {
        const char *name;
        bool isUndo;
        bool needToSave;
    };
    const Step walk[] = {
        {"undo C: S plus a switch", true, false},
        {"undo V: S", true, false},
        {"undo B", true, true},
        {"undo A", true, true},
        {"redo A", false, true},
        {"redo B: S", false, false},
        {"redo V", false, false},
        {"redo C", false, true},
        {"undo C", true, false},
        {"undo V", true, false},
        {"undo B", true, true},
    };
    for (const Step &s : walk) {
        SCOPED_TRACE(s.name);
        s.isUndo ? undo() : redo();
        EXPECT_EQ(window->NeedToSave, s.needToSave);
    }

    // Back at S the program closes without a question; one step further it asks.
    redo();
    ASSERT_FALSE(window->NeedToSave);
    window->close();
    EXPECT_FALSE(window->isVisible());
    window->show();
    redo();
    ASSERT_TRUE(window->isVisible());
    redo();
    ASSERT_TRUE(window->NeedToSave);
    ModalAnswer::SeenBox seen;
    ModalAnswer::AnswerNextBox(QMessageBox::No, &seen);
    window->close();
    EXPECT_TRUE(seen.seen);
    EXPECT_EQ(seen.text, QStringLiteral("Skutečně chcete ukončit bez uložení?"));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(FillHistoryFixture, ANewStepAfterUndoingPastTheSavedStateLeavesTheDesignUnsaved)
{
    start();
    addFill(QStringLiteral("JEMNE"), 10, 1); // A
    window->designSaved();                   // S = A
    undo();                                  // empty: not S
    EXPECT_TRUE(window->NeedToSave);
    switchFill(0);
    addFill(QStringLiteral("JEMNE"), 10, 2); // S is gone from the history for good
    addFill(QStringLiteral("JEMNE"), 10, 3);
    for (int i = 0; i < 3; ++i) {
        undo();
        EXPECT_TRUE(window->NeedToSave) << i;
    }
}

TEST_F(FillHistoryFixture, ANewBranchThatDiffersFromTheSavedStateOnlyInVisibilityCountsAsSaved)
{
    start();
    addFill(QStringLiteral("JEMNE"), 10, 1); // A
    addFill(QStringLiteral("JEMNE"), 10, 2); // B
    switchFill(0);                           // V1
    window->designSaved();                   // S = A B with A hidden
    undo();                                  // A shown: only a switch away from S
    EXPECT_FALSE(window->NeedToSave);
    switchFill(1); // a new branch: S drops out of the history
    EXPECT_FALSE(window->NeedToSave);
    addFill(QStringLiteral("JEMNE"), 10, 3);
    EXPECT_TRUE(window->NeedToSave);
    undo();
    EXPECT_FALSE(window->NeedToSave);
    undo();
    EXPECT_FALSE(window->NeedToSave);
    undo(); // B undone
    EXPECT_TRUE(window->NeedToSave);
}

TEST_F(FillHistoryFixture, AReplacedDesignStartsAnEmptyHistory)
{
    start();
    EXPECT_FALSE(window->UndoAction->isEnabled());
    addFill(QStringLiteral("JEMNE"), 10, 1);
    deleteFill(0);
    undo();
    ASSERT_TRUE(window->RedoAction->isEnabled());

    // As New does it: the rows and the base colour go, and the history with them.
    list()->clear();
    window->SetBaseColor(-1);
    window->designReplaced();
    EXPECT_FALSE(window->UndoAction->isEnabled());
    EXPECT_FALSE(window->RedoAction->isEnabled());
    EXPECT_EQ(window->UndoAction->text(), QStringLiteral("Zpět"));
    EXPECT_EQ(window->RedoAction->text(), QStringLiteral("Znovu"));
    undo();
    redo();
    EXPECT_EQ(list()->topLevelItemCount(), 0);

    // The replaced design is the clean state: a change and its undo leave nothing to save.
    window->NeedToSave = false;
    addFill(QStringLiteral("JEMNE"), 10, 1);
    undo();
    EXPECT_FALSE(window->NeedToSave);
}

// The file commands set the history's saved state: a Save makes the design as it now is the
// saved one, and New and Open start the history again.
TEST_F(FillHistoryFixture, SaveNewAndOpenSetTheSavedStateOfTheHistory)
{
    start();
    addFill(QStringLiteral("JEMNE"), 20, 1);
    ASSERT_TRUE(window->NeedToSave);

    // Save to the current file: only the confirmation box.
    const QString file = folder.dataPath() + QStringLiteral("historie.KVA");
    ::Setup.LastFile = file;
    ModalAnswer::AnswerNextBox(QMessageBox::Ok, nullptr);
    window->Uloit1Click();
    EXPECT_FALSE(window->NeedToSave);
    ASSERT_TRUE(QFileInfo(file).isFile());

    window->UndoAction->trigger();
    EXPECT_TRUE(window->NeedToSave) << "undoing past the saved state";
    window->RedoAction->trigger();
    EXPECT_FALSE(window->NeedToSave) << "redoing back to the saved state";

    // Open: the history starts again from the opened design.
    addFill(QStringLiteral("HRUBE"), 10, 2);
    ModalAnswer::InTurn(
        {ModalAnswer::Box(QMessageBox::No), ModalAnswer::File(QStringLiteral("historie.KVA"))});
    window->Otevt1Click();
    EXPECT_EQ(window->SeznamVyplni->topLevelItemCount(), 1);
    EXPECT_FALSE(window->NeedToSave);
    EXPECT_FALSE(window->UndoAction->isEnabled());
    EXPECT_FALSE(window->RedoAction->isEnabled());

    // New: the same.
    addFill(QStringLiteral("HRUBE"), 10, 2);
    ModalAnswer::AnswerNextBox(QMessageBox::No, nullptr);
    window->Nov1Click();
    EXPECT_EQ(window->SeznamVyplni->topLevelItemCount(), 0);
    EXPECT_FALSE(window->NeedToSave);
    EXPECT_FALSE(window->UndoAction->isEnabled());
}
