#include "platform/core/HeapScrub.h"

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#include <string.h>
#include <sys/mman.h>

#include <cstdlib>

namespace {

// First everything in the bins, in the smallest blocks (24 usable bytes and an 8-byte
// header), so that every free piece of any size is handed out and overwritten.
constexpr std::size_t kSmallRequest = 24;
constexpr std::size_t kSmallBlock = 32;
// Then the blocks that glibc keeps aside, up to 7 per size in 16-byte steps up to 1,032
// bytes, in a cache of its own before the bins: size by size. This comes second because
// taking a block of a size from the bins moves more of that size into the cache; with the
// bins empty, nothing more comes.
constexpr std::size_t kCachedSizeLimit = 1032;
constexpr std::size_t kCachedSizeStep = 16;
constexpr std::size_t kCachedBlocksPerSize = 7;

struct Taken
{
    void **blocks = nullptr;
    std::size_t capacity = 0;
    std::size_t count = 0;
    std::size_t bytes = 0;

    bool take(std::size_t request)
    {
        if (count == capacity)
            return false;
        void *block = std::malloc(request);
        if (!block)
            return false;
        const std::size_t usable = malloc_usable_size(block);
        explicit_bzero(block, usable);
        blocks[count++] = block;
        bytes += usable + sizeof(std::size_t);
        return true;
    }
};

} // namespace

namespace HeapScrub {

Result scrubFreeMemory()
{
    malloc_trim(0);
    const std::size_t freeBytes = mallinfo2().fordblks;
    Result result;
    result.freeBytes = freeBytes;

    // The list of taken blocks lives outside the heap, so that keeping it takes nothing from it.
    Taken taken;
    taken.capacity = freeBytes / kSmallBlock
                     + (kCachedSizeLimit / kCachedSizeStep + 1) * kCachedBlocksPerSize + 64;
    const std::size_t listBytes = taken.capacity * sizeof(void *);
    void *list = mmap(nullptr, listBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (list == MAP_FAILED)
        return result;
    taken.blocks = static_cast<void **>(list);

    bool room = true;
    while (room && taken.bytes < freeBytes)
        room = taken.take(kSmallRequest);
    for (std::size_t request = 8; room && request <= kCachedSizeLimit; request += kCachedSizeStep)
        for (std::size_t i = 0; room && i < kCachedBlocksPerSize; ++i)
            room = taken.take(request);
    result.scrubbedBytes = taken.bytes;

    while (taken.count > 0)
        std::free(taken.blocks[--taken.count]);
    munmap(list, listBytes);
    malloc_trim(0);
    return result;
}

} // namespace HeapScrub

#else

namespace HeapScrub {
Result scrubFreeMemory() { return {}; }
} // namespace HeapScrub

#endif
