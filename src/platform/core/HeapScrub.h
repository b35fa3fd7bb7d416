#pragma once

#include <cstddef>

// What the process freed may still hold what it held: the C library keeps freed blocks as
// they were until it hands them out again, and libraries free their own buffers (Qt's text
// documents, text layouts, sort keys, caches) without wiping them. The scrub overwrites every
// free block of the heap with zeros and hands the free pages back to the system, so that
// after the vault locks nothing of it lingers in memory that was freed.
//
// Main thread only; a block that another thread frees meanwhile keeps its bytes. Does
// nothing where the C library is not glibc or a sanitizer owns the heap.
namespace HeapScrub {

struct Result
{
    std::size_t freeBytes = 0;     // what the heap held free before (after handing pages back)
    std::size_t scrubbedBytes = 0; // what was overwritten
};

Result scrubFreeMemory();

} // namespace HeapScrub
