#include "common/FrameMemory.h"

#include <malloc.h>

namespace framememory
{
void keepFreedBlocks()
{
    // Setting the trim threshold fixes the mapping threshold at its default as well (the library
    // otherwise raises it after each large free), which is what keeps large arrays returnable.
    mallopt(M_TRIM_THRESHOLD, kKeptBytes);
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}
}
