/*
 * Reads a model file into a node and reports the outcome as a Result with a status, a node and a
 * detail text. A ".peram" file is read as a binary stream by the osgb reader directly. Any other
 * file goes through the plugin registry by its own extension. Exceptions from the readers are
 * caught and turned into the detail text.
 */
#include "scene/ModelFileReader.h"

#include "common/FileNameHelpers.h"

#include <osgDB/ReadFile>
#include <osgDB/ReaderWriter>
#include <osgDB/Registry>

#include <exception>
#include <fstream>

ModelFileReader::Result ModelFileReader::readPeram(const std::string& path)
{
    Result result;
    std::ifstream stream(path.c_str(), std::ios::in | std::ios::binary);
    if (!stream)
    {
        result.status = OPEN_FAILED;
        return result;
    }
    // Without the osgb plugin, the status stays as Result sets it and only the detail explains.
    osgDB::ReaderWriter* rw = osgDB::Registry::instance()->getReaderWriterForExtension("osgb");
    if (!rw)
    {
        result.detail = "no reader for the binary stream";
        return result;
    }
    try
    {
        // Reading from the opened stream, not the path, lets the osgb reader ignore the ".peram"
        // extension.
        osgDB::ReaderWriter::ReadResult rr = rw->readNode(stream);
        if (rr.validNode())
        {
            result.node = rr.getNode();
            result.status = READ_OK;
        }
        else
            result.detail = rr.message();
    }
    catch (const std::exception& e)
    {
        result.detail = e.what();
    }
    catch (...)
    {
        result.detail = "unknown error";
    }
    return result;
}

ModelFileReader::Result ModelFileReader::readWithPlugins(const std::string& path)
{
    Result result;
    try
    {
        result.node = osgDB::readRefNodeFile(path, osgDB::Registry::instance()->getOptions());
    }
    catch (const std::exception& e)
    {
        result.detail = e.what();
    }
    catch (...)
    {
        result.detail = "unknown error";
    }
    // The status follows the node alone: a null node with no exception gives READ_FAILED with an
    // empty detail.
    result.status = result.node.valid() ? READ_OK : READ_FAILED;
    return result;
}

bool ModelFileReader::canOpen(const std::string& path)
{
    // Only tests that the file opens for reading; its contents are not checked.
    std::ifstream stream(path.c_str(), std::ios::in | std::ios::binary);
    return static_cast<bool>(stream);
}

ModelFileReader::Result ModelFileReader::read(const std::string& path)
{
    // The extension is compared in lower case, so "A.PERAM" also takes the stream path.
    return getLowerCaseExtension(path) == "peram" ? readPeram(path) : readWithPlugins(path);
}
