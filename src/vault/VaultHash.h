#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// A password digest: SHA-256 (type 0), the only type. The digest is wiped when it is freed.
class VaultHash
{
public:
    static constexpr std::int32_t HashTypeSHA256 = 0;

    // 32 for type 0, else 0.
    static std::uint32_t bufferSizeForHashType(std::int32_t type);
    // A new hash object holding the digest of the bytes. Raises std::invalid_argument
    // ("Invalid hash parameters specified") for a type other than 0, no bytes or a count of 0.
    static std::unique_ptr<VaultHash> hashWithType(std::int32_t type, const std::uint8_t *password,
                                                   std::size_t len);

    explicit VaultHash(std::int32_t type);
    ~VaultHash();
    VaultHash(const VaultHash &) = delete;
    VaultHash &operator=(const VaultHash &) = delete;

    // Digests the bytes into data(); nothing for no bytes or a count of 0. data() stays null
    // when its buffer cannot be allocated.
    void generateFromPassword(const std::uint8_t *password, std::size_t len);

    const std::uint8_t *data() const { return _data; }
    std::uint32_t hashSize() const { return bufferSizeForHashType(_hashType); }
    std::int32_t hashType() const { return _hashType; }
    // Wipes and frees the digest.
    void freeData();

private:
    std::int32_t _hashType;
    std::uint8_t *_data = nullptr;
};
