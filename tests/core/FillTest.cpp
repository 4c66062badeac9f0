// One fill's values, read once for every place that shows or draws it.
#include "core/Fill.h"

#include <gtest/gtest.h>

namespace {

// Decodes from UTF-8, so letters with accents in the tables, as in "navíc", arrive as single
// characters.
QStringList Items(std::initializer_list<const char *> texts)
{
    QStringList items;
    for (const char *text : texts)
        items << QString::fromUtf8(text);
    return items;
}

} // namespace

// Each value is read on its own: one that is missing or is not a number stays empty and leaves the
// others as they are.
TEST(Fill, ValuesReadEachSubItemThatIsThere)
{
    struct Case
    {
        const char *name;
        QStringList subItems;
        // Numbers may also be hexadecimal with a leading "$", so "$A" gives 10. Text left after
        // the digits, as in "10%", makes the value unreadable rather than 10.
        std::optional<qint32> pantone;
        std::optional<qint32> coverage;
        // An empty grain text still counts as present; only a list too short to reach it gives no
        // value.
        std::optional<QString> grain;
        std::optional<qint32> type;
        // Needs index, coverage and grain. The type is not asked for.
        bool pattern;
        // Needs the type as well, so three sub-items are enough for the pattern but not for this.
        bool complete;
    };
    const QString fine = QStringLiteral("JEMNE");
    const Case cases[] = {
        {"four values", Items({"7", "10", "JEMNE", "0"}), 7, 10, fine, 0, true, true},
        {"six values", Items({"7", "10", "JEMNE", "0", "x", "y"}), 7, 10, fine, 0, true, true},
        {"no type", Items({"7", "10", "JEMNE"}), 7, 10, fine, std::nullopt, true, false},
        {"two values", Items({"7", "10"}), 7, 10, std::nullopt, std::nullopt, false, false},
        {"none", {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false, false},
        {"index in letters", Items({"red", "10", "JEMNE", "0"}), std::nullopt, 10, fine, 0, false, false},
        {"index in hexadecimal", Items({"$A", "10", "JEMNE", "0"}), 10, 10, fine, 0, true, true},
        {"coverage with a sign after", Items({"7", "10%", "JEMNE", "0"}), 7, std::nullopt, fine, 0, false,
         false},
        {"empty type", Items({"7", "10", "JEMNE", ""}), 7, 10, fine, std::nullopt, true, false},
        {"empty grain", Items({"7", "10", "", "0"}), 7, 10, QString(), 0, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FillValues values = Fill{QStringLiteral("A"), 1, c.subItems}.Values();
        EXPECT_EQ(values.SubItemCount, c.subItems.size());
        EXPECT_EQ(values.PantoneIndex, c.pantone);
        EXPECT_EQ(values.Coverage, c.coverage);
        EXPECT_EQ(values.Grain, c.grain);
        EXPECT_EQ(values.Type, c.type);
        EXPECT_EQ(values.HasPatternValues(), c.pattern);
        EXPECT_EQ(values.IsComplete(), c.complete);
    }
}

TEST(Fill, WithValuesReplacesTheFirstFourAndKeepsTheRest)
{
    // State 0 and a fifth sub-item are there to show that editing the values neither shows the
    // fill nor cuts the list.
    const Fill hidden{QStringLiteral("A"), 0, Items({"1", "2", "X", "3", "navíc"})};
    const Fill edited = hidden.WithValues(9, 50, QStringLiteral("HRUBE"), 0);
    EXPECT_EQ(edited, (Fill{QStringLiteral("A"), 0, Items({"9", "50", "HRUBE", "0", "navíc"})}));

    // A list that is too short grows to four. The null grain is stored as an empty text, which
    // keeps the type in fourth place.
    const Fill fresh = Fill{QStringLiteral("B"), 1, Items({"1"})}.WithValues(-1, 0, QString(), 2);
    EXPECT_EQ(fresh.SubItems, Items({"-1", "0", "", "2"}));
}

// The state is a number, not a flag: 255 is shown like 1, and -1 is hidden like 0.
TEST(Fill, ShownIsAnyStateIndexAboveZero)
{
    for (const qint32 state : {1, 2, 255})
        EXPECT_TRUE((Fill{QString(), state, {}}.IsShown())) << state;
    for (const qint32 state : {0, -1})
        EXPECT_FALSE((Fill{QString(), state, {}}.IsShown())) << state;
}
