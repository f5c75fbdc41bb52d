// Keeps the library's readers in the probe from loading shared libraries that a file names.
//
// The library looks up every class name of a stream in its wrapper registry and, when the name is
// not there, loads libraries named after it ("a::B" gives "liba.so", "osgdb_serializers_a.so",
// "osgdb_a.so", ".." included), searching folders that reach the working directory, that is a
// library placed beside a model. Both doors are closed here, in the probe's executable, where
// its definitions come before the library's own:
// - the registry lookup answers from the wrappers registered so far, loading at most the wrapper
//   library of an allowed domain, from the plug-in folder, when a class of that domain is first
//   asked for (so a probe loads only the domains its file uses), and puts the checked serializers
//   in the new wrappers before it hands one out;
// - dlopen lets through only the plug-ins PluginLibraryPolicy allows, from the plug-in folder. Every
//   other library is answered "not there", as a missing file would be, and is not loaded: the bare
//   name of an allowed domain's node kit, which the ".osg" reader tries before the domain's wrapper
//   plug-in (and would look for in the working directory), so that the reader goes on to the
//   plug-in, which brings the kit with it; and the names the ".osg" reader makes of the classes it
//   meets ("./libStateAttribute.so" for an attribute's callback), after which it reads on as the
//   library does without them. The read ends only where the reader itself then fails.
// A stream that names a class of no allowed domain ends the probe at once with status 13: nothing of
// it runs, and the program does not read it.

#include "loading/BoundedStreamSerializers.h"
#include "loading/PluginLibraryPolicy.h"

#include <osgDB/FileNameUtils>
#include <osgDB/ObjectWrapper>
#include <osgDB/Registry>

#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace
{
const int kRefusedStatus = 13;

/** Says on standard error, a diagnostic for whoever runs the probe by hand, what was not loaded. */
void note(const char* what, const char* name)
{
    const char* const prefix = "peram-probe: refused ";
    ssize_t ignored = ::write(2, prefix, std::strlen(prefix));
    ignored = ::write(2, what, std::strlen(what));
    ignored = ::write(2, " ", 1);
    ignored = ::write(2, name, std::strlen(name));
    ignored = ::write(2, "\n", 1);
    (void)ignored;
}

[[noreturn]] void refuse(const char* what, const char* name)
{
    note(what, name);
    ::_exit(kRefusedStatus);
}
}

extern "C" void* dlopen(const char* file, int mode)
{
    using Open = void* (*)(const char*, int);
    static const Open next = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "dlopen"));
    if (file && PluginLibraryPolicy::isNodeKitName(file)) return nullptr;
    if (file && !PluginLibraryPolicy::allowsLibraryPath(file))
    {
        note("library", file);
        return nullptr;
    }
    return next ? next(file, mode) : nullptr;
}

osgDB::ObjectWrapper* osgDB::ObjectWrapperManager::findWrapper(const std::string& name)
{
    WrapperMap& wrappers = getWrapperMap();
    WrapperMap::iterator found = wrappers.find(name);
    if (found != wrappers.end()) return found->second.get();

    // A domain's wrappers are loaded when the first of its classes is asked for: by the program's own
    // wrappers as they are registered, and by a stream that names one.
    const std::string::size_type colons = name.rfind("::");
    if (colons != std::string::npos)
    {
        const std::string plugin = "serializers_" + osgDB::convertToLowerCase(name.substr(0, colons));
        if (PluginLibraryPolicy::allowsPluginName(plugin))
        {
            PluginLibraryPolicy::restrictRegistry();
            osgDB::Registry* registry = osgDB::Registry::instance();
            registry->loadLibrary(registry->createLibraryNameForExtension(plugin));
            BoundedStreamSerializers::installLoaded();
            found = wrappers.find(name);
            if (found != wrappers.end()) return found->second.get();
        }
    }
    refuse("class", name.c_str());
}
