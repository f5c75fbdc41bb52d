#pragma once
#include <osg/NodeVisitor>
#include <osg/ProxyNode>
#include <osgDB/Callbacks>

#include <map>
#include <string>
#include <vector>

/** Replaces every proxy node by a group holding the content of the files it names, so that a
    written model carries its external references inside. Each file is read once per run; a
    file that is already being resolved (one that names itself or an ancestor) is skipped, so
    the scene never becomes a cycle. */
class ExternalReferenceVisitor : public osg::NodeVisitor
{
public:
    /** `libraryPaths` is the data-file path list as it was before the run; references are
        looked up there too, after the current folder and the proxy's own database path. */
    explicit ExternalReferenceVisitor(const osgDB::FilePathList& libraryPaths = osgDB::FilePathList());

    /** Inlines every external reference under `root` in one run: files are looked up beside
        the model file first, nodes switched off by their mask included. */
    static void resolveAll(osg::Node& root, const std::string& modelPath);

    /** Marks a file as being resolved (the model file the run starts from). */
    void pushResolving(const std::string& path);

    void apply(osg::ProxyNode& proxy) override;

    typedef std::map<std::string, osg::ref_ptr<osg::Node>> Cache;
    const Cache& getCache() const { return cache; }

protected:
    /** The path under which a referenced file is found, or "". */
    std::string find(const std::string& name, const osg::ProxyNode& proxy) const;

    Cache cache;
    std::vector<std::string> resolving;
    osgDB::FilePathList libraryPaths;
};
