/*
 * Builds small test scenes, writes them in the library's formats and the program's own, reads and
 * rewrites raw bytes, and inspects node trees. withByteChanged damages a copy of bytes taken from
 * streamBytes or readFile at a known marker, and writeBytes puts the copy on disk for loaders to
 * read. countNodes walks a tree with a visitor that matches exact class names.
 */
#include "support/SceneFixtures.h"

#include "common/StreamWriting.h"

#include <osg/NodeVisitor>
#include <osg/Shape>
#include <osg/ShapeDrawable>
#include <osgDB/Registry>
#include <osgDB/WriteFile>

#include <fstream>
#include <stdexcept>
#include <sstream>

namespace fixtures
{
osg::ref_ptr<osg::Geode> box(const osg::Vec3& centre, float size, const std::string& name)
{
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->setName(name);
    geode->addDrawable(new osg::ShapeDrawable(new osg::Box(centre, size)));
    return geode;
}

osg::ref_ptr<osg::Group> boxGroup(const std::string& name)
{
    osg::ref_ptr<osg::Group> group = new osg::Group;
    group->setName(name);
    group->addChild(box(osg::Vec3(), 1.0f).get());
    return group;
}

bool writeModel(const osg::Node& node, const std::string& path) { return osgDB::writeNodeFile(node, path); }

bool writePeram(const osg::Node& node, const std::string& path)
{
    std::ofstream out(path.c_str(), std::ios::out | std::ios::binary);
    // Success needs both the writer's result and a good stream after closing, so an error found
    // when the file is flushed also returns false.
    const bool ok = writeNodeStream(node, out, false);
    out.close();
    return ok && out.good();
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string streamBytes(const osg::Node& node)
{
    std::stringstream out;
    osg::ref_ptr<osgDB::Options> options = new osgDB::Options;
    // The osgb writer comes straight from the registry with default options, so the bytes do not
    // depend on any file name.
    osgDB::Registry::instance()->getReaderWriterForExtension("osgb")->writeNode(node, out, options.get());
    return out.str();
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path.c_str(), std::ios::out | std::ios::binary);
    out << bytes;
}

std::string withByteChanged(const std::string& text, const std::string& around, std::size_t offset, char byte)
{
    const std::string::size_type at = text.find(around);
    // An offset past the end of `around` is refused too, so the changed byte lies inside the found
    // text. E.g. text "abcXYZ", around "XY" and offset 1 replace the Y at index 4.
    if (at == std::string::npos || offset >= around.size())
        throw std::runtime_error("the fixture holds no \"" + around + "\" to change");
    std::string changed = text;
    changed[at + offset] = byte;
    return changed;
}

namespace
{
class Counter : public osg::NodeVisitor
{
public:
    explicit Counter(const std::string& name) : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN), _name(name)
    {
        // An all-ones override mask makes the visitor enter nodes whose own mask is zero, so
        // hidden nodes are counted as well.
        setNodeMaskOverride(~0u);
    }
    void apply(osg::Node& node) override
    {
        // The class name must match exactly, so a subclass that reports its own class name is not
        // counted under its base's name.
        if (_name == node.className()) ++count;
        traverse(node);
    }
    unsigned int count = 0;

private:
    std::string _name;
};
}

unsigned int countNodes(osg::Node& node, const std::string& className)
{
    Counter counter(className);
    node.accept(counter);
    return counter.count;
}
}
