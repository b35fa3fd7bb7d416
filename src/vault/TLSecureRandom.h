#pragma once

#include <QtGlobal>

#include <functional>

// Uniform random choices from OpenSSL's random pool. A value below a bound comes from
// 32-bit draws by rejection sampling, so no value is more likely than another.
class TLSecureRandom
{
public:
    // A source of uniformly random 32-bit words; false when it has none to give.
    using WordSource = std::function<bool(quint32 &word)>;

    // A value in [0, bound) drawn from RAND_bytes. False when bound is 0 or the pool fails.
    static bool uniform(quint32 bound, quint32 &value);
    // The same over any source of words: draws until a word falls below the largest
    // multiple of `bound` that 32 bits hold, then takes it modulo `bound`.
    static bool uniform(quint32 bound, quint32 &value, const WordSource &words);
    // One 32-bit word from RAND_bytes.
    static bool word(quint32 &word);
};
