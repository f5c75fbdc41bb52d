/*
 * Only for an ".ive" write, a visitor walks the whole graph, masks ignored, noting each parent of
 * a program node and whether any particle system is drawn. The constructor records each such
 * parent's full child list and detaches its program-node children. The destructor empties those
 * parents and re-adds the recorded lists, so the children come back in their old order. Particles
 * only set the reason text; nothing is removed for them.
 */
#include "scene/ExportFormatGuard.h"

#include "modelinfo/ModelInformation.h"
#include "narratives/Narrative.h"
#include "resources/EResourcesList.h"
#include "widgets/Widget.h"

#include <osg/NodeVisitor>
#include <osgParticle/ParticleSystem>

#include <algorithm>
#include <set>

namespace
{
/** The groups that hold program nodes, and whether a particle system is drawn anywhere. */
class ProgramNodeSearch : public osg::NodeVisitor
{
public:
    // With the mask override every node is visited, so switched-off program nodes are taken out
    // too.
    ProgramNodeSearch() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) { setNodeMaskOverride(~0u); }

    void apply(osg::Node& node) override
    {
        if (ExportFormatGuard::isProgramNode(node))
        {
            // Taken out with all it holds: nothing below it is written either.
            for (osg::Group* parent : node.getParents())
                if (std::find(holders.begin(), holders.end(), parent) == holders.end()) holders.push_back(parent);
            return;
        }
        traverse(node);
    }
    void apply(osg::Drawable& drawable) override
    {
        // A particle system under a program node is not seen, since the walk stops at that node;
        // it leaves the graph with it anyway.
        if (dynamic_cast<osgParticle::ParticleSystem*>(&drawable)) particles = true;
    }

    std::vector<osg::Group*> holders;
    bool particles = false;
};
} // namespace

bool ExportFormatGuard::isProgramNode(const osg::Node& node)
{
    return dynamic_cast<const ModelInformation*>(&node) || dynamic_cast<const Narrative*>(&node) ||
           dynamic_cast<const EResourcesList*>(&node) || dynamic_cast<const osgNewWidget::Widget*>(&node);
}

ExportFormatGuard::ExportFormatGuard(osg::Node& root, const std::string& extension)
{
    // Any other extension leaves the graph untouched and `getUnstorable` empty.
    if (extension != "ive") return;
    ProgramNodeSearch search;
    root.accept(search);
    if (search.particles) _unstorable = "the \".ive\" format cannot hold particle systems";
    for (osg::Group* group : search.holders)
    {
        std::vector<osg::ref_ptr<osg::Node>> children;
        // Every child is kept, not only program nodes. For example, children A, P, B with P a
        // program node become A, B now and A, P, B again later.
        for (unsigned int i = 0; i < group->getNumChildren(); ++i) children.emplace_back(group->getChild(i));
        _groups.emplace_back(group, children);
        // The loop walks indices downward, so a removal does not shift the indices still to visit.
        for (unsigned int i = group->getNumChildren(); i-- > 0;)
            if (isProgramNode(*group->getChild(i))) group->removeChildren(i, 1);
    }
}

ExportFormatGuard::~ExportFormatGuard()
{
    for (const auto& held : _groups)
    {
        osg::Group& group = *held.first;
        // The group is cleared and the list re-added, so anything added to the group while the
        // guard lived is dropped too.
        group.removeChildren(0, group.getNumChildren());
        for (const osg::ref_ptr<osg::Node>& child : held.second) group.addChild(child.get());
    }
}
