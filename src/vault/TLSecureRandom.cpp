/*
 * Turns raw random words into unbiased choices below a bound, taking the word source as a
 * parameter so that the sampling loop works with any generator.
 */
#include "vault/TLSecureRandom.h"

#include "vault/Burn.h"

#include <openssl/rand.h>

#include <cstring>

bool TLSecureRandom::word(quint32 &word)
{
    unsigned char bytes[sizeof(quint32)];
    const bool ok = RAND_bytes(bytes, int(sizeof bytes)) == 1;
    if (ok)
        std::memcpy(&word, bytes, sizeof bytes);
    burn(bytes, sizeof bytes);
    return ok;
}

bool TLSecureRandom::uniform(quint32 bound, quint32 &value, const WordSource &words)
{
    if (bound == 0 || !words)
        return false;
    // Words at or above `limit` would favour the low values; they are drawn again.
    constexpr quint64 range = quint64(1) << 32;
    // For bound 10 this is 4294967290, so the six highest words are redrawn. When bound divides
    // 2^32, limit is 2^32 itself, which needs the 64-bit type.
    const quint64 limit = range - range % bound;
    quint32 w = 0;
    do {
        if (!words(w))
            return false;
    } while (w >= limit);
    value = w % bound;
    return true;
}

bool TLSecureRandom::uniform(quint32 bound, quint32 &value)
{
    return uniform(bound, value, &TLSecureRandom::word);
}
