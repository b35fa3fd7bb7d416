#include "vault/StringExtensions.h"

bool StringExtensions::stringHasQuotes(QStringView text)
{
    return text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\''));
}
