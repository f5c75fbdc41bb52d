#include "scene/ModelPreparationVisitor.h"

#include "scene/ParallelKdTreeBuilder.h"

#include <osg/Geometry>
#include <osg/KdTree>

#include <algorithm>
#include <cstring>
#include <thread>

namespace
{
/** A large mesh's tree is divided on up to this many threads. */
unsigned int builderThreads() { return std::min(8u, std::max(1u, std::thread::hardware_concurrency())); }
}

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
    // A skinned or morphing mesh gets new vertices every frame: a tree of the first ones would answer
    // intersections with a pose the mesh has left, and without one they are tested against the mesh
    // as it is drawn.
    if (std::strcmp(geometry->libraryName(), "osgAnimation") == 0) return;
    osg::KdTree::BuildOptions options;
    // Sixteen triangles per leaf instead of the library's four: measured on an 8-million-triangle
    // mesh the trees take 48 instead of 78 bytes per triangle (363 MB instead of 592 MB), while a
    // navigation step still costs about 3 microseconds.
    options._targetNumTrianglesPerLeaf = 16;
    osg::ref_ptr<osg::KdTree> tree = ParallelKdTreeBuilder::build(*geometry, options, builderThreads());
    if (!tree.valid()) return;
    geometry->setShape(tree.get());
    ++_numKdTreesBuilt;
    _kdTreeBytes +=
        sizeof(osg::KdTree) + tree->getNodes().capacity() * sizeof(osg::KdTree::KdNode) +
        (tree->getPrimitiveIndices().capacity() + tree->getVertexIndices().capacity()) * sizeof(unsigned int);
}
