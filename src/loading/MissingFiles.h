#pragma once
#include <string>

/** Names on standard error each file that a model refers to (a texture, a referenced model, a page)
    and that could not be found, once per file for the whole run, so that a model whose images are
    missing does not open without a word. The names come from files: characters that would steer a
    terminal are written as '?'. */
class MissingFiles
{
public:
    /** Names the file, unless it was named before; whether it was named now. */
    static bool report(const std::string& name);
};
