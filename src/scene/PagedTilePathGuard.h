#pragma once
#include <osg/Node>
#include <osg/PagedLOD>
#include <osg/ref_ptr>

#include <string>
#include <utility>
#include <vector>

/** Keeps the author's folders out of a written file: while it lives, every paged node of a graph
    whose tiles lie in `folder` (the written file's) or below it names their folder relative to it
    (none at all beside it, which a reader takes as the file's own), and the absolute folders come
    back when it is destroyed. Tiles elsewhere keep their absolute folder, the one place they are. */
class PagedTilePathGuard
{
public:
    PagedTilePathGuard(osg::Node& root, const std::string& folder);
    ~PagedTilePathGuard();
    PagedTilePathGuard(const PagedTilePathGuard&) = delete;
    PagedTilePathGuard& operator=(const PagedTilePathGuard&) = delete;

    /** The folder of a paged node's tiles as a file in `folder` stores it: relative where it is
        `folder` or below it ("" for `folder` itself), else as it is. */
    static std::string storedTileFolder(const std::string& tileFolder, const std::string& folder);

private:
    std::vector<std::pair<osg::ref_ptr<osg::PagedLOD>, std::string>> _changed;
};
