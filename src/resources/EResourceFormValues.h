#pragma once
#include "resources/erCategory.h"

#include <string>
#include <vector>

/** What the resource form reads back on OK, in the order the master list takes it. Plain values,
    so that adding and editing work (and are tested) without the toolkit. */
struct EResourceFormValues
{
    std::string name;
    std::string path;
    std::string description;
    std::string author;
    int copyRight = 0;
    erCategory category;
    int global = 1;
    float localRange = 10.0f;
    int reposition = 1;
    int autoLaunch = 1;
    int erType = 0;

    /** The type string of the kind: a file's lower-case extension ("unknown" when its name has
        none), "URL" for a link, "NOTE" for a note. */
    std::string typeString() const;
};
