#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Watches a run of bytes on the heap: when the block that holds them goes back to the
// allocator (free, or delete that ends in free), the bytes are copied as they are at that
// moment. A test sees this way whether a buffer was wiped before it was freed.
//
// One watch at a time, for the first free of the block. Only programs built with
// support/FreedMemoryWatch.cpp can make one (see tests/CMakeLists.txt).
class FreedMemoryWatch
{
public:
    static constexpr std::size_t kMaxLength = 256;

    // `length` bytes from `address` (at most kMaxLength), inside one heap block.
    FreedMemoryWatch(const void *address, std::size_t length);
    ~FreedMemoryWatch();
    FreedMemoryWatch(const FreedMemoryWatch &) = delete;
    FreedMemoryWatch &operator=(const FreedMemoryWatch &) = delete;

    // Whether the block was freed since the watch began.
    bool freed() const;
    // The watched bytes as they were when the block was freed; empty before.
    std::vector<std::uint8_t> bytesWhenFreed() const;
    // Whether those bytes were all zeros (false before the free).
    bool wipedWhenFreed() const;
};

// Counts the heap blocks that go back to the allocator while they hold a run of bytes anywhere
// in them: a test sees this way that no buffer of an operation was freed with a secret in it,
// also one that the test cannot reach (a packed row, a scratch text).
//
// One watch of either kind at a time; same programs as FreedMemoryWatch.
class FreedBytesWatch
{
public:
    static constexpr std::size_t kMaxLength = 256;

    // The bytes are copied (at most kMaxLength, at least 8: shorter runs turn up by chance).
    explicit FreedBytesWatch(std::string_view bytes);
    ~FreedBytesWatch();
    FreedBytesWatch(const FreedBytesWatch &) = delete;
    FreedBytesWatch &operator=(const FreedBytesWatch &) = delete;

    // Blocks freed since the watch began that held the bytes.
    int blocksHolding() const;
};
