// The order of the fills and the history of the design's changes: moving rows with the keys
// and by a drop, undo and redo of every kind of change through the real dialogs, and the
// changed flag along a history that passes the saved state.
#include "MainWindowFixture.h"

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
#include <QTreeWidget>
#include <QAction>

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
        d.rows = window->document().fills();
        d.pantoneIndex = ::Setup.ColorInfo.PantoneIndex;
        d.red = ::Setup.ColorInfo.Red;
        d.green = ::Setup.ColorInfo.Green;
        d.blue = ::Setup.ColorInfo.Blue;
        d.pantoneText = DesignInWindow::Control<QLineEdit>(*window, "EdPantone")->text();
        return d;
    }

    FillListView *list() const { return fillList(); }
    QStringList captions() const { return DesignInWindow::Captions(*window); }
    int selected() const { return DesignInWindow::Selected(*window); }

    void select(int position) { DesignInWindow::Select(*window, position); }

    // The user's commands, answered in the real dialogs.
    void addFill(const QString &grain, int percent, int pantone)
    {
        ModalAnswer::WithNext<TVyplnDlg>([=](TVyplnDlg *d) {
            pickGrain(d, grain);
            d->EdProcento->setValue(percent);
            d->PantoneIndex = pantone;
            d->BitBtn2->click();
        });
        DesignInWindow::Control<QPushButton>(*window, "BitBtn2")->click();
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
        DesignInWindow::Control<QPushButton>(*window, "BitBtn3")->click();
    }

    void deleteFill(int position)
    {
        select(position);
        ModalAnswer::AnswerNextBox(QMessageBox::Yes, nullptr);
        DesignInWindow::Control<QPushButton>(*window, "BitBtn4")->click();
    }

    void switchFill(int position) { DesignInWindow::ClickEye(*window, position); }

    void chooseBaseColor(int entry)
    {
        ModalAnswer::WithNext<TPantoneDlg>([entry](TPantoneDlg *d) {
            d->Palette->setCurrentItem(d->Palette->topLevelItem(entry));
            d->Button1->click();
        });
        DesignInWindow::Control<QToolButton>(*window, "BtPantone")->click();
    }

    void keyToList(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QApplication::setActiveWindow(window.get());
        list()->setFocus();
        QTest::keyClick(list(), key, modifiers);
    }

    void undo() { keyToList(Qt::Key_Z, Qt::ControlModifier); }
    void redo() { keyToList(Qt::Key_Y, Qt::ControlModifier); }

    // Four fills as a design file brings them, the second hidden and one with a fifth
    // sub-item, opened with the window's base colour: the history starts from them.
    void openFourRows()
    {
        DesignInWindow::Open(*window,
                             DesignRecord{window->document().baseColorIndex(),
                                          {Fill{u"A"_s, 1, {u"1"_s, u"10"_s, u"JEMNE"_s, u"0"_s}},
                                           Fill{u"B"_s, 0, {u"2"_s, u"20"_s, u"JEMNE"_s, u"0"_s}},
                                           Fill{u"C"_s, 1, {u"3"_s, u"30"_s, u"HRUBE"_s, u"0"_s, u"navic"_s}},
                                           Fill{u"D"_s, 1, {u"4"_s, u"40"_s, u"JEMNE"_s, u"0"_s}}}});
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
        openFourRows();
        const Design before = design();
        select(c.selected);
        keyToList(c.key, Qt::ControlModifier);

        EXPECT_EQ(captions(), c.order);
        EXPECT_EQ(selected(), c.selectedAfter);
        const bool moved = c.selected != c.selectedAfter;
        EXPECT_EQ(window->NeedToSave(), moved);
        EXPECT_EQ(window->document().canUndo(), moved);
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
    list()->setCurrentIndex(QModelIndex());
    keyToList(Qt::Key_Down, Qt::ControlModifier);
    keyToList(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(captions(), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s}));
    EXPECT_FALSE(window->NeedToSave());
}

TEST_F(FillHistoryFixture, TheLastRowsGrainsLieOnTopAndAMoveRedrawsInTheNewOrder)
{
    start();
    window->SetBaseColor(0);
    addFill(QStringLiteral("HRUBE"), 100, 5);
    addFill(QStringLiteral("HRUBE"), 100, 11);
    // The second fill's grains cover much of the first's (about two thirds of the grains seen
    // are the second's).
    EXPECT_GT(2 * pixelsOfFill(DesignInWindow::Control<ImageView>(*window, "Pozadi")->picture(), 11),
              3 * pixelsOfFill(DesignInWindow::Control<ImageView>(*window, "Pozadi")->picture(), 5));

    select(0);
    keyToList(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(captions(), (QStringList{u"VYPLN 02"_s, u"VYPLN 01"_s}));
    EXPECT_GT(2 * pixelsOfFill(DesignInWindow::Control<ImageView>(*window, "Pozadi")->picture(), 5),
              3 * pixelsOfFill(DesignInWindow::Control<ImageView>(*window, "Pozadi")->picture(), 11));
    EXPECT_EQ(DesignInWindow::Control<QAction>(*window, "UndoAction")->text(),
              QStringLiteral("Zpět: posunutí výplně VYPLN 01 dolů"));

    undo();
    EXPECT_EQ(captions(), (QStringList{u"VYPLN 01"_s, u"VYPLN 02"_s}));
    EXPECT_EQ(selected(), 0);
    EXPECT_GT(2 * pixelsOfFill(DesignInWindow::Control<ImageView>(*window, "Pozadi")->picture(), 11),
              3 * pixelsOfFill(DesignInWindow::Control<ImageView>(*window, "Pozadi")->picture(), 5));
    EXPECT_EQ(DesignInWindow::Control<QAction>(*window, "RedoAction")->text(),
              QStringLiteral("Znovu: posunutí výplně VYPLN 01 dolů"));
}

TEST_F(FillHistoryFixture, ADropPlacesTheRowBetweenTheRowsUnderThePoint)
{
    start();
    openFourRows();
    auto at = [this](int row, bool upperHalf) {
        const QRect band = list()->rowRect(row);
        return QPoint(100, upperHalf ? band.top() + 2 : band.bottom() - 2);
    };
    const QPoint belowTheRows(100, list()->rowRect(3).bottom() + 30);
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
    EXPECT_EQ(captions(), (QStringList{u"B"_s, u"C"_s, u"D"_s, u"A"_s}));
    EXPECT_EQ(selected(), 3);
    EXPECT_TRUE(window->NeedToSave());
    undo();
    EXPECT_EQ(captions(), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s}));
    EXPECT_FALSE(window->NeedToSave());

    // Requests outside the list are refused.
    emit list()->moveRequested(0, 4);
    emit list()->moveRequested(-1, 2);
    EXPECT_EQ(captions(), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s}));
    EXPECT_FALSE(window->document().canUndo());
}

TEST_F(FillHistoryFixture, RowsTakeNoDropOntoThemselves)
{
    start();
    openFourRows();
    addFill(QStringLiteral("JEMNE"), 5, 1);
    const QAbstractItemModel *rows = list()->model();
    for (int i = 0; i < rows->rowCount(); ++i)
        EXPECT_FALSE(rows->flags(rows->index(i, 0)) & Qt::ItemIsDropEnabled) << i;
    EXPECT_TRUE(rows->flags(rows->index(0, 0)) & Qt::ItemIsDragEnabled);
    EXPECT_TRUE(rows->flags(QModelIndex()) & Qt::ItemIsDropEnabled) << "drops land between the rows";
}

// Every kind of change, made through the window's own commands and dialogs and undone and
// redone with the keys, gives back exactly the design before and after it; every one of them
// is a change to save, showing or hiding a fill and choosing the base colour too.
TEST_F(FillHistoryFixture, UndoAndRedoGiveBackTheExactDesignForEveryKindOfChange)
{
    start();
    struct Case
    {
        const char *name;
        std::function<void()> change;
        QString step;
    };
    const Case cases[] = {
        {"add", [this] { addFill(QStringLiteral("HRUBE"), 25, 7); },
         QStringLiteral("přidání výplně VYPLN 05")},
        {"edit the hidden row", [this] { editFill(1, QStringLiteral("NOVA"), 77); },
         QStringLiteral("úprava výplně NOVA")},
        {"edit the row with five sub-items", [this] { editFill(2, QStringLiteral("C"), 5); },
         QStringLiteral("úprava výplně C")},
        {"delete the hidden row", [this] { deleteFill(1); }, QStringLiteral("smazání výplně B")},
        {"delete the first row", [this] { deleteFill(0); }, QStringLiteral("smazání výplně A")},
        {"delete the last row", [this] { deleteFill(3); }, QStringLiteral("smazání výplně D")},
        {"show", [this] { switchFill(1); }, QStringLiteral("zobrazení výplně B")},
        {"hide", [this] { switchFill(2); }, QStringLiteral("skrytí výplně C")},
        {"move down",
         [this] {
             select(1);
             keyToList(Qt::Key_Down, Qt::ControlModifier);
         },
         QStringLiteral("posunutí výplně B dolů")},
        {"move up",
         [this] {
             select(3);
             keyToList(Qt::Key_Up, Qt::ControlModifier);
         },
         QStringLiteral("posunutí výplně D nahoru")},
        {"base colour", [this] { chooseBaseColor(9); }, QStringLiteral("volba základní barvy C9")},
    };
    QAction *undoAction = control<QAction>("UndoAction");
    QAction *redoAction = control<QAction>("RedoAction");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DesignInWindow::Open(*window, DesignRecord{4, {}});
        openFourRows();
        const Design before = design();

        c.change();
        const Design after = design();
        ASSERT_NE(after, before);
        EXPECT_TRUE(window->NeedToSave());
        EXPECT_EQ(undoAction->text(), QStringLiteral("Zpět: ") + c.step);
        EXPECT_FALSE(redoAction->isEnabled());

        undo();
        EXPECT_EQ(design(), before);
        EXPECT_FALSE(window->NeedToSave());
        EXPECT_EQ(undoAction->text(), QStringLiteral("Zpět"));
        EXPECT_FALSE(undoAction->isEnabled());
        EXPECT_EQ(redoAction->text(), QStringLiteral("Znovu: ") + c.step);

        redo();
        EXPECT_EQ(design(), after);
        EXPECT_TRUE(window->NeedToSave());

        // Ctrl+Shift+Z redoes too.
        undo();
        keyToList(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(design(), after);
        EXPECT_TRUE(ModalAnswer::NoModalOpen());
    }
}

TEST_F(FillHistoryFixture, ADeletedRowComesBackInItsPlaceAndIsSelected)
{
    start();
    openFourRows();
    const Fill c = window->document().fill(2);
    deleteFill(2);
    undo();
    EXPECT_EQ(window->document().fill(2), c);
    EXPECT_EQ(selected(), 2);
    // Undoing the add of a row and closing leaves nothing behind (the sanitizer build checks).
    addFill(QStringLiteral("JEMNE"), 5, 1);
    undo();
    EXPECT_EQ(window->document().fillCount(), 4);
}

TEST_F(FillHistoryFixture, EveryStepRedrawsThePicture)
{
    start();
    const QImage &picture = control<ImageView>("Pozadi")->picture();
    window->SetBaseColor(3);
    addFill(QStringLiteral("HRUBE"), 100, 8);
    EXPECT_GT(distinctColors(picture), 1);
    switchFill(0);
    EXPECT_EQ(distinctColors(picture), 1);
    undo();
    EXPECT_GT(pixelsOfFill(picture, 8), 0);
    redo();
    EXPECT_EQ(distinctColors(picture), 1);
    chooseBaseColor(12);
    EXPECT_EQ(picture.pixel(0, 0), ToQRgb(GetPantoneColor(12)));
    undo();
    EXPECT_EQ(picture.pixel(0, 0), ToQRgb(GetPantoneColor(3)));
    EXPECT_EQ(control<QLineEdit>("EdPantone")->text(), GetPantoneText(3));
    undo();
    undo();
    EXPECT_EQ(window->document().fillCount(), 0);
    EXPECT_EQ(distinctColors(picture), 1);
}

TEST_F(FillHistoryFixture, CancelledCommandsAndTheSameBaseColorAddNoStep)
{
    start();
    DesignInWindow::Open(*window, DesignRecord{4, {}});
    openFourRows();
    ModalAnswer::WithNext<TVyplnDlg>([](TVyplnDlg *d) { d->BitBtn3->click(); });
    control<QPushButton>("BitBtn2")->click();
    select(0);
    ModalAnswer::AnswerNextBox(QMessageBox::No, nullptr);
    control<QPushButton>("BitBtn4")->click();
    chooseBaseColor(4);
    ModalAnswer::WithNext<TPantoneDlg>([](TPantoneDlg *d) { d->Button2->click(); });
    control<QToolButton>("BtPantone")->click();
    EXPECT_FALSE(window->document().canUndo());
    EXPECT_FALSE(window->NeedToSave());
}

TEST_F(FillHistoryFixture, ANameWithAnAmpersandIsShownAsItIs)
{
    start();
    addRow(QStringLiteral("R&D"), {u"1"_s, u"10"_s, u"JEMNE"_s, u"0"_s});
    switchFill(0);
    EXPECT_EQ(control<QAction>("UndoAction")->text(), QStringLiteral("Zpět: skrytí výplně R&&D"));
}

// The history's walk across the saved state is the document's (its own tests); here the window
// asks at quit exactly when the design is away from the saved state, a hidden fill included.
TEST_F(FillHistoryFixture, TheQuitQuestionComesExactlyAwayFromTheSavedState)
{
    start();
    addFill(QStringLiteral("JEMNE"), 10, 1);
    addFill(QStringLiteral("JEMNE"), 10, 2);
    const QString file = folder.dataPath() + QStringLiteral("historie.KVA");
    ::Setup.LastFile = file;
    ModalAnswer::AnswerNextBox(QMessageBox::Ok, nullptr);
    window->Uloit1Click(); // saved with both fills shown
    ASSERT_FALSE(window->NeedToSave());

    switchFill(1);
    ASSERT_TRUE(window->NeedToSave());
    ModalAnswer::SeenBox seen;
    ModalAnswer::AnswerNextBox(QMessageBox::No, &seen);
    window->close();
    EXPECT_EQ(seen.text, QStringLiteral("Skutečně chcete ukončit bez uložení?"));
    EXPECT_TRUE(window->isVisible());

    // Back at the saved state the program closes without a question.
    undo();
    ASSERT_FALSE(window->NeedToSave());
    window->close();
    EXPECT_FALSE(window->isVisible());
}

// The file commands set the history's saved state: a Save makes the design as it now is the
// saved one, and New and Open start the history again.
TEST_F(FillHistoryFixture, SaveNewAndOpenSetTheSavedStateOfTheHistory)
{
    start();
    QAction *undoAction = control<QAction>("UndoAction");
    QAction *redoAction = control<QAction>("RedoAction");
    addFill(QStringLiteral("JEMNE"), 20, 1);
    ASSERT_TRUE(window->NeedToSave());

    // Save to the current file: only the confirmation box.
    const QString file = folder.dataPath() + QStringLiteral("historie.KVA");
    ::Setup.LastFile = file;
    ModalAnswer::AnswerNextBox(QMessageBox::Ok, nullptr);
    window->Uloit1Click();
    EXPECT_FALSE(window->NeedToSave());
    ASSERT_TRUE(QFileInfo(file).isFile());

    undoAction->trigger();
    EXPECT_TRUE(window->NeedToSave()) << "undoing past the saved state";
    redoAction->trigger();
    EXPECT_FALSE(window->NeedToSave()) << "redoing back to the saved state";

    // Open: the history starts again from the opened design.
    addFill(QStringLiteral("HRUBE"), 10, 2);
    ModalAnswer::InTurn(
        {ModalAnswer::Box(QMessageBox::No), ModalAnswer::File(QStringLiteral("historie.KVA"))});
    window->Otevt1Click();
    EXPECT_EQ(window->document().fillCount(), 1);
    EXPECT_FALSE(window->NeedToSave());
    EXPECT_FALSE(undoAction->isEnabled());
    EXPECT_FALSE(redoAction->isEnabled());

    // New: the same, the menu's names of the steps included.
    addFill(QStringLiteral("HRUBE"), 10, 2);
    deleteFill(0);
    undo();
    ASSERT_TRUE(redoAction->isEnabled());
    ModalAnswer::AnswerNextBox(QMessageBox::No, nullptr);
    window->Nov1Click();
    EXPECT_EQ(window->document().fillCount(), 0);
    EXPECT_FALSE(window->NeedToSave());
    EXPECT_FALSE(undoAction->isEnabled());
    EXPECT_FALSE(redoAction->isEnabled());
    EXPECT_EQ(undoAction->text(), QStringLiteral("Zpět"));
    EXPECT_EQ(redoAction->text(), QStringLiteral("Znovu"));

    // The new design is the clean state: a change and its undo leave nothing to save.
    addFill(QStringLiteral("JEMNE"), 10, 1);
    undo();
    EXPECT_FALSE(window->NeedToSave());
}
