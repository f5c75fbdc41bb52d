#pragma once
#include <string>

/** Appends "." and the extension when the file-name part of the path has no '.'. */
std::string ensureExtension(const std::string& path, const std::string& extension);

/** The lower-case text after the last '.' of the file-name part; "" when there is none. */
std::string getLowerCaseExtension(const std::string& path);
