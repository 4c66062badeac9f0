// The design document without any window: its changes, the history of them, the changed state
// worked out from the history, and the signals that views follow.
#include "core/DesignDocument.h"

#include "support/PantoneListScope.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Position and meaning come from the aggregate order: caption, state, sub-items. State 1 is a
// shown fill and 0 a hidden one throughout these tests; the last test alone uses another value, 7.
Fill MakeFill(const QString &caption, qint32 state, const QStringList &subItems)
{
    return Fill{caption, state, subItems};
}

// Four fills as a design file brings them: the second hidden, the third with a fifth sub-item.
DesignRecord FourFills()
{
    // The leading 4 is the base colour index, so setBaseColor(4) on this design is a change that
    // changes nothing. Each call builds a fresh record, which lets tests compare against it after
    // the document has been altered. The fifth sub-item of C and the zero state of B are there to
    // be noticed if a change or its undo drops them.
    return DesignRecord{4,
                        {MakeFill(u"A"_s, 1, {u"1"_s, u"10"_s, u"JEMNE"_s, u"0"_s}),
                         MakeFill(u"B"_s, 0, {u"2"_s, u"20"_s, u"JEMNE"_s, u"0"_s}),
                         MakeFill(u"C"_s, 1, {u"3"_s, u"30"_s, u"HRUBE"_s, u"0"_s, u"navic"_s}),
                         MakeFill(u"D"_s, 1, {u"4"_s, u"40"_s, u"JEMNE"_s, u"0"_s})}};
}

// Order alone, for the move test; the captions A to D are unique, so the list shows where each
// fill ended.
QStringList Captions(const DesignDocument &document)
{
    QStringList names;
    for (const Fill &fill : document.fills())
        names << fill.Caption;
    return names;
}

// Every signal of the document in the order it came, with its arguments.
class SignalLog
{
public:
    // The connections last as long as the document, while the lambdas hold the address of this
    // log. The document must therefore send nothing once the log is gone, and the log must stay
    // where it was built. A signal that came before the log was connected is not in it.
    explicit SignalLog(DesignDocument *document)
    {
        // A local of the constructor, so the slots below capture it by value; a reference would
        // dangle as soon as the constructor returns.
        auto log = [this](const QString &entry) { entries << entry; };
        QObject::connect(document, &DesignDocument::fillInserted, document,
                         [log](int p) { log(u"inserted %1"_s.arg(p)); });
        QObject::connect(document, &DesignDocument::fillRemoved, document,
                         [log](int p) { log(u"removed %1"_s.arg(p)); });
        QObject::connect(document, &DesignDocument::fillChanged, document,
                         [log](int p) { log(u"changed %1"_s.arg(p)); });
        QObject::connect(document, &DesignDocument::fillMoved, document,
                         [log](int from, int to) { log(u"moved %1 %2"_s.arg(from).arg(to)); });
        QObject::connect(document, &DesignDocument::baseColorChanged, document,
                         [log](qint32 index) { log(u"base %1"_s.arg(index)); });
        QObject::connect(document, &DesignDocument::designReset, document, [log] { log(u"reset"_s); });
        QObject::connect(document, &DesignDocument::changed, document, [log] { log(u"done"_s); });
        QObject::connect(document, &DesignDocument::fillToShow, document,
                         [log](int p) { log(u"show %1"_s.arg(p)); });
    }

    // Hands over the entries and leaves the list empty, so that a test checking step by step sees
    // just the signals of the latest step.
    QStringList take() { return std::exchange(entries, {}); }

    QStringList entries;
};

class DesignDocumentTest : public ::testing::Test
{
protected:
    // Each test starts from a new fixture with these four fills, base colour 4, an empty history
    // and an unchanged state.
    DesignDocumentTest() { document.replace(FourFills()); }

    // Declared before the document, so the list is in place when the document is built and still
    // there when it is destroyed. It has ten entries, which makes 9, the highest base colour index
    // used below, the last one.
    PantoneListScope pantone{
        {0x000000, 0x111111, 0x222222, 0x333333, 0x444444, 0x555555, 0x666666, 0x777777, 0x888888, 0x999999}};
    DesignDocument document;
};

} // namespace

// Every kind of change, undone and redone, gives back exactly the design before and after it,
// and every one of them marks the design changed.
TEST_F(DesignDocumentTest, UndoAndRedoGiveBackTheExactDesignForEveryKindOfChange)
{
    const Fill added = MakeFill(u"VYPLN 05"_s, 1, {u"7"_s, u"25"_s, u"HRUBE"_s, u"0"_s});
    // Differs from B in its caption and in two sub-items but keeps the hidden state, so the edit
    // must not show the fill.
    const Fill edited = MakeFill(u"NOVA"_s, 0, {u"2"_s, u"77"_s, u"HRUBE"_s, u"0"_s});
    // One change, the step text expected from it and the whole design expected after it.
    struct Case
    {
        const char *name;
        std::function<bool(DesignDocument &)> change;
        QString step;
        DesignRecord after;
    };
    // Builds the expected design by editing a plain record, without going through the document, so
    // a mistake in the document cannot hide in the expectation.
    auto with = [](const std::function<void(DesignRecord &)> &edit) {
        DesignRecord design = FourFills();
        edit(design);
        return design;
    };
    // The step text names the fill the change is about: an edit gives the new caption NOVA, not B,
    // and a deletion gives the caption of the removed fill. For a move the text gives only the
    // direction, so 3 to 2 and 3 to 0 read the same. Index -1 stands for no base colour and adds
    // no colour name to the text.
    const Case cases[] = {
        {"add", [&](DesignDocument &d) { return d.appendFill(added); }, u"přidání výplně VYPLN 05"_s,
         with([&](DesignRecord &r) { r.Rows.append(added); })},
        {"insert first", [&](DesignDocument &d) { return d.insertFill(0, added); },
         u"přidání výplně VYPLN 05"_s, with([&](DesignRecord &r) { r.Rows.prepend(added); })},
        {"edit the hidden fill", [&](DesignDocument &d) { return d.replaceFill(1, edited); },
         u"úprava výplně NOVA"_s, with([&](DesignRecord &r) { r.Rows[1] = edited; })},
        {"delete the hidden fill", [](DesignDocument &d) { return d.removeFill(1); }, u"smazání výplně B"_s,
         with([](DesignRecord &r) { r.Rows.removeAt(1); })},
        {"delete the first fill", [](DesignDocument &d) { return d.removeFill(0); }, u"smazání výplně A"_s,
         with([](DesignRecord &r) { r.Rows.removeAt(0); })},
        {"delete the last fill", [](DesignDocument &d) { return d.removeFill(3); }, u"smazání výplně D"_s,
         with([](DesignRecord &r) { r.Rows.removeAt(3); })},
        {"show", [](DesignDocument &d) { return d.switchFill(1); }, u"zobrazení výplně B"_s,
         with([](DesignRecord &r) { r.Rows[1].StateIndex = 1; })},
        {"hide", [](DesignDocument &d) { return d.switchFill(2); }, u"skrytí výplně C"_s,
         with([](DesignRecord &r) { r.Rows[2].StateIndex = 0; })},
        {"move down", [](DesignDocument &d) { return d.moveFill(1, 2); }, u"posunutí výplně B dolů"_s,
         with([](DesignRecord &r) { r.Rows.move(1, 2); })},
        {"move up", [](DesignDocument &d) { return d.moveFill(3, 2); }, u"posunutí výplně D nahoru"_s,
         with([](DesignRecord &r) { r.Rows.move(3, 2); })},
        {"move last to first", [](DesignDocument &d) { return d.moveFill(3, 0); },
         u"posunutí výplně D nahoru"_s, with([](DesignRecord &r) { r.Rows.move(3, 0); })},
        {"base colour", [](DesignDocument &d) { return d.setBaseColor(9); }, u"volba základní barvy P9"_s,
         with([](DesignRecord &r) { r.BaseColorIndex = 9; })},
        {"no base colour", [](DesignDocument &d) { return d.setBaseColor(-1); }, u"volba základní barvy"_s,
         with([](DesignRecord &r) { r.BaseColorIndex = -1; })},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A document of its own for each case keeps the history at exactly one step, which the
        // checks of canUndo and undoText after the undo rely on.
        DesignDocument d;
        d.replace(FourFills());
        ASSERT_FALSE(d.isModified());

        ASSERT_TRUE(c.change(d));
        EXPECT_EQ(d.record(), c.after);
        EXPECT_TRUE(d.isModified());
        EXPECT_EQ(d.undoText(), c.step);
        EXPECT_FALSE(d.canRedo());

        d.undo();
        // The whole record is compared, so a removed fill must return to its old place with its
        // state and sub-items, not merely be present again.
        EXPECT_EQ(d.record(), FourFills());
        EXPECT_FALSE(d.isModified());
        EXPECT_FALSE(d.canUndo());
        EXPECT_EQ(d.undoText(), QString());
        // The undone step keeps its text and offers it for redo, while the undo text falls back to
        // empty.
        EXPECT_EQ(d.redoText(), c.step);

        d.redo();
        EXPECT_EQ(d.record(), c.after);
        EXPECT_TRUE(d.isModified());
    }
}

TEST_F(DesignDocumentTest, ChangesThatChangeNothingAreRefusedAndTakeNoStep)
{
    const Fill fill = MakeFill(u"X"_s, 1, {});
    // The cases share the fixture's document and none may alter it, so their order does not
    // matter. With four fills, 4 is a valid place to insert, being the end, but no valid place to
    // remove, replace, switch or move to; that is why inserting is tried with 5 and the others
    // with 4.
    const struct
    {
        const char *name;
        std::function<bool()> change;
    } cases[] = {
        {"insert before the start", [&] { return document.insertFill(-1, fill); }},
        {"insert past the end", [&] { return document.insertFill(5, fill); }},
        {"remove past the end", [&] { return document.removeFill(4); }},
        {"remove before the start", [&] { return document.removeFill(-1); }},
        {"replace past the end", [&] { return document.replaceFill(4, fill); }},
        {"switch past the end", [&] { return document.switchFill(4); }},
        {"move onto itself", [&] { return document.moveFill(2, 2); }},
        {"move past the end", [&] { return document.moveFill(0, 4); }},
        {"move from before the start", [&] { return document.moveFill(-1, 2); }},
        {"the same base colour", [&] { return document.setBaseColor(4); }},
    };
    SignalLog log(&document);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.change());
        EXPECT_EQ(document.record(), FourFills());
        EXPECT_FALSE(document.canUndo());
        EXPECT_FALSE(document.isModified());
    }
    // A refused change is silent: not even the closing "done" may come, in any of the cases.
    EXPECT_EQ(log.entries, QStringList());
}

// A view follows the fine-grained signals while the fills change and hears "done" once the
// step is complete; after an undo or redo it is told which fill to show.
TEST_F(DesignDocumentTest, SignalsTellViewsWhatChangedAndWhichFillToShow)
{
    const Fill added = MakeFill(u"E"_s, 1, {u"5"_s, u"50"_s, u"JEMNE"_s, u"0"_s});
    SignalLog log(&document);
    // One running sequence on the same document: each case starts from what the one before left,
    // so the order is fixed. The add makes five fills, the new one at 4; the delete and its undo
    // work on B at 1; the move takes A from 0 to 3 and its undo takes it from 3 to 0. No fill is
    // shown after undoing an add, since it is gone, or after a base colour step. A move asks for
    // its fill to be shown even when first made, unlike an add or a switch.
    const struct
    {
        const char *name;
        std::function<void()> action;
        QStringList signals_;
    } cases[] = {
        {"add", [&] { document.appendFill(added); }, {u"inserted 4"_s, u"done"_s}},
        {"undo the add", [&] { document.undo(); }, {u"removed 4"_s, u"done"_s}},
        {"redo the add", [&] { document.redo(); }, {u"inserted 4"_s, u"show 4"_s, u"done"_s}},
        {"delete", [&] { document.removeFill(1); }, {u"removed 1"_s, u"done"_s}},
        {"undo the delete", [&] { document.undo(); }, {u"inserted 1"_s, u"show 1"_s, u"done"_s}},
        {"switch", [&] { document.switchFill(0); }, {u"changed 0"_s, u"done"_s}},
        {"undo the switch", [&] { document.undo(); }, {u"changed 0"_s, u"show 0"_s, u"done"_s}},
        {"move", [&] { document.moveFill(0, 3); }, {u"moved 0 3"_s, u"show 3"_s, u"done"_s}},
        {"undo the move", [&] { document.undo(); }, {u"moved 3 0"_s, u"show 0"_s, u"done"_s}},
        {"base colour", [&] { document.setBaseColor(2); }, {u"base 2"_s, u"done"_s}},
        {"undo the base colour", [&] { document.undo(); }, {u"base 4"_s, u"done"_s}},
        {"replace",
         [&] {
             // No rows and another base colour: views get one "reset" instead of a removal for
             // each fill, then the new base colour. It also empties the history, which the two
             // cases after it need.
             document.replace(DesignRecord{7, {}});
         },
         {u"reset"_s, u"base 7"_s, u"done"_s}},
        {"undo with nothing to undo", [&] { document.undo(); }, {}},
        {"redo with nothing to redo", [&] { document.redo(); }, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.action();
        // Compares order as well as content, so "done" must be the last signal of each step.
        EXPECT_EQ(log.take(), c.signals_);
    }
}

// S is the saved state; A, B, C are fills added, V a fill hidden. Every step counts as a change,
// and the design is unchanged exactly at S.
TEST_F(DesignDocumentTest, TheChangedStateFollowsTheHistoryAcrossTheSavedState)
{
    DesignDocument d;
    // Records modifiedChanged, which SignalLog does not follow.
    QList<bool> crossings;
    QObject::connect(&d, &DesignDocument::modifiedChanged, &d, [&crossings](bool m) { crossings << m; });
    d.appendFill(MakeFill(u"A"_s, 1, {})); // A
    d.appendFill(MakeFill(u"B"_s, 1, {})); // B
    d.setSaved();                          // S = A B
    EXPECT_FALSE(d.isModified());
    d.switchFill(1); // V
    EXPECT_TRUE(d.isModified());
    d.appendFill(MakeFill(u"C"_s, 1, {})); // C
    EXPECT_TRUE(d.isModified());

    struct Step
    {
        const char *name;
        bool isUndo;
        bool modified;
    };
    // Counted in steps, S is at 2 and the walk starts at 4. It goes down to 0, up to 4 and down to
    // 2 again, so it meets S from above and from below; the state is unchanged at 2 alone.
    const Step walk[] = {
        {"undo C", true, true},     {"undo V: S", true, false}, {"undo B", true, true},
        {"undo A", true, true},     {"redo A", false, true},    {"redo B: S", false, false},
        {"redo V", false, true},    {"redo C", false, true},    {"undo C", true, true},
        {"undo V: S", true, false},
    };
    for (const Step &s : walk) {
        SCOPED_TRACE(s.name);
        s.isUndo ? d.undo() : d.redo();
        EXPECT_EQ(d.isModified(), s.modified);
    }
    // The signal came at every crossing of S and only then: saved (false), V (true), back at S,
    // away, back, away, back.
    EXPECT_EQ(crossings, (QList<bool>{true, false, true, false, true, false, true, false}));
}

TEST_F(DesignDocumentTest, ANewStepAfterUndoingPastTheSavedStateLeavesTheDesignChangedForGood)
{
    DesignDocument d;
    d.appendFill(MakeFill(u"A"_s, 1, {}));
    d.setSaved(); // S = A
    d.undo();     // empty: not S
    EXPECT_TRUE(d.isModified());
    // This drops the redo step that led back to S. The history is now one step long, just as it
    // was when saved, yet it holds B instead of A, so comparing the number of steps alone would
    // wrongly report the design as unchanged.
    d.appendFill(MakeFill(u"B"_s, 1, {})); // S is gone from the history
    d.appendFill(MakeFill(u"C"_s, 1, {}));
    // Undoes C, then B. After the first undo the history stands at one step, the old depth of S,
    // and must still count as changed.
    for (int i = 0; i < 2; ++i) {
        d.undo();
        EXPECT_TRUE(d.isModified()) << i;
    }
    EXPECT_FALSE(d.canUndo());
}

// The rule of the output: a design whose picture is not saved with it counts as changed until
// the next save, whatever is undone.
TEST_F(DesignDocumentTest, AForcedChangeLastsUntilTheNextSave)
{
    // Leaves one step to redo and puts the history back at the saved state, so the change forced
    // below is the sole reason for the design to count as changed.
    document.switchFill(0);
    document.undo();
    ASSERT_FALSE(document.isModified());
    document.setModified();
    EXPECT_TRUE(document.isModified());
    // Leaves the saved position and returns to it, which would clear an ordinary change but must
    // not clear a forced one.
    document.redo();
    document.undo();
    EXPECT_TRUE(document.isModified());
    document.setSaved();
    EXPECT_FALSE(document.isModified());
    document.setModified();
    document.replace(FourFills());
    EXPECT_FALSE(document.isModified()) << "a replaced design is as saved";
}

TEST_F(DesignDocumentTest, AReplacedDesignStartsAnEmptyHistoryAsTheSavedState)
{
    // After these three calls there is a step to undo, the add, and one to redo, the deletion, so
    // replacing the design has both to clear.
    document.appendFill(MakeFill(u"E"_s, 1, {}));
    document.removeFill(0);
    document.undo();
    ASSERT_TRUE(document.canRedo());

    document.replace(DesignRecord{});
    EXPECT_FALSE(document.canUndo());
    EXPECT_FALSE(document.canRedo());
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(document.fillCount(), 0);
    EXPECT_EQ(document.baseColorIndex(), -1);
    // With an empty history both calls do nothing, so the empty design stays as it is.
    document.undo();
    document.redo();
    EXPECT_EQ(document.record(), DesignRecord{});

    // The new history works from the replaced design: undoing its first step comes back to the
    // saved state.
    document.appendFill(MakeFill(u"E"_s, 1, {}));
    document.undo();
    EXPECT_FALSE(document.isModified());
}

// A fill moves whole: its state and every sub-item go with it; the others keep their order.
TEST_F(DesignDocumentTest, AMovedFillEndsAtItsPlaceWithEverythingItHolds)
{
    // The target is the place where the fill ends, counted once it has been taken out: for 0 to 3,
    // A leaves B C D and goes in at 3, giving B C D A. The moves 2 to 1 and 1 to 2 give the same
    // order, A C B D, though a different fill is the moved one.
    const struct
    {
        int from;
        int to;
        QStringList order;
    } cases[] = {
        {0, 1, {u"B"_s, u"A"_s, u"C"_s, u"D"_s}}, {3, 2, {u"A"_s, u"B"_s, u"D"_s, u"C"_s}},
        {2, 1, {u"A"_s, u"C"_s, u"B"_s, u"D"_s}}, {1, 2, {u"A"_s, u"C"_s, u"B"_s, u"D"_s}},
        {0, 3, {u"B"_s, u"C"_s, u"D"_s, u"A"_s}}, {3, 0, {u"D"_s, u"A"_s, u"B"_s, u"C"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        // Every case starts from the original order and an empty history, so the single undo below
        // must bring back all four fills.
        document.replace(FourFills());
        ASSERT_TRUE(document.moveFill(c.from, c.to));
        EXPECT_EQ(Captions(document), c.order);
        // Compares the whole fill, not just its caption: C must arrive with its fifth sub-item and
        // B still hidden.
        EXPECT_EQ(document.fill(c.to), FourFills().Rows.at(c.from));
        document.undo();
        EXPECT_EQ(document.record(), FourFills());
    }
}

TEST_F(DesignDocumentTest, ShowingAFillWithAnOddStateIndexHidesItAndUndoBringsTheIndexBack)
{
    DesignRecord odd = FourFills();
    // Neither 0 nor 1; the switch treats it as shown, so the result is 0 and the step text says
    // hiding.
    odd.Rows[0].StateIndex = 7;
    document.replace(odd);
    document.switchFill(0);
    EXPECT_EQ(document.fill(0).StateIndex, 0);
    EXPECT_EQ(document.undoText(), u"skrytí výplně A"_s);
    document.undo();
    // The index must be 7 again and not 1, so the step has to bring back the old value; switching
    // the fill a second time would not be enough.
    EXPECT_EQ(document.fill(0).StateIndex, 7);
}
