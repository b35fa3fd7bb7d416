#include "platform/core/HeapScrub.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include <string.h>

namespace {
constexpr std::size_t kDefaultCachedBlocksPerSize = 7;
constexpr std::size_t kMostCachedBlocksPerSize = 65535; // glibc ignores a larger count
} // namespace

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
// Then the blocks that glibc keeps aside, as many per size as its tunable says (7 unless the
// user set another count) in 16-byte steps up to 1,032 usable bytes (the largest it caches),
// in a cache of its own before the bins: size by size. This comes second because taking a
// block of a size from the bins moves more of that size into the cache; with the bins empty,
// nothing more comes.
constexpr std::size_t kCachedSizeLimit = 1032;
constexpr std::size_t kCachedSizeStep = 16;
constexpr std::size_t kCachedSizes = kCachedSizeLimit / kCachedSizeStep + 1;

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

void useOneHeap()
{
    mallopt(M_ARENA_MAX, 1);
}

Result scrubFreeMemory()
{
    // As glibc read it when the process started.
    static const std::size_t cachedPerSize = cachedBlocksPerSize(std::getenv("GLIBC_TUNABLES"));
    malloc_trim(0);
    const std::size_t freeBytes = mallinfo2().fordblks;
    Result result;
    result.freeBytes = freeBytes;

    // The list of taken blocks lives outside the heap, so that keeping it takes nothing from it.
    Taken taken;
    taken.capacity = freeBytes / kSmallBlock + kCachedSizes * cachedPerSize + 64;
    const std::size_t listBytes = taken.capacity * sizeof(void *);
    void *list = mmap(nullptr, listBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (list == MAP_FAILED)
        return result;
    taken.blocks = static_cast<void **>(list);

    bool room = true;
    while (room && taken.bytes < freeBytes)
        room = taken.take(kSmallRequest);
    for (std::size_t request = 8; room && request <= kCachedSizeLimit; request += kCachedSizeStep)
        for (std::size_t i = 0; room && i < cachedPerSize; ++i)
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
void useOneHeap() {}
Result scrubFreeMemory() { return {}; }
} // namespace HeapScrub

#endif

namespace HeapScrub {

[[gnu::noinline]] void wipeThisThreadsStack()
{
    unsigned char area[kStackWipeBytes];
    explicit_bzero(area, sizeof area);
    asm volatile("" : : "r"(area) : "memory");
}

std::size_t cachedBlocksPerSize(const char *tunables)
{
    // "name=value:name=value"; glibc takes the last valid setting of a name.
    constexpr std::string_view kName = "glibc.malloc.tcache_count=";
    std::size_t count = kDefaultCachedBlocksPerSize;
    std::string_view rest = tunables ? std::string_view(tunables) : std::string_view();
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find(':'), rest.size());
        const std::string_view setting = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (!setting.starts_with(kName))
            continue;
        // A number as glibc reads it: decimal, octal after "0", hexadecimal after "0x".
        const std::string_view value = setting.substr(kName.size());
        char digits[32] = {};
        if (value.empty() || value.size() >= sizeof digits || value[0] == '-' || value[0] == '+')
            continue;
        value.copy(digits, value.size());
        char *stop = nullptr;
        errno = 0;
        const unsigned long long parsed = std::strtoull(digits, &stop, 0);
        if (*stop == '\0' && errno == 0 && parsed <= kMostCachedBlocksPerSize)
            count = std::size_t(parsed);
    }
    return count;
}

} // namespace HeapScrub
