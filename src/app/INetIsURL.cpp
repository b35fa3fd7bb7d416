/*
 * Accepts any text with a dot: "a.b" passes, "localhost" fails.
 */
#include "app/INetIsURL.h"

bool INetIsURL(const QString &text)
{
    return !text.isEmpty() && text.toUtf8().contains('.');
}
