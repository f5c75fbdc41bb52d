#include "scene/ExternalReferenceVisitor.h"

#include "loading/ModelFileReader.h"

#include <osgDB/FileNameUtils>
#include <osgDB/FileUtils>
#include <osg/Notify>
#include <osgDB/Registry>

#include <algorithm>

namespace
{
// Files are compared by their real path, so that "./b.flt" and "../shared/b.flt" seen from
// different folders are one file.
std::string identity(const std::string& path) { return osgDB::getRealPath(path); }

// Restores the data-file path list when a scope ends, also on an early return.
class DataPathScope
{
public:
    explicit DataPathScope(const std::string& folder) : _saved(osgDB::Registry::instance()->getDataFilePathList())
    {
        osgDB::FilePathList only;
        only.push_back(folder);
        osgDB::Registry::instance()->setDataFilePathList(only);
    }
    ~DataPathScope() { osgDB::Registry::instance()->setDataFilePathList(_saved); }
    const osgDB::FilePathList& saved() const { return _saved; }

private:
    osgDB::FilePathList _saved;
};
}

ExternalReferenceVisitor::ExternalReferenceVisitor(const osgDB::FilePathList& paths)
    : osg::NodeVisitor(osg::NodeVisitor::TRAVERSE_ALL_CHILDREN), libraryPaths(paths)
{
}

void ExternalReferenceVisitor::resolveAll(osg::Node& root, const std::string& modelPath)
{
    DataPathScope scope(osgDB::getFilePath(modelPath));
    ExternalReferenceVisitor visitor(scope.saved());
    visitor.pushResolving(modelPath);
    visitor.setTraversalMask(~0u);
    visitor.setNodeMaskOverride(~0u);
    root.accept(visitor);
}

void ExternalReferenceVisitor::pushResolving(const std::string& path)
{
    if (!path.empty()) resolving.push_back(identity(path));
}

std::string ExternalReferenceVisitor::find(const std::string& name, const osg::ProxyNode& proxy) const
{
    std::string found = osgDB::findDataFile(name, osgDB::CASE_SENSITIVE);
    if (!found.empty()) return found;
    if (!proxy.getDatabasePath().empty())
    {
        const std::string candidate = osgDB::concatPaths(proxy.getDatabasePath(), name);
        if (osgDB::fileExists(candidate)) return candidate;
    }
    return osgDB::findFileInPath(name, libraryPaths, osgDB::CASE_SENSITIVE);
}

void ExternalReferenceVisitor::apply(osg::ProxyNode& proxy)
{
    // Replacing the proxy in its parent may release it while we are still in here.
    osg::ref_ptr<osg::ProxyNode> keep(&proxy);
    OSG_WARN << "ProxyNode " << proxy.getName() << std::endl;

    if (proxy.getNumParents() == 0)
    {
        traverse(proxy);
        return;
    }
    osg::Group* parent = proxy.getParent(0);
    osg::ref_ptr<osg::Group> group = new osg::Group;
    bool anyFound = false;

    for (unsigned int i = 0; i < proxy.getNumFileNames(); ++i)
    {
        const std::string& name = proxy.getFileName(i);
        OSG_WARN << i << ": " << name << std::endl;
        if (name.empty()) continue;
        const std::string found = find(name, proxy);
        if (found.empty())
        {
            OSG_WARN << "Not found." << std::endl;
            continue;
        }
        anyFound = true;
        const std::string id = identity(found);
        if (std::find(resolving.begin(), resolving.end(), id) != resolving.end())
        {
            OSG_WARN << "Skipping " << found << ": it is already being resolved (a reference cycle)." << std::endl;
            continue;
        }
        Cache::const_iterator cached = cache.find(id);
        if (cached != cache.end())
        {
            OSG_WARN << "Duplicate hit" << std::endl;
            group->addChild(cached->second.get());
            continue;
        }

        // Read as an opened file is, knowing the files being resolved, so a loop is refused here as at load.
        const ModelFileReader::Result read = ModelFileReader::read(found, resolving);
        if (read.status != ModelFileReader::READ_OK || !read.node.valid())
        {
            OSG_WARN << found << ": " << read.detail << std::endl;
            continue;
        }
        osg::ref_ptr<osg::Node> node = read.node;
        group->addChild(node.get());
        cache[id] = node;

        const std::string folder = osgDB::getFilePath(found);
        resolving.push_back(id);
        {
            DataPathScope scope(folder);
            // Where the walk goes is debugging text: an export shows it only at the library's
            // information level.
            OSG_INFO << "Entering child with path " << folder << std::endl;
            node->accept(*this);
            OSG_INFO << "Exiting child." << std::endl;
        }
        resolving.pop_back();
    }

    if (!anyFound)
    {
        // Its content (if the reader loaded any) is already on screen: keep it as it is.
        traverse(proxy);
        return;
    }
    parent->replaceChild(&proxy, group.get());
}
