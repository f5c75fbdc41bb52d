#include "scene/ModelPreparationVisitor.h"

#include <osg/Geometry>
#include <osg/KdTree>

ModelPreparationVisitor::ModelPreparationVisitor(bool buildKdTrees)
    : osg::NodeVisitor(osg::NodeVisitor::TRAVERSE_ALL_CHILDREN), _buildKdTrees(buildKdTrees)
{
    setNodeMaskOverride(~0u);
}

void ModelPreparationVisitor::apply(osg::Drawable& drawable)
{
    osg::Geometry* geometry = drawable.asGeometry();
    if (!geometry) return;
    geometry->setUseDisplayList(false);
    geometry->setUseVertexBufferObjects(true);

    // The library's builder would replace any shape; a shape that came with the model is data.
    if (!_buildKdTrees || geometry->getShape()) return;
    osg::KdTree::BuildOptions options;
    osg::ref_ptr<osg::KdTree> tree = new osg::KdTree;
    if (!tree->build(options, geometry)) return;
    geometry->setShape(tree.get());
    ++_numKdTreesBuilt;
    _kdTreeBytes += sizeof(osg::KdTree) + tree->getNodes().capacity() * sizeof(osg::KdTree::KdNode) +
                    (tree->getPrimitiveIndices().capacity() + tree->getVertexIndices().capacity()) * sizeof(unsigned int);
}
