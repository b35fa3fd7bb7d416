/*
 * Walks once through packed bytes with one offset that only moves forward. Numbers go through
 * take, which checks a known length; strings go through getBytes, which has to find theirs. The
 * first failure sets m_failed and every later read then fails, so a caller may chain reads and
 * test once.
 */
#include "vault/VaultPackReader.h"

#include "vault/VaultDatabaseHelpers.h"

#include <bit>
#include <cstring>

bool VaultPackReader::take(std::size_t count, const std::uint8_t *&from)
{
    // The offset never passes the size, so the subtraction cannot wrap, while adding count to the
    // offset could. With 10 bytes and the offset at 8, a read of 4 fails because only 2 are left.
    if (m_failed || !m_bytes || m_size - m_offset < count) {
        m_failed = true;
        return false;
    }
    from = m_bytes + m_offset;
    m_offset += count;
    return true;
}

bool VaultPackReader::getUInt32(std::uint32_t &value)
{
    const std::uint8_t *from = nullptr;
    if (!take(4, from))
        return false;
    value = 0;
    // Low byte first, as VaultPackWriter writes: 01 02 00 00 gives 513.
    for (int i = 0; i < 4; ++i)
        value |= std::uint32_t(from[i]) << (8 * i);
    return true;
}

bool VaultPackReader::getInt32(std::int32_t &value)
{
    std::uint32_t raw = 0;
    if (!getUInt32(raw))
        return false;
    // The bit pattern is kept: FF FF FF FF reads as -1.
    value = std::int32_t(raw);
    return true;
}

bool VaultPackReader::getDouble(double &value)
{
    const std::uint8_t *from = nullptr;
    if (!take(8, from))
        return false;
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= std::uint64_t(from[i]) << (8 * i);
    value = std::bit_cast<double>(bits);
    return true;
}

bool VaultPackReader::getString(QString &value)
{
    std::string_view bytes;
    if (!getBytes(bytes))
        return false;
    // Invalid UTF-8 still counts as a successful read: the offset is already past the string, and
    // the next field can be read.
    value = NSStringFromUTF8Bytes(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
    return true;
}

bool VaultPackReader::getBytes(std::string_view &value)
{
    if (m_failed || !m_bytes || m_offset >= m_size) {
        m_failed = true;
        return false;
    }
    const std::uint8_t *start = m_bytes + m_offset;
    // The search is limited to the bytes left, so a string without its zero fails and does not run
    // on.
    const void *zero = std::memchr(start, 0, m_size - m_offset);
    if (!zero) {
        m_failed = true;
        return false;
    }
    const std::size_t length = std::size_t(static_cast<const std::uint8_t *>(zero) - start);
    value = std::string_view(reinterpret_cast<const char *>(start), length);
    // Steps over the zero too: "ab" moves the offset by 3. An empty string moves it by 1.
    m_offset += length + 1;
    return true;
}
