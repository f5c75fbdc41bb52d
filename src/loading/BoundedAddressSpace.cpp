/*
 * For the object's lifetime, lowers the process's soft RLIMIT_AS to the bytes mapped now plus the
 * budget. The destructor restores the saved limit, but only when this instance set it. The
 * constructor leaves active() false and changes nothing if the limit or the mapped size cannot be
 * read. It does the same if a soft limit is already at or below the target, or if the target
 * exceeds the hard limit.
 */
#include "loading/BoundedAddressSpace.h"

#include <cstdio>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PERAM_SANITIZER_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define PERAM_SANITIZER_BUILD 1
#endif
#endif

namespace
{
/** The address space mapped now, from /proc/self/statm (its first field, in pages). */
bool mappedBytes(unsigned long long& bytes)
{
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) return false;
    unsigned long long pages = 0;
    const bool ok = std::fscanf(file, "%llu", &pages) == 1;
    std::fclose(file);
    // statm gives pages, so the total is pages times the page size; a failed parse still returns
    // false.
    bytes = pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));
    return ok;
}
}

bool BoundedAddressSpace::supported()
{
#ifdef PERAM_SANITIZER_BUILD
    return false;
#else
    return true;
#endif
}

BoundedAddressSpace::BoundedAddressSpace(std::size_t budgetBytes)
{
    if (!supported() || ::getrlimit(RLIMIT_AS, &_previous) != 0) return;
    unsigned long long mapped = 0;
    if (!mappedBytes(mapped)) return;
    const unsigned long long wanted = mapped + budgetBytes;
    if (_previous.rlim_cur != RLIM_INFINITY && _previous.rlim_cur <= wanted) return; // a tighter cap is already set
    struct rlimit capped = _previous;
    capped.rlim_cur = static_cast<rlim_t>(wanted);
    if (_previous.rlim_max != RLIM_INFINITY && capped.rlim_cur > _previous.rlim_max) return;
    _active = ::setrlimit(RLIMIT_AS, &capped) == 0;
}

BoundedAddressSpace::~BoundedAddressSpace()
{
    if (_active) ::setrlimit(RLIMIT_AS, &_previous);
}
