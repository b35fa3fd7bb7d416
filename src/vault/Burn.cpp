/*
 * Leaves the wiping to explicit_bzero, whose writes survive dead-store elimination.
 */
#include "vault/Burn.h"

#include <string.h>

void burn(void *buffer, std::size_t length) noexcept
{
    if (buffer && length)
        explicit_bzero(buffer, length);
}
