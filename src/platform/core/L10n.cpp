/*
 * Looks up interface texts by their English form and fills values into printf-style formats. The
 * table is parsed once, on the first lookup, and only read after that, so later lookups from
 * several threads need no lock. Parsing is a small scanner whose helpers all move one shared
 * position forward; it stops at the first malformed entry and keeps what it has read so far.
 * Formatting walks the format once and takes the arguments in order.
 */
#include "platform/core/L10n.h"

#include <algorithm>

#include <QFile>

#include <mutex>

namespace L10n {

namespace {

const QHash<QString, QString> &table()
{
    // When the resource cannot be opened the table stays empty, and it is not tried again, since
    // call_once has completed; every lookup then falls back to its English key.
    static QHash<QString, QString> entries;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        QFile file(QStringLiteral(":/Localizable/Localizable.strings"));
        if (file.open(QIODevice::ReadOnly))
            entries = parseTable(QString::fromUtf8(file.readAll()));
    });
    return entries;
}

// Reads a quoted string starting at text[pos] == '"'; leaves pos after the closing quote.
bool readQuoted(const QString &text, qsizetype &pos, QString &out)
{
    out.clear();
    for (++pos; pos < text.size(); ++pos) {
        const QChar c = text[pos];
        if (c == u'"') {
            ++pos;
            return true;
        }
        // A backslash makes the next character literal, except for n and t, so \" does not end the
        // string. A backslash that is the very last character is kept as it is.
        if (c == u'\\' && pos + 1 < text.size()) {
            const QChar e = text[++pos];
            out += e == u'n' ? QChar(u'\n') : e == u't' ? QChar(u'\t') : e;
        } else {
            out += c;
        }
    }
    // The text ended before a closing quote: `out` holds a partial string, which the caller must
    // drop.
    return false;
}

void skipSpaceAndComments(const QString &text, qsizetype &pos)
{
    while (pos < text.size()) {
        if (text[pos].isSpace()) {
            ++pos;
        } else if (text.mid(pos, 2) == u"//") {
            // Leaves pos on the newline, which the next round skips as space. Without a newline
            // indexOf gives -1, which must become the end of the text before anyone indexes with
            // it.
            pos = text.indexOf(u'\n', pos);
            if (pos < 0)
                pos = text.size();
        } else if (text.mid(pos, 2) == u"/*") {
            const qsizetype end = text.indexOf(u"*/", pos + 2);
            pos = end < 0 ? text.size() : end + 2;
        } else {
            return;
        }
    }
}

// The conversion, not the argument's type, decides the sign: a signed -1 prints as
// 18446744073709551615 with %u and as ffffffffffffffff with %x. A real or a text sets `ok` to
// false and gives an empty string.
QString formatInteger(const FormatArgument &arg, QChar conversion, bool &ok)
{
    ok = true;
    const int base = (conversion == u'x' || conversion == u'X') ? 16 : 10;
    QString digits;
    if (const auto *s = std::get_if<std::int64_t>(&arg)) {
        digits = (conversion == u'u' || base == 16) ? QString::number(quint64(*s), base)
                                                    : QString::number(qint64(*s), base);
    } else if (const auto *u = std::get_if<std::uint64_t>(&arg)) {
        digits = (conversion == u'd' || conversion == u'i') ? QString::number(qint64(*u))
                                                            : QString::number(quint64(*u), base);
    } else {
        ok = false;
    }
    return conversion == u'X' ? digits.toUpper() : digits;
}

} // namespace

QString localized(const QString &englishText)
{
    const auto &entries = table();
    const auto it = entries.constFind(englishText);
    // An entry with an empty value counts as untranslated.
    if (it == entries.cend() || it->isEmpty())
        return englishText;
    return *it;
}

QHash<QString, QString> parseTable(const QString &text)
{
    QHash<QString, QString> entries;
    qsizetype pos = 0;
    QString key, value;
    for (;;) {
        skipSpaceAndComments(text, pos);
        // This is also the normal way out at the end of the text. The bounds test must come first,
        // as skipping may have moved pos to the end.
        if (pos >= text.size() || text[pos] != u'"' || !readQuoted(text, pos, key))
            break;
        skipSpaceAndComments(text, pos);
        if (pos >= text.size() || text[pos] != u'=')
            break;
        ++pos;
        skipSpaceAndComments(text, pos);
        if (pos >= text.size() || text[pos] != u'"' || !readQuoted(text, pos, value))
            break;
        // A key that occurs twice keeps its last value.
        entries.insert(key, value);
        skipSpaceAndComments(text, pos);
        if (pos < text.size() && text[pos] == u';')
            ++pos;
    }
    return entries;
}

// A width or precision of a format, read from `at` on. Texts never need more than a few
// places; larger numbers are held at kMaxFieldNumber, so that a format cannot ask for a
// gigabyte of padding (or overflow while it is read).
namespace {
constexpr int kMaxFieldNumber = 255;
int readFieldNumber(const QString &format, qsizetype &at)
{
    int number = 0;
    // Clamping at each digit keeps the product small (at most 255 * 10 + 9), and the loop still
    // consumes all digits, so the caller lands behind the number: "1000" goes 1, 10, 100, 255.
    for (; at < format.size() && format[at].isDigit(); ++at)
        number = std::min(kMaxFieldNumber, number * 10 + format[at].digitValue());
    return number;
}
} // namespace

QString formatWithArguments(const QString &format, const std::vector<FormatArgument> &arguments)
{
    QString out;
    out.reserve(format.size() + 16);
    std::size_t next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c != u'%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        qsizetype j = i + 1;
        if (format[j] == u'%') {
            out += u'%';
            i = j;
            continue;
        }
        bool zeroPad = false, leftAlign = false;
        // Flags may come in any order and repeat. They are read before the width, which would
        // otherwise take the 0 of "%05d" as its own leading digit.
        for (; j < format.size() && (format[j] == u'0' || format[j] == u'-'); ++j)
            (format[j] == u'0' ? zeroPad : leftAlign) = true;
        const int width = readFieldNumber(format, j);
        // -1 means no precision was given, which %f turns into 6 places; "%.f" gives 0 places.
        int precision = -1;
        if (j < format.size() && format[j] == u'.')
            precision = readFieldNumber(format, ++j);
        // Length modifiers carry no information here, because integer arguments already arrive as
        // 64 bits.
        while (j < format.size() && (format[j] == u'l' || format[j] == u'h' || format[j] == u'q'))
            ++j;
        if (j >= format.size()) {
            out += format.mid(i);
            break;
        }
        const QChar conversion = format[j];
        const FormatArgument *arg = next < arguments.size() ? &arguments[next] : nullptr;
        QString piece;
        bool known = true;
        if (conversion == u'@' || conversion == u's') {
            if (arg && std::holds_alternative<QString>(*arg))
                piece = std::get<QString>(*arg);
        } else if (conversion == u'd' || conversion == u'i' || conversion == u'u'
                   || conversion == u'x' || conversion == u'X') {
            bool ok = false;
            if (arg)
                piece = formatInteger(*arg, conversion, ok);
        } else if (conversion == u'f') {
            if (arg) {
                if (const auto *d = std::get_if<double>(arg))
                    piece = QString::number(*d, 'f', precision < 0 ? 6 : precision);
            }
        } else {
            known = false;
        }
        if (!known) {
            // An unknown specifier is copied unchanged and uses up no argument.
            out += format.mid(i, j - i + 1);
            i = j;
            continue;
        }
        // A missing or mismatched argument still uses up its place, so the specifiers after it
        // keep their own arguments.
        ++next;
        if (piece.size() < width) {
            const bool numeric = conversion != u'@' && conversion != u's';
            const QChar fill = (zeroPad && numeric && !leftAlign) ? QChar(u'0') : QChar(u' ');
            if (leftAlign) {
                piece = piece.leftJustified(width, u' ');
            } else if (fill == u'0' && piece.startsWith(u'-')) {
                // Zeros go between sign and digits: -42 with %05d pads "42" to four places and
                // gives "-0042".
                piece = u'-' + piece.mid(1).rightJustified(width - 1, u'0');
            } else {
                piece = piece.rightJustified(width, fill);
            }
        }
        out += piece;
        i = j;
    }
    return out;
}

} // namespace L10n
