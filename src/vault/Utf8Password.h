#pragma once

#include "vault/Burn.h"

#include <QByteArray>
#include <QString>

#include <cstddef>

// A password's UTF-8 bytes (zero-terminated) in a buffer that is wiped when it goes.
class Utf8Password
{
public:
    explicit Utf8Password(const QString &password) : m_bytes(password.toUtf8()) {}
    ~Utf8Password() { burn(m_bytes.data(), std::size_t(m_bytes.size())); }
    Utf8Password(const Utf8Password &) = delete;
    Utf8Password &operator=(const Utf8Password &) = delete;
    const char *get() const { return m_bytes.constData(); }

private:
    QByteArray m_bytes;
};
