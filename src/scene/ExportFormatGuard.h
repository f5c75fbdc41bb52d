#pragma once
#include <osg/Group>
#include <osg/Node>
#include <osg/ref_ptr>

#include <string>
#include <utility>
#include <vector>

/** Fits a graph to a format of the library's writers that knows only the library's own classes
    (".ive"): while it lives the program's own nodes (the model information, narratives, resource
    lists and head-up-display widgets such as the branding canvas) are out of the graph, and they
    come back in their places when it is destroyed. That writer would store each of them as a
    bare node or geode, warning about every one, and keep nothing of what they hold; the stream
    formats (".osgb", ".osgt") store them with their wrappers and are left as they are. It also
    names what such a format cannot store at all, for the message of the write that fails on it. */
class ExportFormatGuard
{
public:
    /** `extension`: the written file's, in lower case. */
    ExportFormatGuard(osg::Node& root, const std::string& extension);
    ~ExportFormatGuard();
    ExportFormatGuard(const ExportFormatGuard&) = delete;
    ExportFormatGuard& operator=(const ExportFormatGuard&) = delete;

    /** What the graph holds that the format cannot store, as the reason of a failed write
        ("the \".ive\" format cannot hold particle systems"); "" when there is nothing. */
    const std::string& getUnstorable() const { return _unstorable; }

    /** True for a node of the program's own classes. */
    static bool isProgramNode(const osg::Node& node);

private:
    /** Each group that lost children, with its children as they were. */
    std::vector<std::pair<osg::ref_ptr<osg::Group>, std::vector<osg::ref_ptr<osg::Node>>>> _groups;
    std::string _unstorable;
};
