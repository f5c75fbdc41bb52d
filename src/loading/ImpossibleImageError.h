#pragma once
#include "loading/BoundedReadError.h"

/** Thrown where an image's size, packing or row length cannot agree with any data: the file
    reader's process answers it with a status of its own, so that the user reads the same reason on
    every road. */
class ImpossibleImageError : public BoundedReadError
{
public:
    ImpossibleImageError() : BoundedReadError("an image has an impossible size") {}
};
