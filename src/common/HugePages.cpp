/*
 * Advises the kernel about a block of memory ahead of its first write: prefer asks for huge pages
 * on the whole 2 MB pages inside it, and prefault cuts it into slices on 2 MB bounds and has one
 * thread per slice map its pages in. The madvise results are ignored, so where the advice fails
 * the pages are mapped at their first touch as usual.
 */
#include "common/HugePages.h"

#include <algorithm>
#include <cstdint>
#include <sys/mman.h>
#include <thread>
#include <vector>

void hugepages::prefer(const void* begin, std::size_t bytes)
{
    const std::uintptr_t huge = std::uintptr_t(2) << 20;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(begin);
    // Rounds the start up and the end down to 2 MB: a block from 1 MB to 5 MB advises only [2 MB,
    // 4 MB), and a block holding no whole huge page advises nothing.
    const std::uintptr_t first = (start + huge - 1) & ~(huge - 1), last = (start + bytes) & ~(huge - 1);
    if (last > first) static_cast<void>(::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE));
}

void hugepages::prefault(void* begin, std::size_t bytes, unsigned int threads)
{
    const std::uintptr_t page = 4096, huge = std::uintptr_t(2) << 20;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(begin) & ~(page - 1),
                         end = (reinterpret_cast<std::uintptr_t>(begin) + bytes + page - 1) & ~(page - 1);
    if (end <= start) return;
    // At least one slice even for 0 threads, and at most one per started 2 MB: a 5 MB block with 8
    // threads gets 3 slices.
    const unsigned int slices =
        static_cast<unsigned int>(std::min<std::uintptr_t>(std::max(1u, threads), (end - start + huge - 1) / huge));
    // Slices end on huge-page bounds, so that no page is faulted from two sides.
    auto bound = [&](unsigned int slice) {
        if (slice == 0) return start;
        if (slice == slices) return end;
        const std::uintptr_t at = (start + (end - start) / slices * slice + huge - 1) & ~(huge - 1);
        return std::min(at, end);
    };
    auto populate = [&](unsigned int slice) {
        const std::uintptr_t from = bound(slice), to = bound(slice + 1);
        // Rounding the bounds up can leave a slice empty, which is skipped.
        if (to > from) static_cast<void>(::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE));
    };
    std::vector<std::thread> running;
    for (unsigned int slice = 1; slice < slices; ++slice) running.emplace_back(populate, slice);
    populate(0);
    for (std::thread& thread : running) thread.join();
}
