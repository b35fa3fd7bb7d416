#pragma once

#include "vault/BHSecureString.h"

#include <QtGlobal>

#include <array>
#include <functional>
#include <optional>

// New passwords: random characters from a fixed alphabet, or pronounceable lower-case
// words walked letter by letter through a table of English letter-trigram counts,
// optionally sprinkled with digits. Every random choice is uniform and comes from
// OpenSSL's random pool; every buffer that held the password is wiped.
class TLPasswordGen
{
public:
    enum Option : quint32 {
        Pronounceable = 0x1,
        Digits = 0x2,
    };

    // Random mode without and with digits.
    static constexpr char charSetAZ[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+/";
    static constexpr char charSetAZ09[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

    // A value in [0, bound) for a bound above 0; false when no randomness is to be had.
    using UniformSource = std::function<bool(quint32 bound, quint32 &value)>;

    // A password of at most `length` characters: exactly `length` in random mode, and in
    // pronounceable mode unless the walk reached a letter pair that nothing follows.
    // Length 0 gives an empty string. None when memory or randomness runs out.
    static std::optional<BHSecureString> passwordWithLength(quint32 length, quint32 options);
    // The same with the random choices taken from `random`.
    static std::optional<BHSecureString> passwordWithLength(quint32 length, quint32 options,
                                                             const UniformSource &random);

    // The trigram table's count of letters i, j, k (0 = a), the sum of the row of the pair
    // i, j, and the sum of the whole table.
    static quint32 trigramCount(int i, int j, int k);
    static quint32 rowSum(int i, int j);
    static quint32 trigramTotal();
};
