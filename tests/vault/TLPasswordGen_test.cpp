/*
 * Tests the password generator in its two modes: characters drawn evenly from a fixed alphabet,
 * and pronounceable words that walk a table of trigram counts. Expected words are computed from
 * the table through trigramCount and rowSum, so they follow its contents. Some tests use the
 * default random source and judge many passwords by statistics or by rules that must hold for each
 * one. Others replay a Script of chosen draws, which fixes the exact word and also the number,
 * order and bounds of the draws.
 */
#include "vault/TLPasswordGen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr quint32 kPronounceable = TLPasswordGen::Pronounceable;
constexpr quint32 kDigits = TLPasswordGen::Digits;

std::string generate(quint32 length, quint32 options)
{
    const std::optional<BHSecureString> password = TLPasswordGen::passwordWithLength(length, options);
    EXPECT_TRUE(password.has_value());
    // On failure the expectation above is recorded and an empty string returned, so callers that
    // assert a size stop there.
    return password ? password->toQString().toStdString() : std::string();
}

bool isLetter(char c) { return c >= 'a' && c <= 'z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
int letter(char c) { return c - 'a'; }

quint32 countOf(const std::string &tri)
{
    // Expects three characters from a to z, since letter turns them straight into table indexes.
    return TLPasswordGen::trigramCount(letter(tri[0]), letter(tri[1]), letter(tri[2]));
}

std::string trigramAt(int index)
{
    // Reads the index as three digits in base 26, for 0 to 17575: 13030 = 19 * 676 + 7 * 26 + 4
    // gives "the".
    return {char('a' + index / 676), char('a' + index / 26 % 26), char('a' + index % 26)};
}

// The sum of the counts of every trigram before `tri` in index order.
quint32 countsBefore(const std::string &tri)
{
    // The sum is also the smallest first draw that selects tri, provided its own count is not 0.
    // With counts 0, 3, 2 the third trigram starts at 3 and owns the draws 3 and 4.
    const int end = 676 * letter(tri[0]) + 26 * letter(tri[1]) + letter(tri[2]);
    quint32 sum = 0;
    for (int index = 0; index < end; ++index)
        sum += countOf(trigramAt(index));
    return sum;
}

// Every run of three letters (digits break runs) is a trigram the table has seen.
void expectWalkedWindows(const std::string &word)
{
    // Written as i + 3 <= size because size() - 3 would wrap for words shorter than three letters.
    for (std::size_t i = 0; i + 3 <= word.size(); ++i) {
        const std::string window = word.substr(i, 3);
        if (isLetter(window[0]) && isLetter(window[1]) && isLetter(window[2])) {
            EXPECT_GT(countOf(window), 0u) << window << " in " << word;
        }
    }
}

// Pearson's statistic of observed against expected counts.
double chiSquare(const std::vector<double> &observed, const std::vector<double> &expected)
{
    // Both vectors need the same size and each expected value must be above 0. Observed 12 and 8
    // against 10 and 10 give 0.4 + 0.4 = 0.8.
    double chi = 0;
    for (std::size_t i = 0; i < observed.size(); ++i)
        chi += (observed[i] - expected[i]) * (observed[i] - expected[i]) / expected[i];
    return chi;
}

// A generous bound for a statistic of `df` degrees of freedom: mean + 8 standard deviations.
double generousBound(std::size_t df) { return double(df) + 8 * std::sqrt(2.0 * double(df)); }

// Answers each draw with the next scripted value and remembers the bounds asked for.
struct Script
{
    explicit Script(std::vector<quint32> scripted) : values(std::move(scripted)) {}

    std::vector<quint32> values;
    std::vector<quint32> bounds;
    // Not reset by run, so a second run on the same Script would go on with the values left over.
    std::size_t next = 0;

    TLPasswordGen::UniformSource source()
    {
        // The lambda captures this, so the Script has to stay alive and in place while the source
        // is in use.
        return [this](quint32 bound, quint32 &value) {
            // Noted before the check for a remaining value, so a draw that fails is listed too.
            bounds.push_back(bound);
            if (next >= values.size())
                return false;
            // Handed over without comparing it with bound, which lets a test feed the generator a
            // value out of range.
            value = values[next++];
            return true;
        };
    }
    std::optional<std::string> run(quint32 length, quint32 options)
    {
        const auto password = TLPasswordGen::passwordWithLength(length, options, source());
        if (!password)
            return std::nullopt;
        return password->toQString().toStdString();
    }
};

} // namespace

TEST(TLPasswordGenTest, TableTotalsAreTheTablesOwnSums)
{
    quint64 total = 0;
    for (int i = 0; i < 26; ++i)
        for (int j = 0; j < 26; ++j) {
            // Summed in 64 bits, so the test's own sums cannot wrap and hide a wrong total.
            quint64 row = 0;
            for (int k = 0; k < 26; ++k)
                row += TLPasswordGen::trigramCount(i, j, k);
            EXPECT_EQ(TLPasswordGen::rowSum(i, j), row);
            total += row;
        }
    EXPECT_EQ(TLPasswordGen::trigramTotal(), total);
    // An English table: the commonest endings are there, impossible runs are not.
    for (const char *common : {"ing", "ion", "ter", "the"})
        EXPECT_GT(countOf(common), 100u) << common;
    for (const char *never : {"qqq", "xjz", "jjj"})
        EXPECT_EQ(countOf(never), 0u) << never;
}

TEST(TLPasswordGenTest, RandomModeUsesOnlyItsAlphabetAndTheExactLength)
{
    const std::string az = TLPasswordGen::charSetAZ;
    const std::string az09 = TLPasswordGen::charSetAZ09;
    // 52 letters and two signs, and with the digits 64. The scripted draws of the random mode
    // further down depend on these sizes.
    ASSERT_EQ(az.size(), 54u);
    ASSERT_EQ(az09.size(), 64u);
    struct Case
    {
        quint32 options;
        // Refers to the two strings above, which outlive the loop.
        const std::string &alphabet;
    };
    for (const Case &c : {Case{0, az}, Case{kDigits, az09}}) {
        SCOPED_TRACE(c.options);
        bool sawDigit = false;
        for (quint32 length : {1u, 2u, 3u, 8u, 15u, 25u, 64u}) {
            for (int round = 0; round < 100; ++round) {
                const std::string password = generate(length, c.options);
                ASSERT_EQ(password.size(), length);
                for (char ch : password) {
                    ASSERT_NE(c.alphabet.find(ch), std::string::npos) << password;
                    sawDigit = sawDigit || isDigit(ch);
                }
            }
        }
        // Each mode yields 11800 characters. With 10 digits among 64 characters, seeing none at
        // all is practically impossible, so the flag can be compared directly.
        EXPECT_EQ(sawDigit, (c.options & kDigits) != 0);
    }
}

TEST(TLPasswordGenTest, RandomModeChoosesEveryCharacterEvenly)
{
    for (quint32 options : {0u, kDigits}) {
        SCOPED_TRACE(options);
        const std::string alphabet = options ? TLPasswordGen::charSetAZ09 : TLPasswordGen::charSetAZ;
        std::vector<double> observed(alphabet.size(), 0.0);
        const int perCharacter = 500;
        // Gives 1080 passwords for 54 characters and 1280 for 64, so each character is expected
        // 500 times.
        const int passwords = int(alphabet.size()) * perCharacter / 25;
        for (int i = 0; i < passwords; ++i)
            for (char ch : generate(25, options))
                observed[alphabet.find(ch)] += 1;
        const double drawn = double(passwords) * 25;
        const std::vector<double> expected(alphabet.size(), drawn / double(alphabet.size()));
        // The character counts must add up to the number drawn, which leaves one degree of freedom
        // fewer than characters. For 54 characters the bound is 53 + 8 * sqrt(106), about 135.
        EXPECT_LT(chiSquare(observed, expected), generousBound(alphabet.size() - 1));
    }
}

TEST(TLPasswordGenTest, PronounceableWordsWalkTheTable)
{
    for (quint32 length : {3u, 4u, 8u, 15u, 25u, 60u}) {
        SCOPED_TRACE(length);
        for (int round = 0; round < 200; ++round) {
            const std::string word = generate(length, kPronounceable);
            // A pronounceable word may end up shorter than asked for, but the first draw already
            // supplies three letters.
            ASSERT_GE(word.size(), 3u);
            ASSERT_LE(word.size(), length);
            for (char ch : word)
                ASSERT_TRUE(isLetter(ch)) << word;
            expectWalkedWindows(word);
            if (word.size() < length) { // it stopped at a pair that nothing follows
                EXPECT_EQ(TLPasswordGen::rowSum(letter(word[word.size() - 2]), letter(word.back())), 0u) << word;
            }
        }
    }
}

TEST(TLPasswordGenTest, DigitsAppearOnlyWithTheOptionAndAboutOneInFive)
{
    double digits = 0;
    double characters = 0;
    for (int round = 0; round < 400; ++round) {
        const std::string word = generate(25, kPronounceable | kDigits);
        ASSERT_LE(word.size(), 25u);
        for (char ch : word) {
            ASSERT_TRUE(isLetter(ch) || isDigit(ch)) << word;
            digits += isDigit(ch);
        }
        characters += double(word.size());
        // Digits replace letters after the walk, so the letters that remain keep their places and
        // can still be checked in runs of three.
        expectWalkedWindows(word);
    }
    // At the full 10000 characters the standard deviation of a share of 0.2 is 0.004, so the
    // margin of 0.03 on either side is more than seven of them.
    EXPECT_GT(digits / characters, 0.17);
    EXPECT_LT(digits / characters, 0.23);
}

TEST(TLPasswordGenTest, FirstTrigramIsDrawnByItsCount)
{
    // The first letters of three-letter words follow the first-letter sums of the table.
    std::vector<double> expectedShare(26, 0.0);
    // The row sums of all pairs starting with a letter, divided by the total, give the chance of
    // that letter coming first. The conversion to double comes before the division, which would
    // otherwise be done in integers.
    for (int i = 0; i < 26; ++i)
        for (int j = 0; j < 26; ++j)
            expectedShare[i] += double(TLPasswordGen::rowSum(i, j)) / TLPasswordGen::trigramTotal();
    const int words = 20000;
    std::vector<double> observed(26, 0.0);
    for (int round = 0; round < words; ++round) {
        const std::string word = generate(3, kPronounceable);
        ASSERT_EQ(word.size(), 3u);
        ASSERT_GT(countOf(word), 0u);
        observed[letter(word[0])] += 1;
    }
    // Letters expected fewer than 5 times share one bin, as the test needs.
    std::vector<double> o{0.0}, e{0.0};
    for (int i = 0; i < 26; ++i) {
        const double expected = expectedShare[i] * words;
        // With 20000 words this means a share below 0.00025.
        if (expected < 5) {
            o[0] += observed[i];
            e[0] += expected;
        } else {
            o.push_back(observed[i]);
            e.push_back(expected);
        }
    }
    // Without any expected count the shared bin would divide 0 by 0 in chiSquare. Nothing can have
    // been observed in it either, as each word was checked to have a count above 0.
    if (e[0] == 0) {
        o.erase(o.begin());
        e.erase(e.begin());
    }
    EXPECT_LT(chiSquare(o, e), generousBound(e.size() - 1));
}

TEST(TLPasswordGenTest, LengthsBelowATrigram)
{
    for (quint32 options : {0u, kDigits, kPronounceable, kPronounceable | kDigits}) {
        SCOPED_TRACE(options);
        // A length of 0 is a success with an empty password, not a failure: generate also expects
        // a value.
        EXPECT_EQ(generate(0, options), "");
        for (quint32 length : {1u, 2u}) {
            for (int round = 0; round < 200; ++round) {
                const std::string word = generate(length, options);
                ASSERT_EQ(word.size(), length);
                // With digits allowed a letter may have been replaced, so only the plain mode can
                // be checked against the table.
                if (options == kPronounceable) { // the first letters of a trigram
                    quint32 following = 0;
                    for (int j = 0; j < 26; ++j) {
                        // For one letter the rows of all second letters are added up; for two
                        // letters only the row of that pair counts.
                        if (length == 1 || j == letter(word[1]))
                            following += TLPasswordGen::rowSum(letter(word[0]), j);
                    }
                    EXPECT_GT(following, 0u) << word;
                }
            }
        }
    }
}

TEST(TLPasswordGenTest, WalkFollowsTheRunningSums)
{
    const quint32 total = TLPasswordGen::trigramTotal();
    // Trigrams with a count of 0 own no draws, so draw 0 gives the first trigram that has a count
    // and total - 1 gives the last.
    int firstIndex = 0, lastIndex = 26 * 26 * 26 - 1;
    while (countOf(trigramAt(firstIndex)) == 0)
        ++firstIndex;
    while (countOf(trigramAt(lastIndex)) == 0)
        --lastIndex;
    const std::string ing = "ing";
    const quint32 beforeIng = countsBefore(ing);
    // Also keeps the search for the previous trigram from running below index 0, and beforeIng - 1
    // from wrapping.
    ASSERT_GT(beforeIng, 0u);
    int previous = 676 * letter('i') + 26 * letter('n') + letter('g') - 1;
    while (countOf(trigramAt(previous)) == 0)
        --previous;

    struct Case
    {
        quint32 r;
        std::string word;
    };
    // Covers both ends of the range that belongs to "ing" and the draw just before it, where an
    // error of one in the comparison would show.
    const Case cases[] = {
        {0, trigramAt(firstIndex)},
        {total - 1, trigramAt(lastIndex)},
        {beforeIng, ing},
        {beforeIng + countOf(ing) - 1, ing},
        {beforeIng - 1, trigramAt(previous)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.r);
        Script script{std::vector<quint32>{c.r}};
        EXPECT_EQ(script.run(3, kPronounceable), c.word);
        EXPECT_EQ(script.bounds, std::vector<quint32>{total});
    }

    // Next letters: each draw is bounded by the row of the last two letters, and picks
    // the letter whose running sum first passes it.
    const std::string start = "thi";
    // A start with a count of 0 would own no draws, and its sum would select a later trigram
    // instead. The same holds for n after "hi".
    ASSERT_GT(countOf(start), 0u);
    ASSERT_GT(countOf("hin"), 0u);
    const quint32 hiRow = TLPasswordGen::rowSum(letter('h'), letter('i'));
    const quint32 inRow = TLPasswordGen::rowSum(letter('i'), letter('n'));
    quint32 beforeN = 0;
    for (char k = 'a'; k < 'n'; ++k)
        beforeN += countOf(std::string("hi") + k);
    char lastAfterIn = 'z';
    while (countOf(std::string("in") + lastAfterIn) == 0)
        --lastAfterIn;
    // Traced: the first draw gives "thi", beforeN skips the counts of a to m after "hi" and picks
    // n, and inRow - 1 falls to the last letter that follows "in".
    Script walk{std::vector<quint32>{countsBefore(start), beforeN, inRow - 1}};
    EXPECT_EQ(walk.run(5, kPronounceable), std::string("thin") + lastAfterIn);
    EXPECT_EQ(walk.bounds, (std::vector<quint32>{total, hiRow, inRow}));
}

TEST(TLPasswordGenTest, WordThatReachesADeadPairStopsAndKeepsItsLength)
{
    // Looks for a trigram that occurs in the table while no trigram begins with its last two
    // letters.
    int deadEnd = -1;
    for (int index = 0; index < 26 * 26 * 26 && deadEnd < 0; ++index)
        if (countOf(trigramAt(index)) > 0 && TLPasswordGen::rowSum(index / 26 % 26, index % 26) == 0)
            deadEnd = index;
    ASSERT_GE(deadEnd, 0) << "the table has a trigram that nothing follows";
    const std::string word = trigramAt(deadEnd);

    Script plain{std::vector<quint32>{countsBefore(word)}};
    EXPECT_EQ(plain.run(10, kPronounceable), word);
    // A single bound shows that the walk checks the row sum first and asks for no draw in an empty
    // row.
    EXPECT_EQ(plain.bounds, std::vector<quint32>{TLPasswordGen::trigramTotal()});

    // The digit pass covers the three letters only: digit, keep, digit.
    Script digits{std::vector<quint32>{countsBefore(word), 0, 7, 1, 0, 4}};
    EXPECT_EQ(digits.run(10, kPronounceable | kDigits), std::string("7") + word[1] + "4");
    EXPECT_EQ(digits.bounds, (std::vector<quint32>{TLPasswordGen::trigramTotal(), 5, 10, 5, 5, 10}));
}

TEST(TLPasswordGenTest, RandomModeTakesOneDrawPerCharacter)
{
    // The draw is the index into the alphabet: A to Z from 0, a to z from 26, then + and / at 52
    // and 53. With digits, 0 to 9 take 52 to 61 and / moves to 63.
    Script az{std::vector<quint32>{0, 53, 52, 26}};
    EXPECT_EQ(az.run(4, 0), "A/+a");
    EXPECT_EQ(az.bounds, (std::vector<quint32>{54, 54, 54, 54}));
    Script az09{std::vector<quint32>{52, 61, 63}};
    EXPECT_EQ(az09.run(3, kDigits), "09/");
    EXPECT_EQ(az09.bounds, (std::vector<quint32>{64, 64, 64}));
}

TEST(TLPasswordGenTest, FailingRandomnessGivesNoPassword)
{
    struct Case
    {
        const char *name;
        quint32 length;
        quint32 options;
        // The draws served before the source gives out; 64 in the second case is the first value
        // outside 0 to 63. In the last case the word is already complete and one letter has been
        // kept, yet the failing draw still discards everything.
        std::vector<quint32> values;
    };
    const Case cases[] = {
        {"random mode runs dry", 5, 0, {1, 2}},
        {"value past its bound", 3, kDigits, {1, 64, 2}},
        {"first trigram", 8, kPronounceable, {}},
        {"walk runs dry", 8, kPronounceable, {countsBefore("thi")}},
        {"digit pass runs dry", 3, kPronounceable | kDigits, {countsBefore("thi"), 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Script script{c.values};
        EXPECT_EQ(script.run(c.length, c.options), std::nullopt);
    }
    // A default-constructed source must also end in no password.
    EXPECT_EQ(TLPasswordGen::passwordWithLength(4, 0, TLPasswordGen::UniformSource()), std::nullopt);
}
