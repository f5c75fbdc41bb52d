/*
 * Resolves the test folders from environment variables, using build-time defaults when a variable
 * is unset or empty. publicData and publicModel return "" instead of a path when the folder or
 * file is missing, so tests can skip.
 */
#include "support/TestPaths.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
std::string env(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

bool exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}
}

namespace testpaths
{
std::string sourceDir() { return env("PERAM_SOURCE_DIR", PERAM_TEST_SOURCE_DIR); }
std::string binaryDir() { return env("PERAM_BINARY_DIR", PERAM_TEST_BINARY_DIR); }
std::string peramBinary() { return env("PERAM_BIN", PERAM_TEST_BINARY_DIR "/bin/peram"); }

std::string publicData()
{
    const std::string folder = env("PERAM_PUBLIC_DATA", (sourceDir() + "/../shared/data/public").c_str());
    return exists(folder) ? folder : std::string();
}

std::string publicModel(const std::string& relative)
{
    const std::string folder = publicData();
    if (folder.empty()) return std::string();
    const std::string path = folder + "/" + relative;
    return exists(path) ? path : std::string();
}

std::string makeTempDir(const std::string& tag)
{
    std::string pattern = binaryDir() + "/test-tmp";
    ::mkdir(pattern.c_str(), 0755);
    pattern += "/" + tag + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable copy that ends in a
    // null character.
    const char* made = ::mkdtemp(buffer.data());
    return made ? std::string(made) : std::string();
}
}
