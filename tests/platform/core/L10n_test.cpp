/*
 * Exercises text lookup, printf-like formatting into QString, and the parser for translation
 * tables. The formatting tests go from well-formed input to missing or mistyped arguments and then
 * to extreme widths, checking that the result stays defined and bounded.
 */
#include "platform/core/L10n.h"

#include <gtest/gtest.h>

TEST(L10nTest, MissingKeyGivesTheKeyItself)
{
    EXPECT_EQ(L10n::localized("A text nobody translated"), QString("A text nobody translated"));
    EXPECT_EQ(L10n::localized(""), QString(""));
}

TEST(L10nTest, FormatsEverySpecifierTheProgramUses)
{
    struct Case {
        QString expected;
        QString actual;
    };
    // The zero-padded -7 has width 3 including its sign, giving -07, while the minus flag pads the
    // text on the right to five places.
    const Case cases[] = {
        {"Item \"Bank\" has 3 fields", L10n::format("Item \"%@\" has %d fields", QString("Bank"), 3)},
        {"Wait 04:59", L10n::format("Wait %02u:%02u", 4u, 59u)},
        {"100% done", L10n::format("%d%% done", 100)},
        {"-7 and 18446744073709551615", L10n::format("%lld and %llu", qint64(-7), ~quint64(0))},
        {"ff FF", L10n::format("%x %X", 255, 255)},
        {"1.50", L10n::format("%.2f", 1.5)},
        {"[ab   ]", L10n::format("[%-5@]", QString("ab"))},
        {"-07", L10n::format("%03d", -7)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(L10nTest, MissingOrMismatchedArgumentsPrintNothing)
{
    EXPECT_EQ(L10n::format("a%@b%dc"), QString("abc"));
    // The argument has the wrong type for %d, so the specifier yields nothing but the text before
    // it remains.
    EXPECT_EQ(L10n::format("n=%d", QString("text")), QString("n="));
    EXPECT_EQ(L10n::format("trailing %"), QString("trailing %"));
    EXPECT_EQ(L10n::format("odd %q!"), QString("odd %q!"));
}

TEST(L10nTest, HugeWidthsAndPrecisionsAreHeldAtAFewHundredPlaces)
{
    // Read naively, these overflow an int or ask for gigabytes of padding.
    EXPECT_EQ(L10n::format("%99999999999d", 7), QString(254, u' ') + u'7');
    // The width is held at 255 places in total, digit included.
    EXPECT_EQ(L10n::format("%0999999999u", 7u).size(), 255);
    // The size is the two characters of "0." plus 255 decimals.
    EXPECT_EQ(L10n::format("%1.99999999999f", 0.5).size(), 2 + 255);
    EXPECT_EQ(L10n::format("%-300@|", QString("x")), QString("x") + QString(254, u' ') + u'|');
}

TEST(L10nTest, ParsesTableWithCommentsAndEscapes)
{
    // The last entry stops after its equals sign, so it must be dropped without losing the two
    // complete entries before it.
    const auto table = L10n::parseTable(
        "/* header */\n\"Cancel\" = \"Abbrechen\";\n// line comment\n"
        "\"Say \\\"hi\\\"\" = \"Line\\nBreak\";\n\"Bad\" = ");
    EXPECT_EQ(table.value("Cancel"), QString("Abbrechen"));
    EXPECT_EQ(table.value("Say \"hi\""), QString("Line\nBreak"));
    EXPECT_FALSE(table.contains("Bad"));
    EXPECT_EQ(table.size(), 2);
}
