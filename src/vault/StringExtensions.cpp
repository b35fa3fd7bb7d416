/*
 * Small text helpers that keep no state: they search a view or build a new string and leave their
 * input as it was.
 */
#include "vault/StringExtensions.h"

bool StringExtensions::stringHasQuotes(QStringView text)
{
    return text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\''));
}

std::optional<StringExtensions::Range>
StringExtensions::rangeOfStringInside(QStringView text, QStringView begin, QStringView end)
{
    const qsizetype beginAt = text.indexOf(begin);
    if (begin.isEmpty() || end.isEmpty() || beginAt < 0)
        return std::nullopt;
    const qsizetype inside = beginAt + begin.size();
    // The first end delimiter of the whole text must come after the begin delimiter.
    const qsizetype endAt = text.indexOf(end);
    // A missing end delimiter (-1) and an empty inside (endAt equal to inside) both stop here. In
    // "a<b>c" with "<" and ">", inside is 2 and endAt is 3, which gives location 2 and length 1.
    if (endAt <= inside)
        return std::nullopt;
    return Range{inside, endAt - inside};
}

QString StringExtensions::stringByConvertingNl2Br(const QString &text)
{
    QString converted = text;
    converted.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return converted;
}

QString StringExtensions::stringByEscapingHTML(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + text.size() / 8);
    // One pass over the input, so the ampersands that the references bring in are not escaped
    // again.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': escaped += QLatin1String("&amp;"); break;
        case '<': escaped += QLatin1String("&lt;"); break;
        case '>': escaped += QLatin1String("&gt;"); break;
        case '"': escaped += QLatin1String("&quot;"); break;
        case '\'': escaped += QLatin1String("&#39;"); break;
        default: escaped += c;
        }
    }
    return escaped;
}
