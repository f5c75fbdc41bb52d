#pragma once
#include "loading/BoundedReadError.h"

/** Thrown where a stream stores a number in one of the library's enumerations that is none of its
    values, before the library casts it into an object: the file reader's process answers it with a
    status of its own, so that the user reads why. */
class UnknownEnumerationError : public BoundedReadError
{
public:
    explicit UnknownEnumerationError(const std::string& what) : BoundedReadError(what) {}
};
