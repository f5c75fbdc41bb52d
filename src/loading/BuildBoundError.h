#pragma once
#include "loading/BoundedReadError.h"

/** Thrown where the stored numbers of a stream (a shape's tessellation, a height field's grid)
    would make the library build more than the stream's size allows: the file reader's process
    answers it with a status of its own, so that the user reads why. */
class BuildBoundError : public BoundedReadError
{
public:
    explicit BuildBoundError(const std::string& what) : BoundedReadError(what) {}
};
