#pragma once
#include <osg/Array>
#include <osg/Node>

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

/** The walk of the scene check (BoundedSceneValidator) and the form of its class table's rows, shared
    by the checks of the core classes and those of the library's node kits (NodeKitSceneChecks). */
namespace scenecheck
{
class SceneWalk;
/** One check of an object of a given class; an empty string when the object passes. */
using Check = std::string (*)(osg::Object& object, SceneWalk& walk);
/** Rows of the class table: a class as "library::Class" and the checks its objects must pass. */
using ClassRows = std::vector<std::pair<std::string, std::vector<Check>>>;

/** Walks a scene: every node without recursion, and the objects the nodes hold (state, arrays,
    images, callbacks), each once, each checked by the checks its class has in the table. */
class SceneWalk
{
public:
    std::string run(osg::Node& root);
    /** Checks an object the scene holds (nothing when it is null or was checked already). */
    std::string visit(osg::Object* object);
    /** A drawable to take out of the scene after the walk. */
    void drop(osg::Node& drawable) { _dropped.push_back(&drawable); }
    /** An object that must agree with others of the scene, checked once the walk has seen them all
        (the animation kit's channels and the callbacks they drive). */
    void noteLinked(osg::Object& object) { _linked.push_back(&object); }
    const std::vector<osg::Object*>& linked() const { return _linked; }

private:
    std::string checkClass(osg::Object& object);

    std::unordered_set<const osg::Object*> _seen;
    std::vector<osg::ref_ptr<osg::Node>> _dropped;
    std::vector<osg::Object*> _linked;
};

/** A node's state and callbacks. */
std::string checkNodeParts(osg::Object& object, SceneWalk& walk);
/** A mesh: its arrays and primitive sets agree, and what a file may not set (buffer objects) is dropped. */
std::string checkGeometry(osg::Object& object, SceneWalk& walk);
/** Whether every coordinate of a vertex array is a finite number (arrays of other types hold integers). */
bool finiteArray(const osg::Array& array);

/** The rows of the node kits' classes. */
const ClassRows& nodeKitRows();
/** What the node kits' objects noted during the walk must satisfy together. */
std::string checkNodeKitLinks(const SceneWalk& walk);
}
