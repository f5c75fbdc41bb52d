/*
 * A visitor takes the KdTree off every geometry under the root, masks ignored, and keeps each
 * geometry and its tree by reference. The destructor puts each tree back, then runs model
 * preparation over the whole root. The root is held by reference, so the graph lives until the
 * restore.
 */
#include "scene/KdTreeWriteGuard.h"

#include "scene/ModelPreparationVisitor.h"

#include <osg/NodeVisitor>

namespace
{
class KdTreeCollector : public osg::NodeVisitor
{
public:
    explicit KdTreeCollector(std::vector<std::pair<osg::ref_ptr<osg::Geometry>, osg::ref_ptr<osg::KdTree>>>& out)
        : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN), _out(out)
    {
        setNodeMaskOverride(~0u);
    }

    void apply(osg::Drawable& drawable) override
    {
        osg::Geometry* geometry = drawable.asGeometry();
        if (!geometry) return;
        osg::KdTree* tree = dynamic_cast<osg::KdTree*>(geometry->getShape());
        if (!tree) return;
        _out.emplace_back(geometry, tree);
        // The shape is cleared, so the writer sees no tree while the guard lives.
        geometry->setShape(nullptr);
    }

private:
    std::vector<std::pair<osg::ref_ptr<osg::Geometry>, osg::ref_ptr<osg::KdTree>>>& _out;
};
} // namespace

KdTreeWriteGuard::KdTreeWriteGuard(osg::Node& root) : _root(&root)
{
    KdTreeCollector collector(_detached);
    root.accept(collector);
}

KdTreeWriteGuard::~KdTreeWriteGuard()
{
    for (auto& entry : _detached)
        if (!entry.first->getShape()) entry.first->setShape(entry.second.get());
    // Preparation builds trees only for geometry without a shape, so the restored trees stay.
    ModelPreparationVisitor prepare;
    _root->accept(prepare);
}
