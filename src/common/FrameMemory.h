#pragma once

/** The software GL driver builds every frame's scene in blocks of 64 kB that it frees when the
    frame is drawn. With the C library's default policy those blocks sit at the top of the heap and
    are handed back to the system at every free, so each frame takes them again as fresh pages: a
    page fault per 4 kB and a clear of each, on the thread that draws. With a display of a few
    hundred labels that was most of the frame's CPU time (about 30 ms of 34 under load, 4 ms left
    once the blocks are kept). */
namespace framememory
{
/** Heap memory freed at the top is kept up to this size for the next frame. */
constexpr int kKeptBytes = 64 << 20;

/** Blocks up to this size come from the heap, so that a freed one is taken again without fresh
    pages: a frame's picture read back for a movie (4 MB at 1280 x 800) is a thousand page faults
    when mapped anew, 50 ms on a loaded machine. Larger blocks (a big model's arrays) are mapped for
    themselves and returned when freed. It is the ceiling the C library's own adaptive threshold
    grows to. */
constexpr int kLargestHeapBlock = 32 << 20;

/** Tells the allocator to keep freed heap blocks for reuse: called once, before the first frame. */
void keepFreedBlocks();
}
