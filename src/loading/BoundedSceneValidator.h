#pragma once
#include <osg/Node>

#include <string>

/** Checks a scene read from a damaged file for what the rest of the program cannot survive even though
    every read succeeded: a node that is its own ancestor (a mutated object id that points back to a
    parent; every traversal would recurse until the stack is gone), and meshes whose primitives name
    vertices their arrays do not have (drawing them, or building their KdTrees, reads past the arrays). */
class BoundedSceneValidator
{
public:
    /** An empty string when the scene is sound, else what is wrong with it. */
    static std::string check(const osg::Node& root);

private:
    static std::string checkGeometry(const osg::Geometry& geometry);
};
