#pragma once

#include <cstddef>

// Overwrites `length` bytes at `buffer` with zeros in a way the compiler may not drop.
// Every key schedule, digest, password and decrypted buffer goes through it before it is
// freed or reused. A null buffer or a length of 0 does nothing.
void burn(void *buffer, std::size_t length) noexcept;
