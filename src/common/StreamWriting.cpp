#include "common/StreamWriting.h"

#include <osg/Notify>
#include <osgDB/Registry>

#include <exception>
#include <ostream>

namespace
{
// The stream plug-in reads the option string word by word and takes the word after
// "precision" as the number of digits.
std::string withPrecision(const std::string& optionString)
{
    std::string result = optionString;
    if (!result.empty()) result += ' ';
    result += "precision " + std::to_string(kAsciiStreamPrecision);
    return result;
}

osg::ref_ptr<osgDB::Options> copyOf(const osgDB::Options* base)
{
    if (!base) return new osgDB::Options;
    return static_cast<osgDB::Options*>(base->clone(osg::CopyOp::SHALLOW_COPY));
}

/** The options of every stream the program writes: its images go into it as their pixels. The
    writer would otherwise store only the name of an image that says it lives in a file (the hint
    an image keeps from the model it was read from: an ".osgt" model names its image files so), and
    the file would open without it elsewhere. */
osg::ref_ptr<osgDB::Options> streamOptions(bool ascii)
{
    osg::ref_ptr<osgDB::Options> options =
        ascii ? makeAsciiStreamOptions() : osg::ref_ptr<osgDB::Options>(new osgDB::Options);
    options->setPluginStringData("WriteImageHint", "IncludeData");
    return options;
}

osgDB::ReaderWriter* streamPlugin() { return osgDB::Registry::instance()->getReaderWriterForExtension("osgb"); }

template <typename Write> bool guardedWrite(std::ostream& out, Write write)
{
    bool written = false;
    try
    {
        written = write().success();
    }
    catch (const std::exception& e)
    {
        OSG_WARN << "Writing a stream failed: " << e.what() << std::endl;
        written = false;
    }
    catch (...)
    {
        written = false;
    }
    out.flush();
    return written && out.good();
}
}

osg::ref_ptr<osgDB::Options> makeAsciiStreamOptions(const osgDB::Options* base)
{
    osg::ref_ptr<osgDB::Options> options = copyOf(base);
    options->setPluginStringData("fileType", "Ascii");
    options->setOptionString(withPrecision(options->getOptionString()));
    return options;
}

osg::ref_ptr<osgDB::Options> makeFileWriteOptions(const osgDB::Options* base)
{
    osg::ref_ptr<osgDB::Options> options = copyOf(base);
    options->setOptionString(withPrecision(options->getOptionString()));
    return options;
}

bool writeNodeStream(const osg::Node& node, std::ostream& out, bool ascii)
{
    osgDB::ReaderWriter* rw = streamPlugin();
    if (!rw) return false;
    osg::ref_ptr<osgDB::Options> options = streamOptions(ascii);
    return guardedWrite(out, [&] { return rw->writeNode(node, out, options.get()); });
}

bool writeObjectStream(const osg::Object& object, std::ostream& out, bool ascii)
{
    osgDB::ReaderWriter* rw = streamPlugin();
    if (!rw) return false;
    osg::ref_ptr<osgDB::Options> options = streamOptions(ascii);
    return guardedWrite(out, [&] { return rw->writeObject(object, out, options.get()); });
}
