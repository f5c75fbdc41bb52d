#pragma once
#include <cstddef>

/** Memory that is filled once and is large enough for this to pay is given pages of 2 MB: its first
    touch is most of what loading a large model costs in pages of 4 kB, and pages of 2 MB take a
    fraction of the faults. The kernel gives them to a range only when asked (Debian's default). */
namespace hugepages
{
/** Blocks of at least this size, a huge page, are worth asking for. A first touch costs a fault per
    page; on the machines measured a fault of a 4 kB page costs about 15 microseconds, so a 6 MB array
    of vertices filled in 4 kB pages took as long to fault in as to read. */
constexpr std::size_t kWorthBytes = std::size_t(2) << 20;

/** Asks for huge pages on the whole 2 MB pages inside [begin, begin + bytes), before they are touched. */
void prefer(const void* begin, std::size_t bytes);

/** Maps in the pages of [begin, begin + bytes) ahead of their first write, in as many slices as
    threads, at once. Fresh memory is first touched in a fault per page, and one thread faulting a
    block of tens of MB was a large part of building a large mesh's KdTree; the kernel maps the
    slices side by side. Nothing in the block changes; where the kernel cannot, the pages are mapped
    at their first write as before. */
void prefault(void* begin, std::size_t bytes, unsigned int threads);
}
