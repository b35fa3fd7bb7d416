#include "support/FreedMemoryWatch.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>

#include <string.h>

namespace {

std::atomic<const std::uint8_t *> g_address{nullptr};
std::size_t g_length = 0;
std::uint8_t g_copy[FreedMemoryWatch::kMaxLength];
std::atomic<bool> g_freed{false};

// A FreedBytesWatch: its bytes (outside the heap) and the blocks found holding them.
std::atomic<bool> g_searching{false};
std::uint8_t g_bytes[FreedBytesWatch::kMaxLength];
std::size_t g_bytesLength = 0;
std::atomic<int> g_blocksHolding{0};

// Runs before every free of the program, while the block is still whole.
void beforeFree(const void *block)
{
    if (!block)
        return;
    const auto *start = static_cast<const std::uint8_t *>(block);
    const std::size_t size = malloc_usable_size(const_cast<void *>(block));
    if (g_searching.load(std::memory_order_acquire) && memmem(start, size, g_bytes, g_bytesLength))
        g_blocksHolding.fetch_add(1);
    const std::uint8_t *address = g_address.load(std::memory_order_acquire);
    if (!address)
        return;
    if (address < start || address + g_length > start + size)
        return;
    if (!g_address.compare_exchange_strong(address, nullptr))
        return; // another thread took it
    std::memcpy(g_copy, address, g_length);
    g_freed.store(true, std::memory_order_release);
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer owns free(); it calls its hooks first, before it poisons the block.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void *, std::size_t),
                                                         void (*freeHook)(const volatile void *));

namespace {
void sanitizerMallocHook(const volatile void *, std::size_t) {} // the pair must be complete
void sanitizerFreeHook(const volatile void *block) { beforeFree(const_cast<const void *>(block)); }
void installHook()
{
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(&sanitizerMallocHook, &sanitizerFreeHook) != 0;
    if (!installed)
        throw std::runtime_error("the sanitizer's free hook could not be installed");
}
} // namespace
#else
// This program's free(): C and C++ code and the shared libraries (Qt's strings among them)
// come here, and the block goes on to the C library's own free.
extern "C" void __libc_free(void *block);

extern "C" void free(void *block)
{
    beforeFree(block);
    __libc_free(block);
}

namespace {
void installHook() {}
} // namespace
#endif

FreedMemoryWatch::FreedMemoryWatch(const void *address, std::size_t length)
{
    if (!address || length == 0 || length > kMaxLength)
        throw std::invalid_argument("FreedMemoryWatch: bad range");
    installHook();
    g_freed.store(false);
    g_length = length;
    g_address.store(static_cast<const std::uint8_t *>(address), std::memory_order_release);
}

FreedMemoryWatch::~FreedMemoryWatch() { g_address.store(nullptr); }

bool FreedMemoryWatch::freed() const { return g_freed.load(std::memory_order_acquire); }

std::vector<std::uint8_t> FreedMemoryWatch::bytesWhenFreed() const
{
    if (!freed())
        return {};
    return std::vector<std::uint8_t>(g_copy, g_copy + g_length);
}

bool FreedMemoryWatch::wipedWhenFreed() const
{
    const std::vector<std::uint8_t> bytes = bytesWhenFreed();
    return !bytes.empty() && std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

FreedBytesWatch::FreedBytesWatch(std::string_view bytes)
{
    if (bytes.size() < 8 || bytes.size() > kMaxLength)
        throw std::invalid_argument("FreedBytesWatch: bad length");
    installHook();
    std::memcpy(g_bytes, bytes.data(), bytes.size());
    g_bytesLength = bytes.size();
    g_blocksHolding.store(0);
    g_searching.store(true, std::memory_order_release);
}

FreedBytesWatch::~FreedBytesWatch() { g_searching.store(false); }

int FreedBytesWatch::blocksHolding() const { return g_blocksHolding.load(); }
