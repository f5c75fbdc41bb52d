#include "common/FrameMemory.h"

#include <malloc.h>

namespace framememory
{
void keepFreedBlocks()
{
    // Setting the trim threshold stops the library adapting its mapping threshold, so that one is
    // set as well: at its default of 128 kB every frame-sized buffer would be mapped anew.
    mallopt(M_TRIM_THRESHOLD, kKeptBytes);
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
}
}
