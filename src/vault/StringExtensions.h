#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Text operations that the vault's features share.
namespace StringExtensions {

// True when the text holds a double quote or a single quote.
bool stringHasQuotes(QStringView text);

// Where the text between the first `begin` and the first `end` after it lies: from the end
// of `begin` to the start of `end`. None when either is missing or the inside is empty.
struct Range
{
    qsizetype location = 0;
    qsizetype length = 0;
};
std::optional<Range> rangeOfStringInside(QStringView text, QStringView begin, QStringView end);

// A copy with every line feed turned into "<br>" (carriage returns stay).
QString stringByConvertingNl2Br(const QString &text);

// A copy fit to stand as text in HTML: & < > " and ' become character references.
QString stringByEscapingHTML(const QString &text);

} // namespace StringExtensions
