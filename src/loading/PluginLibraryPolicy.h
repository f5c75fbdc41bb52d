#pragma once
#include <string>
#include <vector>

/** Which of the scene-graph library's shared libraries the program lets it load, and from where.

    The library turns names from a file into library names: a class name "a::B" makes it look for
    "liba.so", "osgdb_serializers_a.so" and "osgdb_a.so" (".." and all), a file extension makes it
    look for "osgdb_<ext>.so", along a search path that reaches the working directory. The program
    loads plug-ins only from the library's own plug-in folder, and only those of the formats it reads,
    the image formats of their textures, fonts, and the wrapper libraries of the scene-graph domains. */
class PluginLibraryPolicy
{
public:
    /** The model file formats the program reads, as file extensions (lower case, without the dot). */
    static const std::vector<std::string>& modelExtensions();
    /** The image formats textures are read in, as file extensions. */
    static const std::vector<std::string>& imageExtensions();
    /** Whether a model or image file extension (any case) is one the program reads. */
    static bool allowsExtension(const std::string& extension);

    /** The library's plug-in folder ("/usr/lib/<arch>/osgPlugins-3.6.5"), found beside the library
        itself; empty when it cannot be found. */
    static const std::string& pluginFolder();
    /** Whether a plug-in name (what follows "osgdb_" in its file name, before ".so") may be loaded. */
    static bool allowsPluginName(const std::string& name);
    /** Whether the shared library at this path may be loaded: an absolute, plain path into the
        plug-in folder naming an allowed plug-in. */
    static bool allowsLibraryPath(const std::string& path);
    /** Whether a library name is the node kit of an allowed domain ("libosgAnimation.so", also as
        "./libosgAnimation.so"), which the library's readers try to load by that bare name before the
        domain's wrapper plug-in; the kit itself comes in with the plug-in, from the system's folders. */
    static bool isNodeKitName(const std::string& name);

    /** Makes the plug-in folder the only place the library's registry looks for libraries. */
    static void restrictRegistry();
};
