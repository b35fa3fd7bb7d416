#include "vault/TLPasswordGen.h"

#include "vault/OutOfMemoryError.h"
#include "vault/TLPasswordGenTrigrams.h"
#include "vault/TLSecureRandom.h"
#include "vault/VaultBytes.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace {

using TLPasswordGenTrigrams::counts;

constexpr std::array<std::uint64_t, 676> rowSums = [] {
    std::array<std::uint64_t, 676> sums{};
    for (std::size_t ij = 0; ij < sums.size(); ++ij)
        sums[ij] = std::accumulate(counts.begin() + 26 * ij, counts.begin() + 26 * (ij + 1), std::uint64_t(0));
    return sums;
}();
constexpr std::uint64_t total = std::accumulate(rowSums.begin(), rowSums.end(), std::uint64_t(0));
static_assert(total > 0 && total <= 0xFFFFFFFFu, "the trigram counts must sum to a 32-bit value above 0");

// The first index in [begin, end) of `counts` at which the running sum of counts passes r
// (r below the sum of the range).
std::size_t pick(std::size_t begin, std::size_t end, std::uint64_t r)
{
    std::uint64_t sum = 0;
    for (std::size_t i = begin; i < end; ++i) {
        sum += counts[i];
        if (r < sum)
            return i;
    }
    return end - 1; // not reached: r is below the range's sum
}

// Writes the pronounceable word into `word` (room for max(length, 3) letters) and gives its
// length, or -1 when the random source failed.
qint64 walk(char *word, std::size_t length, const TLPasswordGen::UniformSource &random)
{
    quint32 r = 0;
    if (!random(quint32(total), r))
        return -1;
    const std::size_t first = pick(0, counts.size(), r);
    word[0] = char('a' + first / 676);
    word[1] = char('a' + first / 26 % 26);
    word[2] = char('a' + first % 26);
    std::size_t n = 3;
    while (n < length) {
        const std::size_t row = 26 * std::size_t(word[n - 2] - 'a') + std::size_t(word[n - 1] - 'a');
        if (rowSums[row] == 0)
            break; // nothing follows this pair: the word stays short
        if (!random(quint32(rowSums[row]), r))
            return -1;
        word[n++] = char('a' + pick(26 * row, 26 * row + 26, r) - 26 * row);
    }
    return qint64(std::min(n, length));
}

bool sprinkleDigits(char *word, std::size_t length, const TLPasswordGen::UniformSource &random)
{
    for (std::size_t i = 0; i < length; ++i) {
        quint32 r = 0;
        if (!random(5, r))
            return false;
        if (r == 0) {
            if (!random(10, r))
                return false;
            word[i] = char('0' + r);
        }
    }
    return true;
}

} // namespace

quint32 TLPasswordGen::trigramCount(int i, int j, int k)
{
    return counts[std::size_t(676 * i + 26 * j + k)];
}

quint32 TLPasswordGen::rowSum(int i, int j)
{
    return quint32(rowSums[std::size_t(26 * i + j)]);
}

quint32 TLPasswordGen::trigramTotal()
{
    return quint32(total);
}

std::optional<BHSecureString> TLPasswordGen::passwordWithLength(quint32 length, quint32 options)
{
    return passwordWithLength(length, options,
                              [](quint32 bound, quint32 &value) { return TLSecureRandom::uniform(bound, value); });
}

std::optional<BHSecureString> TLPasswordGen::passwordWithLength(quint32 length, quint32 options,
                                                                 const UniformSource &source)
{
    if (length == 0)
        return BHSecureString();
    if (!source)
        return std::nullopt;
    // A value out of its bound counts as a failed source, never as an index.
    const UniformSource random = [&source](quint32 bound, quint32 &value) {
        return source(bound, value) && value < bound;
    };
    const std::size_t n = length;
    // The walk always writes a whole trigram, so short words still get room for three.
    VaultBytes buffer;
    try {
        buffer.resize(std::max<std::size_t>(n, 3) + 1);
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
    const struct Wipe {
        VaultBytes &bytes;
        ~Wipe() { burnAndRelease(bytes); }
    } wipe{buffer};
    char *word = reinterpret_cast<char *>(buffer.data());

    std::size_t produced = 0;
    if (options & Pronounceable) {
        const qint64 walked = walk(word, n, random);
        if (walked < 0)
            return std::nullopt;
        produced = std::size_t(walked);
        if ((options & Digits) && !sprinkleDigits(word, produced, random))
            return std::nullopt;
    } else {
        const char *alphabet = (options & Digits) ? charSetAZ09 : charSetAZ;
        const quint32 size = (options & Digits) ? sizeof charSetAZ09 - 1 : sizeof charSetAZ - 1;
        for (; produced < n; ++produced) {
            quint32 r = 0;
            if (!random(size, r))
                return std::nullopt;
            word[produced] = alphabet[r];
        }
    }
    word[produced] = '\0';
    try {
        return BHSecureString::secureStringWithUTF8String(word);
    } catch (const OutOfMemoryError &) {
        return std::nullopt;
    }
}
