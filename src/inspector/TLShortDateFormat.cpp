/*
 * Turns dates into short text and back through one shared pattern, so both directions agree on it.
 */
#include "inspector/TLShortDateFormat.h"

#include <QLocale>
#include <QRegularExpression>

namespace TLShortDateFormat {

QString format()
{
    QString pattern = QLocale().dateFormat(QLocale::ShortFormat);
    // A two-digit year would read back in another century.
    static const QRegularExpression years(QStringLiteral("y+"));
    // For example d/M/yy becomes d/M/yyyy, and a year already written yyyy stays the same.
    pattern.replace(years, QStringLiteral("yyyy"));
    return pattern;
}

QString stringFromDate(const QDate &date) { return QLocale().toString(date, format()); }

QDate dateFromString(const QString &text)
{
    return QLocale().toDate(text.trimmed(), format());
}

} // namespace TLShortDateFormat
