/*
 * Decides from fixed lists which plug-in and node-kit libraries may be loaded, and from which
 * folder. allowsExtension checks a file extension against the model and image lists.
 * allowsLibraryPath requires a path inside pluginFolder that names an osgdb_ plug-in accepted by
 * allowsPluginName: either a reader plug-in or a serializers_ or deprecated_ wrapper of a listed
 * domain. isNodeKitName accepts lib<domain>.so names. pluginFolder is found once, from the file
 * the library holding osgDBGetVersion was loaded from, and restrictRegistry makes it the
 * registry's only search path.
 */
#include "loading/PluginLibraryPolicy.h"

#include <osgDB/FileNameUtils>
#include <osgDB/Registry>
#include <osg/Version>
#include <osgDB/Version>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <dlfcn.h>

namespace
{
// The unsigned char parameter keeps std::tolower away from negative char values, where its
// behaviour is undefined.
std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

/** The folder with every link resolved ("/lib" and "/usr/lib" are one folder); empty when absent. */
std::string canonicalFolder(const std::string& folder)
{
    // realpath fails for a folder that does not exist, which yields the empty string.
    char resolved[PATH_MAX];
    return ::realpath(folder.c_str(), resolved) ? std::string(resolved) : std::string();
}

bool contains(const std::vector<std::string>& list, const std::string& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

/** The scene-graph domains whose stream wrappers the program loads (see BoundedStreamSerializers). */
const std::vector<std::string>& wrapperDomains()
{
    // Kept in lower case: isNodeKitName lowers the name before comparing, but allowsPluginName
    // compares it as written.
    static const std::vector<std::string> domains = {
        "osg",       "osgtext",        "osgsim", "osgfx", "osganimation", "osgparticle", "osgshadow", "osgterrain",
        "osgvolume", "osgmanipulator", "osgga",  "osgui", "osgutil",      "osgviewer",   "osgwidget"};
    return domains;
}

/** Plug-ins by the name in their file: the readers of the model and image formats, and fonts. */
const std::vector<std::string>& readerPlugins()
{
    static const std::vector<std::string> plugins = {"osg", "ive",  "openflight", "dae", "obj",     "ply", "stl",
                                                     "png", "jpeg", "bmp",        "tga", "rgb",     "dds", "tiff",
                                                     "gif", "hdr",  "pic",        "pnm", "freetype"};
    return plugins;
}
}

const std::vector<std::string>& PluginLibraryPolicy::modelExtensions()
{
    static const std::vector<std::string> extensions = {"peram", "flt", "ive", "osg", "osgb",
                                                        "osgt",  "dae", "obj", "ply", "stl"};
    return extensions;
}

const std::vector<std::string>& PluginLibraryPolicy::imageExtensions()
{
    static const std::vector<std::string> extensions = {"png", "jpg", "jpeg", "bmp", "tga", "rgb", "rgba",
                                                        "sgi", "int", "inta", "bw",  "dds", "tif", "tiff",
                                                        "gif", "hdr", "pic",  "pnm", "ppm", "pgm", "pbm"};
    return extensions;
}

bool PluginLibraryPolicy::allowsExtension(const std::string& extension)
{
    const std::string lower = lowerCase(extension);
    return contains(modelExtensions(), lower) || contains(imageExtensions(), lower);
}

const std::string& PluginLibraryPolicy::pluginFolder()
{
    // Worked out on the first call only; later calls return the cached string, empty included.
    static const std::string folder = [] {
        Dl_info info;
        // dladdr reports the file of the shared object that defines osgDBGetVersion.
        if (::dladdr(reinterpret_cast<void*>(&osgDBGetVersion), &info) == 0 || !info.dli_fname) return std::string();
        const std::string library = info.dli_fname;
        // A relative file name would resolve against the working directory, so it yields no
        // folder.
        if (library.empty() || library[0] != '/') return std::string();
        // For "/usr/lib/x/libosgDB.so" this resolves "/usr/lib/x/osgPlugins-<version>".
        return canonicalFolder(osgDB::getFilePath(library) + "/osgPlugins-" + osgGetVersion());
    }();
    return folder;
}

bool PluginLibraryPolicy::allowsPluginName(const std::string& name)
{
    if (contains(readerPlugins(), name)) return true;
    for (const char* prefix : {"serializers_", "deprecated_"})
    {
        const std::string p(prefix);
        // compare returns nonzero for a name shorter than the prefix, so such a name fails;
        // "serializers_osgsim" leaves "osgsim", which is listed.
        if (name.compare(0, p.size(), p) == 0 && contains(wrapperDomains(), name.substr(p.size()))) return true;
    }
    return false;
}

bool PluginLibraryPolicy::allowsLibraryPath(const std::string& path)
{
    const std::string& folder = pluginFolder();
    // Rejects relative paths and "/../" or "/./" segments before any folder comparison; an empty
    // plug-in folder allows nothing.
    if (folder.empty() || path.empty() || path[0] != '/' || path.find("/../") != std::string::npos ||
        path.find("/./") != std::string::npos)
        return false;
    const std::string::size_type slash = path.rfind('/');
    // For "/osgdb_x.so" the slash is at 0 and the folder is "/"; the folder is resolved so that a
    // link to the plug-in folder still matches.
    if (canonicalFolder(slash == 0 ? "/" : path.substr(0, slash)) != folder) return false;
    const std::string file = path.substr(slash + 1);
    const std::string prefix = "osgdb_", suffix = ".so";
    // "<=" also rejects "osgdb_.so", whose plug-in name would be empty.
    if (file.size() <= prefix.size() + suffix.size() || file.compare(0, prefix.size(), prefix) != 0 ||
        file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    return allowsPluginName(file.substr(prefix.size(), file.size() - prefix.size() - suffix.size()));
}

bool PluginLibraryPolicy::isNodeKitName(const std::string& name)
{
    // Strips one leading "./", so "./libosgSim.so" is judged as "libosgSim.so".
    const std::string file = name.compare(0, 2, "./") == 0 ? name.substr(2) : name;
    const std::string prefix = "lib", suffix = ".so";
    if (file.find('/') != std::string::npos || file.size() <= prefix.size() + suffix.size() ||
        file.compare(0, prefix.size(), prefix) != 0 ||
        file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    // "libosgAnimation.so" gives "osgAnimation", lowered to "osganimation", which is listed.
    return contains(wrapperDomains(),
                    lowerCase(file.substr(prefix.size(), file.size() - prefix.size() - suffix.size())));
}

void PluginLibraryPolicy::restrictRegistry()
{
    osgDB::FilePathList paths;
    // With no folder found the list is left empty, so the registry has no folders to search.
    if (!pluginFolder().empty()) paths.push_back(pluginFolder());
    osgDB::Registry::instance()->setLibraryFilePathList(paths);
}
