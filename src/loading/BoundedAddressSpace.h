#pragma once
#include <cstddef>
#include <sys/resource.h>

/** Caps the process's address space for as long as it lives, at what is mapped now plus a budget,
    so that an allocation sized by a damaged count fails with std::bad_alloc instead of taking the
    machine's memory (or, zero-filled, its time). The cap is lifted again on destruction.

    Only a backstop behind the checks of the stream reader: it covers allocations the library makes
    from counts we cannot see in advance. It is process-wide, so the budget is generous (other
    threads may map memory meanwhile), and it is left out in sanitizer builds, whose shadow memory
    takes terabytes of address space. */
class BoundedAddressSpace
{
public:
    explicit BoundedAddressSpace(std::size_t budgetBytes);
    ~BoundedAddressSpace();
    BoundedAddressSpace(const BoundedAddressSpace&) = delete;
    BoundedAddressSpace& operator=(const BoundedAddressSpace&) = delete;

    /** Whether a cap is in force (false in sanitizer builds or when the limit could not be set). */
    bool active() const { return _active; }

    /** Whether this build can use an address-space cap at all. */
    static bool supported();

private:
    bool _active = false;
    struct rlimit _previous
    {};
};
