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

/** Tells the allocator to keep freed heap blocks for reuse: called once, before the first frame.
    Blocks of 128 kB and more are still mapped for themselves and returned when freed, so a model's
    large arrays never stay behind. */
void keepFreedBlocks();
}
