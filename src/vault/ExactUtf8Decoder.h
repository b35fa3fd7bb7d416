#pragma once

#include <QStringDecoder>

// The decoder for UTF-8 that the vault stored or was given: it yields exactly the characters
// the bytes hold. A leading U+FEFF is kept as the character it is (Qt's decoders otherwise
// take it for a byte-order mark and drop it), and, being stateless, it reports a sequence cut
// off at the end as an error instead of keeping it for more input.
inline QStringDecoder exactUtf8Decoder()
{
    return QStringDecoder(QStringConverter::Utf8,
                          QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
}
