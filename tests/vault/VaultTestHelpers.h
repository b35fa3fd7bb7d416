/*
 * Turns byte buffers into hex text and back and reads little-endian words from them.
 */
#pragma once

#include "vault/VaultBytes.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <string>

inline VaultBytes bytesFromHex(const char *hex)
{
    const QByteArray raw = QByteArray::fromHex(hex);
    return VaultBytes(raw.begin(), raw.end());
}

inline std::string hexOf(const std::uint8_t *bytes, std::size_t length)
{
    return QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(length)).toHex().toStdString();
}

inline std::string hexOf(const VaultBytes &bytes) { return hexOf(bytes.data(), bytes.size()); }

/* The terminating zero is not part of the result. */
inline VaultBytes bytesOf(const char *text)
{
    return VaultBytes(text, text + std::strlen(text));
}

inline std::uint32_t le32At(const VaultBytes &bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    /* The first byte is the lowest: 10 00 00 80 gives 0x80000010. */
    for (int i = 0; i < 4; ++i)
        value |= std::uint32_t(bytes.at(offset + i)) << (8 * i);
    return value;
}
