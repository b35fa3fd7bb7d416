#pragma once

#include <QStringView>

// Text operations that the vault's features share.
namespace StringExtensions {

// True when the text holds a double quote or a single quote.
bool stringHasQuotes(QStringView text);

} // namespace StringExtensions
