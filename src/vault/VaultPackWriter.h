#pragma once

#include "vault/VaultBytes.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <deque>
#include <string_view>

// Writes the little-endian plaintext of a packed category or item. Use: take the stored form
// of each string with keepString, work out the size, reserve it, then put the fields in
// order. The buffer and every kept string are wiped when the writer goes.
class VaultPackWriter
{
public:
    VaultPackWriter() = default;
    ~VaultPackWriter();
    VaultPackWriter(const VaultPackWriter &) = delete;
    VaultPackWriter &operator=(const VaultPackWriter &) = delete;

    // The stored form of a string value, kept until the writer goes: its UTF-8 bytes cut at
    // the first zero character; empty for a value that is not stored (none or empty).
    const QByteArray &keepString(const QString &value);

    // Reserves the whole buffer at once, so that it never moves (leaving copies) while
    // filling. False when it cannot be allocated.
    bool reserve(std::size_t size);

    void putUInt32(std::uint32_t value);
    void putInt32(std::int32_t value) { putUInt32(std::uint32_t(value)); }
    void putDouble(double value);
    // The bytes and one zero byte.
    void putString(std::string_view utf8);
    void putString(const QByteArray &utf8) { putString(std::string_view(utf8.constData(), std::size_t(utf8.size()))); }

    const VaultBytes &bytes() const { return m_bytes; }
    // Moves the buffer out: the caller then owns (and wipes) it.
    VaultBytes takeBytes()
    {
        VaultBytes taken;
        taken.swap(m_bytes);
        return taken;
    }

private:
    VaultBytes m_bytes;
    std::deque<QByteArray> m_strings;
};
