/*
 * Takes the address ranges from /proc/self/maps and searches the chosen writable ones directly
 * through pointers; the two short functions at the end only fix which ranges count.
 */
#pragma once

// How many times this process's own memory holds `marker`, freed memory included.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

enum class ProcessMemory {
    Heap,     // the program's break area alone
    Anonymous // all writable memory that no file backs: every thread's heap, thread stacks
};

// The marker's own bytes count too when they lie in a searched range, such as a long std::string's
// heap buffer.
inline long occurrencesInMemory(std::string_view marker, ProcessMemory where = ProcessMemory::Anonymous)
{
    long found = 0;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long start = 0, end = 0;
        char perms[5] = {};
        int pathAt = 0;
        // %n adds nothing to sscanf's result, so 3 means both addresses and the permissions were
        // read.
        if (std::sscanf(line.c_str(), "%lx-%lx %4s %*s %*s %*s %n", &start, &end, perms, &pathAt) < 3)
            continue;
        const std::string path = pathAt > 0 ? line.substr(std::size_t(pathAt)) : std::string();
        // The main thread's stack is named [stack], so neither choice searches it.
        const bool wanted = where == ProcessMemory::Heap ? path == "[heap]" : (path.empty() || path == "[heap]");
        if (std::string_view(perms).substr(0, 2) != "rw" || !wanted)
            continue;
        const auto *from = reinterpret_cast<const char *>(start);
        const auto *to = reinterpret_cast<const char *>(end);
        for (const char *at = from; at < to;) {
            const void *hit = memmem(at, std::size_t(to - at), marker.data(), marker.size());
            if (!hit)
                break;
            ++found;
            // Moving on by one byte also counts overlapping hits: "aa" is found twice in "aaa".
            at = static_cast<const char *>(hit) + 1;
        }
    }
    return found;
}

inline long anonymousMemoryOccurrences(std::string_view marker) { return occurrencesInMemory(marker); }
inline long heapOccurrences(std::string_view marker) { return occurrencesInMemory(marker, ProcessMemory::Heap); }
