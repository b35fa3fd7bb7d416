/*
 * Overwrites vault buffers before they are emptied, since a vector leaves its old contents in
 * memory.
 */
#include "vault/VaultBytes.h"

#include "vault/Burn.h"

void burnAndRelease(VaultBytes &bytes) noexcept
{
    burn(bytes.data(), bytes.size());
    // clear() would keep the allocation; swapping with an empty temporary frees it.
    VaultBytes().swap(bytes);
}

void burnAndClear(VaultBytes &bytes) noexcept
{
    burn(bytes.data(), bytes.size());
    bytes.clear();
}
