// peram-probe [--memory BYTES] [--cpu SECONDS] -- FILE
//
// Reads FILE with the scene-graph library's plug-ins, as the program is about to do in its own
// process, and exits 0 when a node was read, 10 when none was, 11 when memory ran out, 12 on any other
// exception, 13 when the file asks for a class or library that is not read, 14 when the system-call
// filter could not be entered, and 2 on a wrong command line (1 is what a sanitizer's abort leaves). The program runs
// it first for every format it cannot read safely itself; the limits make a file that would exhaust
// memory or never finish end here instead.

#include "loading/BoundedAddressSpace.h"
#include "loading/BoundedStreamSerializers.h"
#include "loading/ProbeSandbox.h"

#include <osgDB/ReadFile>
#include <osgDB/Registry>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
bool parseNumber(const char* text, unsigned long long& value)
{
    char* end = nullptr;
    value = std::strtoull(text, &end, 10);
    return end && end != text && *end == '\0';
}

void limit(int resource, unsigned long long soft, unsigned long long hard)
{
    struct rlimit value;
    value.rlim_cur = static_cast<rlim_t>(soft);
    value.rlim_max = static_cast<rlim_t>(hard);
    ::setrlimit(resource, &value);
}
}

int main(int argc, char** argv)
{
    unsigned long long memory = 0, cpu = 0;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--memory") == 0 && i + 1 < argc && parseNumber(argv[i + 1], memory))
            ++i;
        else if (std::strcmp(argv[i], "--cpu") == 0 && i + 1 < argc && parseNumber(argv[i + 1], cpu))
            ++i;
        else if (std::strcmp(argv[i], "--") == 0 && i + 1 < argc)
        {
            path = argv[i + 1];
            break;
        }
        else
            return 2;
    }
    if (!path) return 2;

    // Sanitizer builds map terabytes of shadow memory: an address-space cap would stop them at once.
    if (memory > 0 && BoundedAddressSpace::supported()) limit(RLIMIT_AS, memory, memory);
    if (cpu > 0) limit(RLIMIT_CPU, cpu, cpu + 1);
    if (std::string error; !ProbeSandbox::enter(error)) { std::fprintf(stderr, "peram-probe: %s\n", error.c_str()); return 14; }

    int status = 10;
    try
    {
        BoundedStreamSerializers::install();
        osg::ref_ptr<osg::Node> node = osgDB::readRefNodeFile(path, osgDB::Registry::instance()->getOptions());
        status = node.valid() ? 0 : 10;
    }
    catch (const std::bad_alloc&)
    {
        status = 11;
    }
    catch (...)
    {
        status = 12;
    }
    // The verdict is all that is wanted: skip the teardown of the library's singletons.
    ::_exit(status);
}
