#pragma once

#include <QString>
#include <QHash>

#include <concepts>
#include <cstdint>
#include <variant>
#include <vector>

// The localization table "Localizable", keyed by the English text, and the one
// printf-style formatter every user-visible text goes through.
namespace L10n {

// The table's text for `englishText`; a missing key gives the key itself, never "".
QString localized(const QString &englishText);

using FormatArgument = std::variant<std::int64_t, std::uint64_t, double, QString>;

// Formats `format` with %@ (text), %d %i (signed), %u (unsigned), %x %X (hex), %f (real),
// %% and optional zero flag, width and length modifiers (%02u, %lld). A specifier whose
// argument is missing or of another kind prints nothing for it.
QString formatWithArguments(const QString &format, const std::vector<FormatArgument> &arguments);

namespace detail {
inline FormatArgument toArgument(const QString &s) { return s; }
inline FormatArgument toArgument(const char *s) { return QString::fromUtf8(s); }
inline FormatArgument toArgument(double d) { return d; }
template <std::signed_integral T> FormatArgument toArgument(T v) { return std::int64_t(v); }
template <std::unsigned_integral T> FormatArgument toArgument(T v) { return std::uint64_t(v); }
} // namespace detail

template <typename... Args>
QString format(const QString &fmt, const Args &...args)
{
    return formatWithArguments(fmt, {detail::toArgument(args)...});
}

// localized() then format(): the common case for texts with values in them.
template <typename... Args>
QString localizedFormat(const QString &englishFormat, const Args &...args)
{
    return format(localized(englishFormat), args...);
}

// Parses a table in the "key" = "value"; form (with /* */ and // comments and \" \\ \n
// escapes). Exposed for tests; the program reads :/Localizable/Localizable.strings.
QHash<QString, QString> parseTable(const QString &text);

} // namespace L10n
