/*
 * Checks how uniform turns 32-bit words into a number below a bound without favouring some
 * results. The first two tests feed it a scripted word source, so they can fix both the value and
 * the number of words consumed. The last test leaves the source out and checks the range and
 * spread of real draws.
 */
#include "vault/TLSecureRandom.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Hands out the given words in order, then runs dry.
TLSecureRandom::WordSource scripted(std::vector<quint32> words, std::size_t *used)
{
    // The source owns its words but only borrows the counter, so the counter must outlive every
    // call made through it.
    return [words = std::move(words), used](quint32 &word) {
        if (*used >= words.size())
            return false;
        word = words[(*used)++];
        return true;
    };
}

} // namespace

TEST(TLSecureRandomTest, WordsThatWouldBiasTheResultAreDrawnAgain)
{
    struct Case
    {
        const char *name;
        quint32 bound;
        std::vector<quint32> words;
        quint32 value;
        std::size_t used;
    };
    const Case cases[] = {
        // 2^32 = 3 * 1431655765 + 1: the one word 0xFFFFFFFF would favour 0.
        {"bound 3 rejects the top word", 3, {0xFFFFFFFFu, 5}, 2, 2},
        {"bound 3 keeps the word below it", 3, {0xFFFFFFFEu}, 0xFFFFFFFEu % 3, 1},
        // 2^32 = 1 * (2^31 + 1) + (2^31 - 1): half the words would be taken twice.
        {"bound 2^31+1 rejects from 2^31+1 up", 0x80000001u, {0x80000001u, 0xC0000000u, 0x80000000u}, 0x80000000u, 3},
        {"bound 54 rejects the last partial run", 54, {0xFFFFFFFFu - 3, 55}, 1, 2},
        // 2^32 = 79536431 * 54 + 22: 4294967274 is the first word rejected.
        {"bound 54 stops exactly at the last full run", 54, {4294967274u, 4294967273u}, 53, 2},
        {"a power of two takes every word", 64, {0xFFFFFFFFu}, 63, 1},
        {"bound 1 always gives 0", 1, {0xFFFFFFFFu}, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t used = 0;
        // 12345 is none of the expected values, so a call that returns true without writing the
        // value is caught.
        quint32 value = 12345;
        ASSERT_TRUE(TLSecureRandom::uniform(c.bound, value, scripted(c.words, &used)));
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(used, c.used);
    }
}

TEST(TLSecureRandomTest, NoBoundOrNoWordsGivesNoValue)
{
    std::size_t used = 0;
    quint32 value = 0;
    EXPECT_FALSE(TLSecureRandom::uniform(0, value, scripted({7}, &used)));
    // For bound 3 the only word is rejected and the source is then dry, which ends the draw with
    // false rather than a biased value.
    EXPECT_FALSE(TLSecureRandom::uniform(3, value, scripted({0xFFFFFFFFu}, &used))) << "only rejected words";
    EXPECT_FALSE(TLSecureRandom::uniform(3, value, TLSecureRandom::WordSource()));
    EXPECT_FALSE(TLSecureRandom::uniform(0, value));
}

TEST(TLSecureRandomTest, PoolValuesStayBelowTheBoundAndReachEachValue)
{
    for (quint32 bound : {1u, 2u, 10u, 54u}) {
        SCOPED_TRACE(bound);
        std::set<quint32> seen;
        for (int i = 0; i < 2000; ++i) {
            // Starting at the bound itself makes the range check fail if the call leaves the value
            // untouched.
            quint32 value = bound;
            ASSERT_TRUE(TLSecureRandom::uniform(bound, value));
            ASSERT_LT(value, bound);
            seen.insert(value);
        }
        // With 54 values and 2000 fair draws, the chance of missing some value is about 3 in
        // 10^15, so a failure here points to the code and not to bad luck.
        EXPECT_EQ(seen.size(), bound);
    }
}
