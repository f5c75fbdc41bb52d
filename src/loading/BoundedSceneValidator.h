#pragma once
#include <osg/Node>

#include <string>

/** Checks a scene read from a damaged file for what the rest of the program cannot survive even though
    every read succeeded, before anything else touches it.

    One table (in the source) names every class a scene may hold and what each must satisfy: meshes
    whose primitives stay within their arrays and whose per-vertex arrays are as long as the vertices,
    lists that must agree (billboard positions and drawables, level-of-detail ranges and children,
    switch values and children), images and state whose values are ones GL accepts, no buffer objects
    of the file's own (the program makes its own). An object of any other class is refused. Every
    node is looked at without recursion, and a node that is its own ancestor (a mutated object id that
    points back to a parent) is refused. */
class BoundedSceneValidator
{
public:
    /** Checks the scene, and repairs it where that loses nothing that could be drawn: drops the
        drawables whose vertices are not all finite numbers (one warning for all of them), so that the
        model has a finite bound, drops the buffer objects stored with arrays and images, and
        keeps every texture's images after it is drawn (whatever the file's "free image data
        after apply" flag says).
        An empty string when the scene is then sound, else what is wrong with it. */
    static std::string checkAndDropNonFinite(osg::Node& root);
};
