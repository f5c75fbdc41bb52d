#pragma once
#include <stdexcept>
#include <string>

/** Thrown by our stream reading code at the first read that runs past the data, or at a value that
    cannot be right (a count larger than the bytes that remain, a block end behind the read position).
    Reading stops there; the caller turns it into a failed load. */
class BoundedReadError : public std::runtime_error
{
public:
    explicit BoundedReadError(const std::string& what) : std::runtime_error(what) {}
};
