#include "platform/core/HeapScrub.h"
#include "support/ProcessMemory.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr std::string_view kMarker = "left-behind secret text";

// Blocks of these sizes, written with the marker and freed without a wipe, as a library frees
// its strings; then as many blocks of each size again: they are the ones just freed (the
// allocator hands out the last freed block of a size first) unless the scrub came between.
// Answers how many of the new blocks still hold the marker (behind the first 16 bytes, which
// the allocator's own bookkeeping overwrites).
int blocksStillHoldingTheMarker(const std::vector<std::size_t> &sizes, bool scrub)
{
    std::vector<void *> blocks;
    for (std::size_t size : sizes) {
        char *block = static_cast<char *>(std::malloc(size));
        for (std::size_t at = 16; at + kMarker.size() <= size; at += kMarker.size())
            std::memcpy(block + at, kMarker.data(), kMarker.size());
        blocks.push_back(block);
    }
    for (void *block : blocks)
        std::free(block);
    if (scrub)
        HeapScrub::scrubFreeMemory();
    int holding = 0;
    std::vector<void *> again;
    for (std::size_t size : sizes) {
        char *block = static_cast<char *>(std::malloc(size));
        const std::string_view contents(block + 16, malloc_usable_size(block) - 16);
        holding += contents.find(kMarker) != std::string_view::npos;
        again.push_back(block);
    }
    for (void *block : again)
        std::free(block);
    return holding;
}

long residentBytes()
{
    long pages = 0, resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// Runs `check` in a new run of this test program (started afresh, so with one heap and no
// thread yet, and with the environment as it is now), and expects it to answer 0.
void expectZeroInFreshProcess(int (*check)())
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(check()), ::testing::ExitedWithCode(0), "");
}

// Leaves `marker` on the stack some 60 KB below the caller, deeper than the calls after it go.
[[gnu::noinline]] void leaveOnTheStack(std::string_view marker)
{
    char area[64 * 1024];
    std::memset(area, 1, sizeof area);
    std::memcpy(area + 1000, marker.data(), marker.size());
    asm volatile("" : : "r"(area) : "memory");
}

} // namespace

TEST(HeapScrub, NothingOfFreedBlocksStaysAnywhereInTheHeap)
{
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the sanitizer owns the heap";
#endif
    // Small texts freed among blocks still in use, as a list's strings go while other objects
    // stay: the free pieces land in every one of the allocator's lists and caches.
    const std::string_view marker = "zq-heap-marker";
    std::vector<void *> kept, freed;
    for (int i = 0; i < 20000; ++i) {
        char *text = static_cast<char *>(std::malloc(52));
        std::memcpy(text + 16, marker.data(), marker.size());
        freed.push_back(text);
        char *other = static_cast<char *>(std::malloc(80));
        std::memset(other, 1, 80);
        (i % 3 ? kept : freed).push_back(other);
    }
    for (void *block : freed)
        std::free(block);
    ASSERT_GT(heapOccurrences(marker), 10000);
    HeapScrub::scrubFreeMemory();
    EXPECT_EQ(heapOccurrences(marker), 0);
    for (void *block : kept)
        std::free(block);
}

TEST(HeapScrub, FreedBlocksComeBackAsZeros)
{
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the sanitizer owns the heap";
#endif
    // 1,030 bytes: the top of the sizes that the allocator caches apart.
    const std::vector<std::size_t> sizes = {48, 48, 120, 200, 200, 200, 1000, 1030, 1030, 4000, 20000};
    // Without the scrub the blocks come back as they were left, which is what the test needs.
    ASSERT_GT(blocksStillHoldingTheMarker(sizes, false), 0);
    EXPECT_EQ(blocksStillHoldingTheMarker(sizes, true), 0);
}

TEST(HeapScrub, HandsFreePagesBackToTheSystem)
{
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the sanitizer owns the heap";
#endif
    // 40 MB in blocks below the size the allocator maps on its own, all freed but the last:
    // the heap cannot shrink past the one still held, so the pages stay resident until the
    // free ones are handed back.
    constexpr std::size_t kBlock = 64 * 1024;
    std::vector<void *> blocks;
    for (int i = 0; i < 640; ++i) {
        void *block = std::malloc(kBlock);
        std::memset(block, 'x', kBlock);
        blocks.push_back(block);
    }
    for (std::size_t i = 0; i + 1 < blocks.size(); ++i)
        std::free(blocks[i]);
    const long before = residentBytes();
    HeapScrub::scrubFreeMemory();
    const long after = residentBytes();
    std::free(blocks.back());
    EXPECT_LT(after, before - 30L * 1024 * 1024) << "resident before " << before << ", after " << after;
}

TEST(HeapScrub, ReachesWhatOtherThreadsFreed)
{
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the sanitizer owns the heap";
#endif
    expectZeroInFreshProcess([] {
        HeapScrub::useOneHeap();
        static constexpr std::string_view kThreadMarker = "zq-worker-thread-marker";
        // A worker's texts of every kind of size, freed without a wipe before it ends.
        std::thread([] {
            std::vector<void *> blocks;
            for (std::size_t size : {40, 100, 500, 1030, 3000, 60000})
                for (int i = 0; i < 20; ++i) {
                    char *block = static_cast<char *>(std::malloc(size));
                    std::memset(block, 1, size);
                    std::memcpy(block + 16, kThreadMarker.data(), kThreadMarker.size());
                    blocks.push_back(block);
                }
            for (void *block : blocks)
                std::free(block);
        }).join();
        const long before = anonymousMemoryOccurrences(kThreadMarker);
        HeapScrub::scrubFreeMemory();
        const long after = anonymousMemoryOccurrences(kThreadMarker);
        std::fprintf(stderr, "the marker %ld times before the scrub, %ld times after\n", before, after);
        return before > 0 && after == 0 ? 0 : 1;
    });
}

TEST(HeapScrub, AWorkerThatWipesItsStackLeavesNothingOfItThere)
{
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the sanitizer keeps stacks of its own";
#endif
    // The C library keeps an ended thread's stack for the next thread, and of it the page
    // under the last frame as it was: a worker wipes what its work left below its own frame.
    expectZeroInFreshProcess([] {
        static constexpr std::string_view kStackMarker = "zq-worker-stack-marker";
        long before = 0, after = 0;
        std::thread([&] {
            leaveOnTheStack(kStackMarker);
            before = anonymousMemoryOccurrences(kStackMarker);
            HeapScrub::wipeThisThreadsStack();
            after = anonymousMemoryOccurrences(kStackMarker);
        }).join();
        std::fprintf(stderr, "the marker %ld times on the stack before the wipe, %ld times after\n", before, after);
        return before > 0 && after == 0 ? 0 : 1;
    });
}

TEST(HeapScrub, TakesAsManyCachedBlocksAsTheTunableSays)
{
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the sanitizer owns the heap";
#endif
    // The fresh run reads the count when it starts, and caches 20 blocks of a size.
    const char *const previous = std::getenv("GLIBC_TUNABLES");
    const std::string kept = previous ? previous : "";
    setenv("GLIBC_TUNABLES", "glibc.malloc.tcache_count=20", 1);
    expectZeroInFreshProcess([] {
        const std::vector<std::size_t> sizes(20, 200);
        const int unscrubbed = blocksStillHoldingTheMarker(sizes, false);
        const int scrubbed = blocksStillHoldingTheMarker(sizes, true);
        std::fprintf(stderr, "%d blocks held the marker without the scrub, %d after it\n", unscrubbed, scrubbed);
        return unscrubbed > 0 && scrubbed == 0 ? 0 : 1;
    });
    if (previous)
        setenv("GLIBC_TUNABLES", kept.c_str(), 1);
    else
        unsetenv("GLIBC_TUNABLES");
}

TEST(HeapScrub, ReadsTheCachedBlockCountAsTheCLibraryDoes)
{
    struct Case
    {
        const char *tunables;
        std::size_t count;
    };
    const Case cases[] = {
        {nullptr, 7},
        {"", 7},
        {"glibc.malloc.tcache_count=20", 20},
        {"glibc.malloc.mmap_threshold=4096:glibc.malloc.tcache_count=0", 0},
        {"glibc.malloc.tcache_count=0x40", 64},
        {"glibc.malloc.tcache_count=3:glibc.malloc.tcache_count=9", 9},
        {"glibc.malloc.tcache_count=65535", 65535},
        {"glibc.malloc.tcache_count=65536", 7},
        {"glibc.malloc.tcache_count=-1", 7},
        {"glibc.malloc.tcache_count=12x", 7},
        {"glibc.malloc.tcache_count=", 7},
        {"glibc.malloc.tcache_max=100", 7},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HeapScrub::cachedBlocksPerSize(c.tunables), c.count) << (c.tunables ? c.tunables : "(none)");
}
