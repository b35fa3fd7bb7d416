#pragma once

#include <cstddef>

// What the process freed may still hold what it held: the C library keeps freed blocks as
// they were until it hands them out again, and libraries free their own buffers (Qt's text
// documents, text layouts, sort keys, caches) without wiping them. The scrub overwrites every
// free block of the heap with zeros and hands the free pages back to the system, so that
// after the vault locks nothing of it lingers in memory that was freed.
//
// The scrub can only reach the heap that the calling thread allocates from, and glibc gives
// threads heaps of their own unless told otherwise: the program calls useOneHeap() first
// thing in main, before any thread starts, so that what its workers (box operations, the
// password change, the browser) free lands in the one heap as well. A thread's own cache of
// freed blocks goes back to that heap when the thread ends; a block that a thread still
// running keeps in its cache, or frees during the scrub, keeps its bytes.
//
// Main thread only. Does nothing where the C library is not glibc or a sanitizer owns the heap.
namespace HeapScrub {

struct Result
{
    std::size_t freeBytes = 0;     // what the heap held free before (after handing pages back)
    std::size_t scrubbedBytes = 0; // what was overwritten
};

// One heap for every thread of the process. Only takes hold for threads started after it.
void useOneHeap();

Result scrubFreeMemory();

// Overwrites the kStackWipeBytes of the calling thread's stack below the caller with zeros. A
// worker thread calls it last: the C library keeps the stacks of ended threads, as they were,
// for threads started later, out of the heap scrub's reach.
constexpr std::size_t kStackWipeBytes = 256 * 1024;
void wipeThisThreadsStack();

// How many freed blocks of each size glibc caches per thread: the tunable
// glibc.malloc.tcache_count in `tunables` (the GLIBC_TUNABLES text, or none), else 7.
std::size_t cachedBlocksPerSize(const char *tunables);

} // namespace HeapScrub
