/*
 * Reads hard resource limits and sets new limits, clipping each value to the current hard limit,
 * which an unprivileged process cannot raise.
 */
#include "loading/ProcessLimits.h"

#include <algorithm>
#include <sys/resource.h>

unsigned long long ProcessLimits::hard(int resource)
{
    struct rlimit value;
    // When the limit cannot be read, none is assumed: setting one then says whether it holds.
    if (::getrlimit(resource, &value) != 0 || value.rlim_max == RLIM_INFINITY) return ~0ull;
    return static_cast<unsigned long long>(value.rlim_max);
}

unsigned long long ProcessLimits::cpuCeiling(unsigned long long asked)
{
    const unsigned long long most = hard(RLIMIT_CPU);
    // Stays one second under a finite hard limit and never goes below 1: with a hard limit of 10,
    // asking 30 gives 9 and asking 0 gives 1.
    return std::max(1ull, std::min(asked, most > 1 ? most - 1 : most));
}

bool ProcessLimits::set(int resource, unsigned long long soft, unsigned long long hardValue)
{
    hardValue = std::min(hardValue, hard(resource));
    struct rlimit value;
    // The soft limit is clipped to the hard one, since setrlimit refuses a soft limit above it.
    value.rlim_cur = static_cast<rlim_t>(std::min(soft, hardValue));
    value.rlim_max = static_cast<rlim_t>(hardValue);
    return ::setrlimit(resource, &value) == 0;
}
