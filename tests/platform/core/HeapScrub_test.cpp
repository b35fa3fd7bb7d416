#include "platform/core/HeapScrub.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

#include <cstdlib>
#include <cstring>
#include <string_view>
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

} // namespace

TEST(HeapScrub, FreedBlocksComeBackAsZeros)
{
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the sanitizer owns the heap";
#endif
    const std::vector<std::size_t> sizes = {48, 48, 120, 200, 200, 200, 1000, 4000, 20000};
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
