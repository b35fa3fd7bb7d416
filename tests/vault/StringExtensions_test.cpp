/*
 * Checks the string helpers against exact expected results. The range search runs over a table of
 * texts, while the line-feed and HTML conversions are compared as whole strings.
 */
#include "vault/StringExtensions.h"

#include <gtest/gtest.h>

TEST(StringExtensions, RangeInsideTwoDelimiters)
{
    struct Case
    {
        QString text;
        bool found;
        QString inside;
    } cases[] = {
        {"a<b>inside</b>z", true, "inside"},
        {"<b>x</b><b>y</b>", true, "x"},            // the first of each
        {"<b></b>", false, ""},                     // an empty inside counts as not found
        {"</b>x<b>y</b>", false, ""},               // the first end lies before the begin
        {"<b>x</b", false, ""},                     // end missing
        {"x</b>", false, ""},                       // begin missing
        {"<b></b>x</b>", false, ""},                // only the first end counts
        {"", false, ""},
    };
    for (const Case &c : cases) {
        const auto range = StringExtensions::rangeOfStringInside(c.text, u"<b>", u"</b>");
        EXPECT_EQ(range.has_value(), c.found) << c.text.toStdString();
        // The range is judged by the text it cuts out: in a<b>inside</b>z, location 4 and length 6
        // select "inside".
        if (range)
            EXPECT_EQ(c.text.mid(range->location, range->length), c.inside) << c.text.toStdString();
    }
}

TEST(StringExtensions, LineFeedsBecomeBreaksAndHTMLIsEscaped)
{
    EXPECT_EQ(StringExtensions::stringByConvertingNl2Br("one\ntwo\r\nthree\n"),
              QString("one<br>two\r<br>three<br>"));
    // The result holds &lt; and not &amp;lt;, so ampersands that the escaping itself brings in
    // must not be escaped again.
    EXPECT_EQ(StringExtensions::stringByEscapingHTML("<a href=\"x\">Tom & Jerry's</a>"),
              QString("&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&#39;s&lt;/a&gt;"));
    EXPECT_EQ(StringExtensions::stringByEscapingHTML("plain \u00e9"), QString("plain \u00e9"));
}
