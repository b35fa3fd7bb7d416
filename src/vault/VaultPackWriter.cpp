/*
 * Appends fields to one buffer in the byte order VaultPackReader expects. The put methods check
 * nothing and grow the buffer if they must, so the size given to reserve has to cover all that
 * follows.
 */
#include "vault/VaultPackWriter.h"

#include "vault/Burn.h"

#include <bit>
#include <new>
#include <stdexcept>

VaultPackWriter::~VaultPackWriter()
{
    burnAndRelease(m_bytes);
    // data() detaches a shared QByteArray and the wipe would then reach only the new copy, so
    // callers should use the reference from keepString and not copy the array.
    for (QByteArray &string : m_strings)
        burn(string.data(), std::size_t(string.size()));
}

const QByteArray &VaultPackWriter::keepString(const QString &value)
{
    // A zero ends a string in the packed form, so text after one would be read as the next field:
    // "ab", a zero and "cd" is kept as "ab".
    const qsizetype zero = value.indexOf(QChar(0));
    m_strings.push_back(zero < 0 ? value.toUtf8() : QStringView(value).left(zero).toUtf8());
    // Adding at the end of a deque leaves references to its elements valid, so earlier results
    // survive later calls.
    return m_strings.back();
}

bool VaultPackWriter::reserve(std::size_t size)
{
    try {
        m_bytes.reserve(size);
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    } catch (const std::length_error &) {
        return false;
    }
}

void VaultPackWriter::putUInt32(std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_bytes.push_back(std::uint8_t(value >> (8 * i)));
}

void VaultPackWriter::putDouble(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        m_bytes.push_back(std::uint8_t(bits >> (8 * i)));
}

void VaultPackWriter::putString(std::string_view utf8)
{
    const auto *first = reinterpret_cast<const std::uint8_t *>(utf8.data());
    // The bytes must hold no zero themselves, or the reader ends the string there.
    m_bytes.insert(m_bytes.end(), first, first + utf8.size());
    m_bytes.push_back(0);
}
