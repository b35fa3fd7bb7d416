// The one formatter of user-visible texts with outside formats and arguments, and the
// localization table reader.

#include "FuzzCheck.h"

#include "platform/core/L10n.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The input is "format\0text argument\0rest"; the rest also feeds number arguments.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QByteArray> parts = bytes.split('\0');
    const QString format = QString::fromUtf8(parts.value(0));
    const QString text = QString::fromUtf8(parts.value(1));
    const QByteArray rest = parts.value(2);
    std::uint64_t mixed = 0;
    for (const char c : rest)
        mixed = mixed * 131 + std::uint8_t(c);
    const auto number = std::int64_t(mixed);

    const QString formatted = L10n::format(format, text, number, mixed,
                                           double(number) / 7.0, text);
    if (!format.contains(u'%'))
        FUZZ_CHECK(formatted == format);
    // Outside text is put in as it stands: never read as a format of its own.
    FUZZ_CHECK(L10n::format(QStringLiteral("%@"), text) == text);
    FUZZ_CHECK(L10n::format(QStringLiteral("[%@]"), format) == u'[' + format + u']');

    // The table reader on the raw text, and on one entry written with the table's escapes:
    // that entry reads back exactly.
    L10n::parseTable(QString::fromUtf8(bytes));
    const auto quoted = [](QString t) {
        t.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        t.replace(u'\n', QStringLiteral("\\n"));
        return u'"' + t + u'"';
    };
    if (!format.isEmpty()) {
        const QHash<QString, QString> entry =
            L10n::parseTable(QStringLiteral("/* one entry */\n") + quoted(format) + QStringLiteral(" = ")
                             + quoted(text) + QStringLiteral(";\n"));
        FUZZ_CHECK(entry.size() == 1 && entry.value(format) == text);
    }
    return 0;
}
