#pragma once

#include <QDate>
#include <QString>

// The short date form of the user's locale with four-digit years, so that a date written
// into a field reads back as the same date.
namespace TLShortDateFormat {
QString format();
QString stringFromDate(const QDate &date);
// An invalid date when the text does not read as a date in that form.
QDate dateFromString(const QString &text);
} // namespace TLShortDateFormat
