/*
 * Pins down which texts ParseInteger takes as a 32-bit signed number. Anything else must give
 * nullopt, never a partial or wrapped value.
 */
#include "util/NumberText.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

// Leading spaces, one sign, then decimal digits or hexadecimal ones after $, x or 0x; nothing may
// follow. The range is checked with the sign applied: $80000000 is refused, while -$80000000 gives
// the smallest number.
TEST(ParseInteger, ReadsWholeNumbersInTheAcceptedForm)
{
    const struct
    {
        const char *text;
        // The smallest value is written as -2147483647 - 1 because 2147483648 alone does not fit
        // an int.
        std::optional<qint32> expected;
    } cases[] = {
        {"0", 0},
        {"12", 12},
        {" 12", 12},
        {"   -7", -7},
        {"+5", 5},
        {"-0", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"000000000000000000012", 12},
        {"$FF", 255},
        {"$ff", 255},
        {"x10", 16},
        {"X10", 16},
        {"0x10", 16},
        {"0X1f", 31},
        {"-$1", -1},
        {"+0x7FFFFFFF", 2147483647},
        {"-$80000000", -2147483647 - 1},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"12 ", std::nullopt},
        {"\t12", std::nullopt},
        {"1 2", std::nullopt},
        {"- 1", std::nullopt},
        {"+-1", std::nullopt},
        {"abc", std::nullopt},
        {"12a", std::nullopt},
        {"1.5", std::nullopt},
        {"$G", std::nullopt},
        {"0x-1", std::nullopt},
        {"00x10", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"$80000000", std::nullopt},
        {"$FFFFFFFF", std::nullopt},
        {"$100000000", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseInteger(QString::fromLatin1(c.text)), c.expected) << '"' << c.text << '"';
}

TEST(ParseInteger, AcceptsOnlyAsciiDigits)
{
    EXPECT_EQ(ParseInteger(QStringLiteral("١٢")), std::nullopt);   // Arabic-Indic digits
    EXPECT_EQ(ParseInteger(QStringLiteral("１２")), std::nullopt); // full-width digits
    // A no-break space is not skipped as a plain leading space is.
    EXPECT_EQ(ParseInteger(QStringLiteral("\u00A012")), std::nullopt);
}

} // namespace
