#pragma once
// Writing the scene-graph streams (".osgb" binary, ".osgt" ASCII) the one way the program does.
//
// The stream writer ignores the option string "Ascii" when it writes to a C++ stream: ASCII is
// chosen through the plug-in data "fileType". Its ASCII output keeps 6 significant digits
// unless told otherwise (4500000.123 becomes 4.5e+06), so every ASCII write asks for 15.

#include <osg/Node>
#include <osg/Object>
#include <osg/ref_ptr>
#include <osgDB/Options>

#include <iosfwd>
#include <string>

/** The significant digits of every ASCII stream the program writes. */
const int kAsciiStreamPrecision = 15;

/** Options for an ASCII stream write: a copy of `base` (when given) with "fileType" = "Ascii"
    and the precision of kAsciiStreamPrecision. */
osg::ref_ptr<osgDB::Options> makeAsciiStreamOptions(const osgDB::Options* base = nullptr);

/** Options for writing a file through the plug-in registry: a copy of `base` (when given)
    with the precision of kAsciiStreamPrecision, which the ".osgt" writer uses and the others
    ignore. */
osg::ref_ptr<osgDB::Options> makeFileWriteOptions(const osgDB::Options* base = nullptr);

/** Writes `node` to `out` as an ASCII (`ascii`) or binary stream, every image in it as its pixels
    (never as the name of a file). False when the stream plug-in is missing, the writer reports a
    failure or throws, or `out` is bad afterwards. */
bool writeNodeStream(const osg::Node& node, std::ostream& out, bool ascii);

/** Writes any stored object (a narrative list, a resource list) the same way. */
bool writeObjectStream(const osg::Object& object, std::ostream& out, bool ascii);
