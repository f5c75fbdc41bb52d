#pragma once
#include <cstddef>

/** Memory that is filled once and is large enough for this to pay is given pages of 2 MB: its first
    touch is most of what loading a large model costs in pages of 4 kB, and pages of 2 MB take a
    fraction of the faults. The kernel gives them to a range only when asked (Debian's default). */
namespace hugepages
{
/** Blocks of at least this size are worth asking for. */
constexpr std::size_t kWorthBytes = std::size_t(8) << 20;

/** Asks for huge pages on the whole 2 MB pages inside [begin, begin + bytes), before they are touched. */
void prefer(const void* begin, std::size_t bytes);
}
