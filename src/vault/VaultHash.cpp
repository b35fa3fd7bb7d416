/*
 * Makes and holds the SHA-256 digest of a password in a heap buffer. hashWithType throws on bad
 * input and then has generateFromPassword fill the buffer; called directly, that method returns
 * silently instead. data() tells whether a digest is there.
 */
#include "vault/VaultHash.h"

#include "vault/Burn.h"

#include <nettle/sha2.h>

#include <new>
#include <stdexcept>

std::uint32_t VaultHash::bufferSizeForHashType(std::int32_t type)
{
    // Depends on the type alone, so hashSize() stays 32 even while data() is null.
    return type == HashTypeSHA256 ? SHA256_DIGEST_SIZE : 0;
}

std::unique_ptr<VaultHash> VaultHash::hashWithType(std::int32_t type, const std::uint8_t *password,
                                                   std::size_t len)
{
    if (type != HashTypeSHA256 || !password || len == 0)
        throw std::invalid_argument("Invalid hash parameters specified");
    auto hash = std::make_unique<VaultHash>(type);
    hash->generateFromPassword(password, len);
    return hash;
}

VaultHash::VaultHash(std::int32_t type) : _hashType(type) {}

VaultHash::~VaultHash()
{
    freeData();
}

void VaultHash::generateFromPassword(const std::uint8_t *password, std::size_t len)
{
    if (!password || len == 0 || _hashType != HashTypeSHA256)
        return;
    // An existing buffer is used again: a second call overwrites the former digest.
    if (!_data)
        _data = new (std::nothrow) std::uint8_t[SHA256_DIGEST_SIZE];
    if (!_data)
        return;
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, len, password);
    sha256_digest(&context, SHA256_DIGEST_SIZE, _data);
    // The context has taken in password bytes and would leave traces of them on the stack.
    burn(&context, sizeof context);
}

void VaultHash::freeData()
{
    burn(_data, SHA256_DIGEST_SIZE);
    delete[] _data;
    // Null lets a later generateFromPassword allocate anew and keeps the destructor from deleting
    // twice.
    _data = nullptr;
}
