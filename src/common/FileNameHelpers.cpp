#include "common/FileNameHelpers.h"

#include <cctype>

namespace
{
// Position where the file-name part starts: after the last '/', or after the
// last '\' when there is no '/' at all.
std::string::size_type fileNameStart(const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) slash = path.rfind('\\');
    return slash == std::string::npos ? 0 : slash + 1;
}

// Position of the extension's dot, or npos when the file name has none.
std::string::size_type extensionDot(const std::string& path)
{
    const std::string::size_type dot = path.rfind('.');
    if (dot == std::string::npos || dot < fileNameStart(path)) return std::string::npos;
    return dot;
}
}

std::string ensureExtension(const std::string& path, const std::string& extension)
{
    if (extensionDot(path) == std::string::npos) return path + "." + extension;
    return path;
}

std::string getLowerCaseExtension(const std::string& path)
{
    const std::string::size_type dot = extensionDot(path);
    if (dot == std::string::npos) return std::string();
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}
