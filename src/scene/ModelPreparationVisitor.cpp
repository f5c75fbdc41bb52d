#include "scene/ModelPreparationVisitor.h"

#include <osg/Geometry>
#include <osg/KdTree>

#include <cstdint>
#include <sys/mman.h>
#include <vector>

namespace
{
/** Entries of a KdTree's vertex index list for a primitive set: per primitive its first index, its
    size and its vertices; an upper bound where the set has runs of several lengths. */
std::size_t vertexIndexEntries(const osg::PrimitiveSet& set, std::size_t& primitives)
{
    const std::size_t n = set.getNumIndices();
    std::size_t count = 0, size = 0;
    switch (set.getMode())
    {
    case GL_POINTS: count = n, size = 1; break;
    case GL_LINES: count = n / 2, size = 2; break;
    case GL_LINE_STRIP: count = n > 0 ? n - 1 : 0, size = 2; break;
    case GL_LINE_LOOP: count = n, size = 2; break;
    case GL_TRIANGLES: count = n / 3, size = 3; break;
    case GL_TRIANGLE_STRIP:
    case GL_TRIANGLE_FAN:
    case GL_POLYGON: count = n > 2 ? n - 2 : 0, size = 3; break;
    case GL_QUADS: count = n / 4, size = 4; break;
    case GL_QUAD_STRIP: count = n > 2 ? (n - 2) / 2 : 0, size = 4; break;
    default: break;
    }
    primitives += count;
    return count * (size + 2);
}

/** Large lists are filled once, in pages of 2 MB where the kernel gives them on request. */
void preferHugePages(const void* begin, std::size_t bytes)
{
    const std::uintptr_t huge = std::uintptr_t(2) << 20;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t first = (start + huge - 1) & ~(huge - 1), last = (start + bytes) & ~(huge - 1);
    if (last > first) static_cast<void>(::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE));
}

template <typename T> void reserveList(std::vector<T>& list, std::size_t size)
{
    if (size == 0) return;
    list.reserve(size);
    if (size * sizeof(T) >= (std::size_t(8) << 20)) preferHugePages(list.data(), size * sizeof(T));
}

/** The library's builder appends to the tree's two index lists one entry at a time without
    reserving them: on a large mesh most of its time went into growing them. */
void reserveIndexLists(osg::KdTree& tree, const osg::Geometry& geometry)
{
    std::size_t entries = 0, primitives = 0;
    for (unsigned int i = 0; i < geometry.getNumPrimitiveSets(); ++i)
        if (const osg::PrimitiveSet* set = geometry.getPrimitiveSet(i)) entries += vertexIndexEntries(*set, primitives);
    reserveList(tree.getVertexIndices(), entries);
    reserveList(tree.getPrimitiveIndices(), primitives);
}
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
    osg::KdTree::BuildOptions options;
    // Sixteen triangles per leaf instead of the library's four: measured on an 8-million-triangle
    // mesh the trees take 48 instead of 78 bytes per triangle (363 MB instead of 592 MB), while a
    // navigation step still costs about 3 microseconds.
    options._targetNumTrianglesPerLeaf = 16;
    osg::ref_ptr<osg::KdTree> tree = new osg::KdTree;
    reserveIndexLists(*tree, *geometry);
    if (!tree->build(options, geometry)) return;
    geometry->setShape(tree.get());
    ++_numKdTreesBuilt;
    _kdTreeBytes +=
        sizeof(osg::KdTree) + tree->getNodes().capacity() * sizeof(osg::KdTree::KdNode) +
        (tree->getPrimitiveIndices().capacity() + tree->getVertexIndices().capacity()) * sizeof(unsigned int);
}
