/*
 * Checks ParallelKdTreeBuilder::build against osg::KdTree::build on generated bumpy grids drawn as
 * triangles, quads, lines and points, with some degenerate primitives. Both trees must have the
 * same vertex and primitive indices, the same count of degenerate primitives, and the same nodes
 * once numbering is ignored. For surface modes, random segments must find the same hits through
 * either tree. Each comparison runs with 1, 3 and 8 threads. A further test covers index lists of
 * each width and a cut-short vertex run, and a last one checks that no tree is built where the
 * library builds none.
 */
#include "scene/ParallelKdTreeBuilder.h"

#include <gtest/gtest.h>
#include <osg/Geometry>
#include <osg/KdTree>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include <algorithm>
#include <functional>
#include <random>
#include <tuple>
#include <vector>

namespace
{
/** A bumpy grid of cells x cells quads drawn as the mode says, with some degenerate primitives. */
osg::ref_ptr<osg::Geometry> grid(int cells, GLenum mode, unsigned int seed)
{
    // Seeded, so a given seed always gives the same heights and both builders see identical
    // geometry.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> height(-2.f, 2.f);
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) vertices->push_back(osg::Vec3(float(i), float(j) * 0.7f, height(random)));
    osg::ref_ptr<osg::DrawElementsUInt> elements = new osg::DrawElementsUInt(mode);
    const unsigned int row = cells + 1;
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i)
        {
            // These are the four corners of cell (i, j). With cells = 120, row is 121, so cell (0,
            // 0) has a=0, b=1, c=122 and d=121.
            const unsigned int a = j * row + i, b = a + 1, c = a + row + 1, d = a + row;
            switch (mode)
            {
            case GL_TRIANGLES:
                for (unsigned int k : {a, b, c, a, c, d}) elements->push_back(k);
                // Cells where i + j is a multiple of 17 get an extra triangle that repeats a,
                // which has no area.
                if ((i + j) % 17 == 0)
                    for (unsigned int k : {a, a, b}) elements->push_back(k); // degenerate
                break;
            case GL_QUADS:
                for (unsigned int k : {a, b, c, d}) elements->push_back(k);
                break;
            case GL_LINES:
                for (unsigned int k : {a, c, b, b}) elements->push_back(k); // the second is degenerate
                break;
            // Any other mode, here points, gets one index per cell.
            default: elements->push_back(a); break;
            }
        }
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setVertexArray(vertices.get());
    geometry->addPrimitiveSet(elements.get());
    if (mode == GL_TRIANGLES)
        geometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(row * 2)));
    return geometry;
}

/** A tree's nodes whatever their numbering: each leaf's primitives and each node's box. */
std::vector<std::tuple<bool, int, int, float, float, float, float, float, float>> shape(const osg::KdTree& tree)
{
    std::vector<std::tuple<bool, int, int, float, float, float, float, float, float>> nodes;
    for (const osg::KdTree::KdNode& n : tree.getNodes())
    {
        // In the library's nodes, a negative first field marks a leaf, whose two fields locate its
        // primitives. An inner node's fields point at its children, whose numbers depend on build
        // order, so they are stored as zero.
        const bool leaf = n.first < 0;
        nodes.emplace_back(leaf, leaf ? n.first : 0, leaf ? n.second : 0, n.bb.xMin(), n.bb.yMin(), n.bb.zMin(),
                           n.bb.xMax(), n.bb.yMax(), n.bb.zMax());
    }
    // Sorting removes the dependence on node order, so two trees compare equal whenever they hold
    // the same nodes.
    std::sort(nodes.begin(), nodes.end());
    return nodes;
}

/** What a segment finds on the geometry with the tree: primitive and ratio of every hit. */
std::vector<std::pair<unsigned int, double>> hits(osg::Geometry& geometry, const osg::Vec3& a, const osg::Vec3& b)
{
    osg::ref_ptr<osgUtil::LineSegmentIntersector> intersector = new osgUtil::LineSegmentIntersector(a, b);
    osgUtil::IntersectionVisitor visitor(intersector.get());
    // Makes the visitor use the tree set as the geometry's shape, so the hits depend on that tree.
    visitor.setUseKdTreeWhenAvailable(true);
    geometry.accept(visitor);
    std::vector<std::pair<unsigned int, double>> found;
    for (const auto& hit : intersector->getIntersections()) found.emplace_back(hit.primitiveIndex, hit.ratio);
    return found;
}
}

// The tree is the library's, node for node apart from their numbers, on one thread and on many;
// segments find the same primitives at the same places through either.
TEST(ParallelKdTreeBuilder, BuildsTheLibrarysTree)
{
    for (GLenum mode : {GL_TRIANGLES, GL_QUADS, GL_LINES, GL_POINTS})
        for (unsigned int threads : {1u, 3u, 8u})
        {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << threads << " threads");
            osg::ref_ptr<osg::Geometry> geometry = grid(120, mode, mode + 7);
            osg::KdTree::BuildOptions options;
            // Sixteen primitives per leaf makes the tree deeper than the default would.
            options._targetNumTrianglesPerLeaf = 16;
            osg::ref_ptr<osg::KdTree> theirs = new osg::KdTree;
            ASSERT_TRUE(theirs->build(options, geometry.get()));
            osg::ref_ptr<osg::KdTree> ours = ParallelKdTreeBuilder::build(*geometry, options, threads);
            ASSERT_TRUE(ours.valid());

            EXPECT_EQ(ours->getVertexIndices(), theirs->getVertexIndices());
            EXPECT_EQ(ours->getPrimitiveIndices(), theirs->getPrimitiveIndices());
            EXPECT_EQ(ours->_degenerateCount, theirs->_degenerateCount);
            ASSERT_EQ(ours->getNodes().size(), theirs->getNodes().size());
            EXPECT_TRUE(shape(*ours) == shape(*theirs)) << "the nodes differ";

            // Line and point primitives are left out of the segment checks.
            if (mode != GL_TRIANGLES && mode != GL_QUADS) continue;
            std::mt19937 random(threads);
            // x from -5 to 125 and y from -5 to 90 cover the grid, which spans 0 to 120 and 0 to
            // 84, plus a margin. Each segment runs from z = 10 down to -10, through all heights.
            std::uniform_real_distribution<float> x(-5.f, 125.f), y(-5.f, 90.f);
            for (int i = 0; i < 200; ++i)
            {
                const osg::Vec3 a(x(random), y(random), 10.f), b(x(random), y(random), -10.f);
                // Swapping only the shape of the same geometry means the two hit lists can differ
                // only through the tree.
                geometry->setShape(theirs.get());
                const auto expected = hits(*geometry, a, b);
                geometry->setShape(ours.get());
                EXPECT_EQ(hits(*geometry, a, b), expected) << "segment " << i;
            }
        }
}

// A large mesh of plain triangle lists is collected on several threads: its lists of 32-, 16- and 8-bit
// indices and its runs of vertices (one cut short), with degenerate triangles, give the library's tree.
TEST(ParallelKdTreeBuilder, CollectsTheTrianglesOfALargeMeshAsTheLibraryDoes)
{
    osg::ref_ptr<osg::Geometry> geometry = grid(190, GL_TRIANGLES, 5);
    // Removes the strip, which grid() added as the second primitive set.
    geometry->removePrimitiveSet(1); // the strip: a mesh of lists only
    osg::ref_ptr<osg::DrawElementsUShort> shorts = new osg::DrawElementsUShort(GL_TRIANGLES);
    // 9, 9, 10 repeats a vertex, so it is the degenerate triangle here. Index 500 lies within the
    // 191² vertices.
    for (unsigned short k : {7, 8, 200, 9, 9, 10, 300, 301, 500}) shorts->push_back(k); // one degenerate
    geometry->addPrimitiveSet(shorts.get());
    osg::ref_ptr<osg::DrawElementsUByte> bytes = new osg::DrawElementsUByte(GL_TRIANGLES);
    for (unsigned char k : {1, 2, 192, 3, 4, 193}) bytes->push_back(k);
    geometry->addPrimitiveSet(bytes.get());
    // A run of 31 vertices from vertex 3 gives ten whole triangles with one vertex left over.
    geometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 3, 31));
    osg::KdTree::BuildOptions options;
    osg::ref_ptr<osg::KdTree> theirs = new osg::KdTree;
    ASSERT_TRUE(theirs->build(options, geometry.get()));
    // Makes sure the degenerate path is actually exercised, so equal counts are a real check.
    ASSERT_GT(theirs->_degenerateCount, 0u);
    for (unsigned int threads : {1u, 3u, 8u})
    {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        osg::ref_ptr<osg::KdTree> ours = ParallelKdTreeBuilder::build(*geometry, options, threads);
        ASSERT_TRUE(ours.valid());
        EXPECT_EQ(ours->getVertexIndices(), theirs->getVertexIndices());
        EXPECT_EQ(ours->getPrimitiveIndices(), theirs->getPrimitiveIndices());
        EXPECT_EQ(ours->_degenerateCount, theirs->_degenerateCount);
        EXPECT_TRUE(shape(*ours) == shape(*theirs)) << "the nodes differ";
    }
}

TEST(ParallelKdTreeBuilder, BuildsNoTreeWhereTheLibraryBuildsNone)
{
    osg::KdTree::BuildOptions options;
    osg::ref_ptr<osg::Geometry> tiny = grid(1, GL_TRIANGLES, 1); // four vertices, as many as a leaf holds
    // The library builds no tree for so few vertices, so the builder must return an empty
    // reference too.
    EXPECT_FALSE(ParallelKdTreeBuilder::build(*tiny, options, 4).valid());
    osg::ref_ptr<osg::Geometry> flat = new osg::Geometry;
    // A vertex array of 2-component vectors, with no primitive sets, must yield no tree.
    flat->setVertexArray(new osg::Vec2Array(100));
    EXPECT_FALSE(ParallelKdTreeBuilder::build(*flat, options, 4).valid());
}
