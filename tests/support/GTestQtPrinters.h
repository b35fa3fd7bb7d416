#pragma once

// How GoogleTest shows the Qt values that the core tests compare: texts as quoted UTF-8,
// bytes with their count and the unprintable ones escaped. Without these it dumps the
// objects' raw bytes. Lists and maps of them print element by element through these.
//
// Every GoogleTest program includes this file in each of its sources (tests/CMakeLists.txt),
// so that one value prints the same way everywhere.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QUrl>

#include <cstdio>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    if (text.isNull()) {
        *os << "null QString";
        return;
    }
    *os << '"' << text.toUtf8().toStdString() << '"';
}

inline void PrintTo(QChar unit, std::ostream *os)
{
    char code[8];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(unit.unicode()));
    *os << '\'' << QString(unit).toUtf8().toStdString() << "' (" << code << ')';
}

// At most the first 96 bytes; printable ASCII as it is, the others as \xNN.
inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    constexpr qsizetype kShown = 96;
    *os << bytes.size() << " bytes \"";
    for (qsizetype i = 0; i < bytes.size() && i < kShown; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            *os << char(c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            *os << escaped;
        }
    }
    *os << (bytes.size() > kShown ? "\"..." : "\"");
}

inline void PrintTo(const QUrl &url, std::ostream *os)
{
    *os << "QUrl(\"" << url.toString().toUtf8().toStdString() << "\")";
}
