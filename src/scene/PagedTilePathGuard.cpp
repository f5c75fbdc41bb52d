/*
 * Rewrites the tile folders of paged nodes relative to a written file's folder while the guard
 * lives, and restores them afterwards. The constructor walks the graph for every PagedLOD,
 * rewrites each folder whose stored form differs, and records the old folder; the destructor
 * writes each recorded folder back.
 */
#include "scene/PagedTilePathGuard.h"

#include <osg/NodeVisitor>
#include <osgDB/FileNameUtils>

namespace
{
/** A folder without "." and ".." steps and links, ending in '/'; as it is where it does not exist. */
std::string canonicalFolder(const std::string& folder)
{
    std::string real = osgDB::getRealPath(folder.empty() ? std::string(".") : folder);
    // The trailing '/' makes the prefix test in storedTileFolder match whole folder names, so
    // "/a/b/" is no prefix of "/a/bc/".
    if (real.empty() || real.back() != '/') real += '/';
    return real;
}

class PagedNodes : public osg::NodeVisitor
{
public:
    // The mask override also visits paged nodes hidden by node masks.
    PagedNodes() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) { setNodeMaskOverride(~0u); }
    void apply(osg::PagedLOD& node) override
    {
        found.push_back(&node);
        traverse(node);
    }
    std::vector<osg::ref_ptr<osg::PagedLOD>> found;
};
}

std::string PagedTilePathGuard::storedTileFolder(const std::string& tileFolder, const std::string& folder)
{
    if (tileFolder.empty() || !osgDB::isAbsolutePath(tileFolder)) return tileFolder;
    const std::string tiles = canonicalFolder(tileFolder);
    const std::string file = canonicalFolder(folder);
    // Example: tiles "/a/b/t/" under file folder "/a/b/" becomes "t/"; the same folder gives "".
    if (tiles.compare(0, file.size(), file) != 0) return tileFolder;
    return tiles.substr(file.size());
}

PagedTilePathGuard::PagedTilePathGuard(osg::Node& root, const std::string& folder)
{
    PagedNodes walk;
    root.accept(walk);
    for (const osg::ref_ptr<osg::PagedLOD>& node : walk.found)
    {
        const std::string stored = storedTileFolder(node->getDatabasePath(), folder);
        // Unchanged folders are not recorded, so the destructor touches only rewritten nodes.
        if (stored == node->getDatabasePath()) continue;
        _changed.emplace_back(node, node->getDatabasePath());
        node->setDatabasePath(stored);
    }
}

PagedTilePathGuard::~PagedTilePathGuard()
{
    for (const auto& changed : _changed) changed.first->setDatabasePath(changed.second);
}
