/*
 * Checks a string class that wipes its memory: conversion from UTF-8 and UTF-16, bounds checks,
 * copies, moves and failed allocations. Tests that watch memory create a LoggedAllocations, which
 * routes the class's buffers through two logging functions that write to a log reached through one
 * global pointer. Strings made while it is active must be destroyed before it is, so they are
 * declared after it or in an inner scope.
 */
#include "vault/BHSecureString.h"
#include "vault/OutOfMemoryError.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// An allocator that remembers what it handed out and, at each free, whether the buffer
// held only zero bytes by then. It can be told to fail the n-th allocation.
struct AllocationLog
{
    struct Freed
    {
        std::size_t bytes;
        bool allZero;
    };
    // Counts requests, the failed one included, so it is also the zero-based index of the next
    // request.
    int allocations = 0;
    int failAt = -1; // index of the allocation that fails, or -1
    std::vector<Freed> freed;
};
// The allocator functions take no context argument, so they find the current log here. It is null
// while no LoggedAllocations exists.
AllocationLog *g_log = nullptr;

void *loggingAllocate(std::size_t bytes)
{
    // The comparison uses the count before the increment: with failAt 1, request 0 succeeds and
    // request 1 returns null. The default -1 matches no request.
    if (g_log->allocations++ == g_log->failAt)
        return nullptr;
    return std::malloc(bytes);
}

void loggingDeallocate(void *buffer, std::size_t bytes)
{
    // The bytes have to be inspected before free, because reading them afterwards is undefined.
    const auto *p = static_cast<const unsigned char *>(buffer);
    bool allZero = true;
    for (std::size_t i = 0; i < bytes; ++i)
        allZero = allZero && p[i] == 0;
    g_log->freed.push_back({bytes, allZero});
    std::free(buffer);
}

// Installs the logging allocator for its own lifetime. Only one may be alive at a time, since the
// destructor clears the global pointer instead of returning to an outer log.
class LoggedAllocations
{
public:
    explicit LoggedAllocations(int failAt = -1)
    {
        m_log.failAt = failAt;
        // Set before the allocator is installed, because the logging functions use the pointer
        // without checking it.
        g_log = &m_log;
        m_previous = BHSecureString::setAllocator({&loggingAllocate, &loggingDeallocate});
    }
    ~LoggedAllocations()
    {
        // The previous allocator returns first, so the logging functions are out of use once the
        // pointer is null.
        BHSecureString::setAllocator(m_previous);
        g_log = nullptr;
    }
    AllocationLog &log() { return m_log; }

private:
    AllocationLog m_log;
    BHSecureString::Allocator m_previous{};
};

std::u16string unitsOf(const BHSecureString &s)
{
    // getCharacters writes into memory the caller provides, so the result gets its full length
    // first.
    std::u16string units(s.length(), u'\0');
    s.getCharacters(units.data(), {0, s.length()});
    return units;
}

} // namespace

TEST(BHSecureStringTest, Utf8TextGivesItsCodeUnitsAndBadTextGivesEmpty)
{
    struct Case
    {
        const char *name;
        const char *utf8;
        std::u16string units;
    };
    // Malformed input gives an empty string, not the valid part before it: "ab" plus a stray byte
    // expects length 0, not 2. A character above U+FFFF needs a surrogate pair, so "x" plus one
    // such character expects 3 units.
    const Case cases[] = {
        {"plain letters", "abc", u"abc"},
        {"two-byte letter", "d\xC3\xA9j\xC3\xA0", u"d\u00e9j\u00e0"},
        {"outside the basic plane counts two units", "x\xF0\x9F\x98\x80", u"x\U0001F600"},
        {"missing text", nullptr, u""},
        {"empty text", "", u""},
        {"lone continuation byte", "ab\x80", u""},
        {"truncated sequence at the end", "ab\xE2\x82", u""},
        {"overlong encoding", "\xC0\xAF", u""},
        {"encoded surrogate", "\xED\xA0\x80", u""},
        {"bad byte in the middle", "pass\xFFword", u""},
        {"a leading byte-order mark is a character", "\xEF\xBB\xBFkey", u"\uFEFFkey"},
        {"only byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF", u"\uFEFF\uFEFF"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const BHSecureString s = BHSecureString::secureStringWithUTF8String(c.utf8);
        EXPECT_EQ(s.length(), c.units.size());
        EXPECT_EQ(s.isEmpty(), c.units.empty());
        EXPECT_EQ(unitsOf(s), c.units);
        // (Not fromStdU16String: it drops a leading U+FEFF.)
        EXPECT_EQ(s.toQString(), QString(reinterpret_cast<const QChar *>(c.units.data()), qsizetype(c.units.size())));
    }
}

TEST(BHSecureStringTest, StringsAndCharacterRunsAreCopied)
{
    const QString emoji = QString::fromStdU16String(u"\U0001F512 key");
    // The first character takes two units, then come a space and three letters: 2 + 1 + 3 = 6.
    EXPECT_EQ(BHSecureString::secureStringWithString(emoji).length(), 6u);
    EXPECT_EQ(BHSecureString::secureStringWithString(emoji).toQString(), emoji);
    EXPECT_TRUE(BHSecureString(QString()).isEmpty());
    EXPECT_TRUE(BHSecureString(QStringLiteral("")).isEmpty());

    const char16_t units[] = u"secret";
    EXPECT_EQ(unitsOf(BHSecureString(units, 3)), u"sec");
    EXPECT_TRUE(BHSecureString(units, 0).isEmpty());
    EXPECT_TRUE(BHSecureString(static_cast<const char16_t *>(nullptr), 4).isEmpty());
    // Two units are exactly the surrogate pair, so this prefix is one complete character.
    EXPECT_EQ(BHSecureString(emoji.constData(), 2).toQString(), emoji.left(2));
}

TEST(BHSecureStringTest, CharacterAtIndexStopsAtTheEnd)
{
    const BHSecureString s("abc");
    EXPECT_EQ(s.characterAtIndex(0), u'a');
    EXPECT_EQ(s.characterAtIndex(2), u'c');
    // 3 is the first index past the end; the largest value shows that the check also holds at the
    // top of the unsigned range.
    for (quint32 index : {3u, 4u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(index);
        try {
            s.characterAtIndex(index);
            ADD_FAILURE() << "no exception";
        } catch (const std::out_of_range &e) {
            EXPECT_STREQ(e.what(), "index out of range");
        }
    }
    EXPECT_THROW(BHSecureString().characterAtIndex(0), std::out_of_range);
}

TEST(BHSecureStringTest, GetCharactersCopiesExactlyTheRange)
{
    const BHSecureString s("abc");
    struct Case
    {
        BHSecureString::Range range;
        bool raises;
        std::u16string copied;
    };
    // A location equal to the length is valid with nothing to copy, but {4, 0} raises although it
    // is empty too. In 32 bits 1 + 0xFFFFFFFF wraps to 0 and 0xFFFFFFFF + 2 to 1, so a check on
    // the wrapped sum would accept both of those ranges.
    const Case cases[] = {
        {{0, 3}, false, u"abc"},
        {{1, 1}, false, u"b"},
        {{2, 1}, false, u"c"},
        {{3, 0}, false, u""},
        {{0, 0}, false, u""},
        {{2, 2}, true, u""},
        {{0, 4}, true, u""},
        {{4, 0}, true, u""},
        {{1, 0xFFFFFFFFu}, true, u""},
        {{0xFFFFFFFFu, 2}, true, u""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.range.location) + "," + std::to_string(c.range.length));
        // Two units longer than the string and filled with marks, so that a write outside the
        // requested range shows.
        std::u16string out(5, u'#');
        if (c.raises) {
            try {
                s.getCharacters(out.data(), c.range);
                ADD_FAILURE() << "no exception";
            } catch (const std::out_of_range &e) {
                EXPECT_STREQ(e.what(), "invalid range specified");
            }
            // A rejected range must leave the destination untouched, which means the check comes
            // before any copying.
            EXPECT_EQ(out, u"#####");
        } else {
            s.getCharacters(out.data(), c.range);
            // For {1, 1} this expects "b####": the copy starts at the front of the destination and
            // adds no terminator.
            EXPECT_EQ(out, c.copied + std::u16string(5 - c.copied.size(), u'#'));
        }
    }
    // Nothing to copy needs no destination; something to copy does.
    EXPECT_NO_THROW(s.getCharacters(nullptr, {1, 0}));
    EXPECT_THROW(s.getCharacters(nullptr, {0, 1}), std::invalid_argument);
}

TEST(BHSecureStringTest, EveryBufferIsZeroWhenItIsFreed)
{
    LoggedAllocations allocations;
    {
        // The inner scope destroys all four strings before the log is read.
        BHSecureString fromText("correct horse");          // scratch + buffer
        BHSecureString fromString(QStringLiteral("battery")); // buffer
        BHSecureString assigned("staple");                  // scratch + buffer
        assigned = fromString;                              // old buffer goes, copy made
        BHSecureString moved(std::move(fromText));          // takes the buffer over
        EXPECT_TRUE(fromText.isEmpty());
        EXPECT_EQ(moved.toQString(), QStringLiteral("correct horse"));
        EXPECT_EQ(assigned.toQString(), QStringLiteral("battery"));
    }
    const AllocationLog &log = allocations.log();
    // Two for each of the two UTF-8 texts, one for the QString, one for the assignment and none
    // for the move: 4 + 1 + 1 = 6.
    EXPECT_EQ(log.allocations, 6);
    ASSERT_EQ(log.freed.size(), 6u);
    for (const AllocationLog::Freed &f : log.freed) {
        EXPECT_GT(f.bytes, 0u);
        EXPECT_TRUE(f.allZero) << f.bytes << " bytes freed unwiped";
    }
}

TEST(BHSecureStringTest, CopyIsIndependentOfTheOriginal)
{
    LoggedAllocations allocations;
    auto original = std::make_unique<BHSecureString>("p\xC3\xA4ss");
    const BHSecureString copied = original->copy();
    // Taken after the first copy, so the difference below measures the second one alone.
    const int before = allocations.log().allocations;
    BHSecureString copiedAgain = copied.copy();
    EXPECT_EQ(allocations.log().allocations, before + 1) << "a copy has a buffer of its own";
    EXPECT_TRUE(copied == *original);
    // With the original gone, a copy that shared its buffer could no longer give the right text.
    original.reset();
    EXPECT_EQ(copied.toQString(), QString::fromUtf8("p\xC3\xA4ss"));
    EXPECT_EQ(copiedAgain.toQString(), QString::fromUtf8("p\xC3\xA4ss"));
    EXPECT_FALSE(copied == BHSecureString("pass"));
    EXPECT_FALSE(copied == BHSecureString());
    EXPECT_TRUE(BHSecureString() == BHSecureString(""));
}

TEST(BHSecureStringTest, FailedAllocationRaisesOutOfMemoryAndLeaksNothingUnwiped)
{
    struct Case
    {
        const char *name;
        int failAt;
        void (*make)();
    };
    // UTF-8 text makes two requests, scratch and then buffer, so it has two points of failure; the
    // other two sources make one.
    const Case cases[] = {
        {"utf-8 scratch", 0, [] { BHSecureString s("secret"); }},
        {"utf-8 buffer", 1, [] { BHSecureString s("secret"); }},
        {"string", 0, [] { BHSecureString s(QStringLiteral("secret")); }},
        {"characters", 0, [] { BHSecureString s(u"secret", 6); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new log for each case starts the request index at 0 again.
        LoggedAllocations allocations(c.failAt);
        try {
            c.make();
            ADD_FAILURE() << "no exception";
        } catch (const OutOfMemoryError &e) {
            EXPECT_STREQ(e.what(), "failed to allocate buffer memory");
        }
        const AllocationLog &log = allocations.log();
        // The number of requests before the failure equals failAt: none to free at 0, and at 1
        // just the scratch buffer, which already holds the secret and so must be wiped.
        EXPECT_EQ(log.freed.size(), std::size_t(c.failAt)) << "every buffer that was made is freed";
        for (const AllocationLog::Freed &f : log.freed)
            EXPECT_TRUE(f.allZero);
    }
    // Copying fails the same way, and leaves the source as it was.
    const BHSecureString source("kept");
    // Both strings are made before the failing allocator is installed and outlive it, so their own
    // buffers stay out of its log.
    BHSecureString target("old");
    for (int which = 0; which < 2; ++which) {
        // Request 0 fails, so neither the copy nor the assignment gets a buffer. The scope ends
        // with each round, which brings the previous allocator back before the final checks.
        LoggedAllocations allocations(0);
        if (which == 0)
            EXPECT_THROW(source.copy(), OutOfMemoryError);
        else
            EXPECT_THROW(target = source, OutOfMemoryError);
    }
    EXPECT_EQ(source.toQString(), QStringLiteral("kept"));
    EXPECT_EQ(target.toQString(), QStringLiteral("old")) << "a failed assignment changes nothing";
}
