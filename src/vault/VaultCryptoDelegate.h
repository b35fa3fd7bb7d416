#pragma once

#include <cstddef>

class VaultCrypto;

// Receives the progress of a VaultCrypto's buffer and pack-stream operations: one call per
// block, with the block index from 0 and the block count. Answering false stops a pack or
// unpack call (the buffer operations ignore the answer). Never owned by the VaultCrypto.
class VaultCryptoDelegate
{
public:
    virtual ~VaultCryptoDelegate() = default;
    virtual bool cryptoProgressWasMade(VaultCrypto *crypto, std::size_t currBlock,
                                       std::size_t numBlocks) = 0;
};
