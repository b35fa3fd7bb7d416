/*
 * Turns a box title into a folder name that fits the file system's byte limit, with a number added
 * on request. Both functions share one cutting helper, which counts UTF-8 bytes and does not split
 * a code point.
 */
#include "inspector/TLSafeDepositBoxFolderName.h"

#include "platform/core/L10n.h"

namespace TLSafeDepositBoxFolderName {

QString truncatedToUtf8Bytes(const QString &text, int maxBytes)
{
    int bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        // An emoji stored as a surrogate pair takes two QChars but four bytes: with three bytes
        // left it is dropped whole.
        const bool pair = text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(text[end], text[end + 1]) : char32_t(text[end].unicode());
        const int width = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        if (bytes + width > maxBytes)
            break;
        bytes += width;
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

QString componentForTitle(const QString &title)
{
    QString name = title;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = L10n::localized(QStringLiteral("Untitled"));
    return truncatedToUtf8Bytes(name, kMaximumNameBytes);
}

QString numberedName(const QString &name, std::uint32_t n)
{
    if (n <= 1)
        return name;
    // An ASCII suffix has as many bytes as QChars: " 12" leaves 252 for the name.
    const QString suffix = L10n::format(QStringLiteral(" %u"), n);
    return truncatedToUtf8Bytes(name, kMaximumNameBytes - int(suffix.size())) + suffix;
}

} // namespace TLSafeDepositBoxFolderName
