#include "app/TLSafeDepositBoxTexts.h"

#include "platform/core/L10n.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

QString TLSafeDepositBoxTexts::stringFromFileSize(std::uint64_t byteCount)
{
    if (byteCount <= 1022)
        return L10n::localizedFormat(QStringLiteral("%i bytes"), byteCount);
    // Single precision on purpose: the thresholds below are those of the stored size texts.
    const float kilobytes = float(byteCount) * (1.0f / 1024.0f);
    if (kilobytes < 1023.0f)
        return L10n::localizedFormat(QStringLiteral("%1.1f KB"), double(kilobytes));
    const float megabytes = kilobytes / 1024.0f;
    if (megabytes < 1023.0f)
        return L10n::localizedFormat(QStringLiteral("%1.1f MB"), double(megabytes));
    return L10n::localizedFormat(QStringLiteral("%1.1f GB"), double(megabytes / 1024.0f));
}

QString TLSafeDepositBoxTexts::stringFromRecordDate(double secondsSince1970)
{
    const QLocale locale;
    const QDateTime when =
        QDateTime::fromMSecsSinceEpoch(qint64(secondsSince1970 * 1000.0)).toLocalTime();
    // The locale's long time without its time-zone name: hours, minutes and seconds.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
    return locale.toString(when.date(), QLocale::LongFormat) + QLatin1Char(' ')
        + locale.toString(when.time(), timeFormat.trimmed());
}
