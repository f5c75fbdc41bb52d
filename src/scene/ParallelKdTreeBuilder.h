#pragma once
#include <osg/Geometry>
#include <osg/KdTree>

/** Builds the same KdTree as the library's builder (the same primitives, the same divisions at the
    middle of each box, the same leaves and bounds) with the lower levels divided on several threads.
    The library's builder runs on one thread, and on a mesh of millions of triangles it was most of
    what opening the model cost after the read. Node numbers differ from the library's; what an
    intersection finds does not. */
class ParallelKdTreeBuilder
{
public:
    /** The tree of a geometry with a Vec3Array of vertices, or null where the library builds none
        (no such array, or no more vertices than a leaf holds). */
    static osg::ref_ptr<osg::KdTree> build(osg::Geometry& geometry, const osg::KdTree::BuildOptions& options,
                                           unsigned int threads);
};
