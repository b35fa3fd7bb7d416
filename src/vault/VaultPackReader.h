#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string_view>

// Reads a packed category or item within its unpacked length. Every read that would run past
// the end fails (returns false) and leaves the reader failed.
class VaultPackReader
{
public:
    VaultPackReader(const std::uint8_t *bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}

    bool getUInt32(std::uint32_t &value);
    bool getInt32(std::int32_t &value);
    bool getDouble(double &value);
    // A string up to its zero byte, which must lie within the bytes. Invalid UTF-8 reads as
    // none (a null QString).
    bool getString(QString &value);
    // The same as its bytes, without the zero byte: a view into the reader's bytes.
    bool getBytes(std::string_view &value);

    bool failed() const { return m_failed; }

private:
    bool take(std::size_t count, const std::uint8_t *&from);

    const std::uint8_t *m_bytes;
    std::size_t m_size;
    std::size_t m_offset = 0;
    bool m_failed = false;
};
