#pragma once

#include "vault/VaultCrypto.h"

#include <memory>

// The vault key of a password: SHA-256 of its UTF-8 bytes up to the first zero byte, once,
// without salt, as an AES-256 key. The same password always gives the same key. Null for no
// text, for text that is empty before its first zero byte, and for any failure; it never
// raises.
std::unique_ptr<VaultCrypto> NewCryptoObjectWithPassword(const char *utf8Password);
