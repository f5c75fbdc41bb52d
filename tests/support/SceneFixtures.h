#pragma once
#include <osg/Geode>
#include <osg/Group>
#include <osg/ref_ptr>

#include <string>

/** Small scenes made by our own code for the tests. */
namespace fixtures
{
/** A geode with one box of the given size at the centre. */
osg::ref_ptr<osg::Geode> box(const osg::Vec3& centre, float size, const std::string& name = "box");
/** A group holding one box. */
osg::ref_ptr<osg::Group> boxGroup(const std::string& name = "boxes");
/** Writes a node with the library's plug-in writer; false on failure. */
bool writeModel(const osg::Node& node, const std::string& path);
/** Writes a node as the program's own format (binary stream). */
bool writePeram(const osg::Node& node, const std::string& path);
/** The whole content of a file ("" when it cannot be read). */
std::string readFile(const std::string& path);
/** The bytes the library's binary writer makes of a node, with no options. */
std::string streamBytes(const osg::Node& node);
/** Writes raw bytes to a file. */
void writeBytes(const std::string& path, const std::string& bytes);
/** The text with one byte changed: the byte at `offset` into the first occurrence of `around`.
    Throws std::runtime_error when the text holds no `around`, so a fixture that no longer has the
    place a case damages fails the test instead of testing a sound copy. */
std::string withByteChanged(const std::string& text, const std::string& around, std::size_t offset, char byte);
/** Counts nodes whose class name is `className` under the node (all children, masks ignored). */
unsigned int countNodes(osg::Node& node, const std::string& className);
/** The first node of a class under the node, itself included, depth first (drawables too), or null. */
template <typename T> T* findFirst(osg::Node& node)
{
    if (T* found = dynamic_cast<T*>(&node)) return found;
    if (osg::Group* group = node.asGroup())
        for (unsigned int i = 0; i < group->getNumChildren(); ++i)
            if (T* found = findFirst<T>(*group->getChild(i))) return found;
    return nullptr;
}
}
