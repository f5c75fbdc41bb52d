/*
 * Lets a scene stream's inline image files be decoded by the probe rather than by an image plug-in
 * in this process. The reader is put first in the registry's list once; it accepts an image
 * extension only while a bounded read runs on the calling thread, and it keeps that lowercased
 * extension in a thread-local. The stream form of readImage then hands all of the stream's bytes,
 * with that extension, to ModelFileReader::readImageBytes. So on one thread acceptsExtension has
 * to come before readImage; the file-name form of readImage handles nothing.
 */
#include "loading/EmbeddedImageReader.h"

#include "loading/BoundedInputIterator.h"
#include "loading/ModelFileReader.h"
#include "loading/PluginLibraryPolicy.h"

#include <osg/Notify>
#include <osgDB/FileNameUtils>
#include <osgDB/Registry>

#include <algorithm>
#include <iterator>
#include <mutex>
#include <thread>

namespace
{
// The library hands the reader the bytes, not the name they were stored under; it asked for the
// reader by that name's extension just before, on the same thread.
thread_local std::string t_extension;
}

void EmbeddedImageReader::install()
{
    static std::once_flag once;
    // call_once adds the reader a single time, however many threads call install.
    std::call_once(once, [] {
        osgDB::Registry* registry = osgDB::Registry::instance();
        osgDB::Registry::ReaderWriterList& readers = registry->getReaderWriterList();
        // At the front of the list, this reader is asked before any plug-in that claims the same
        // extensions.
        readers.insert(readers.begin(), new EmbeddedImageReader);
    });
}

EmbeddedImageReader::EmbeddedImageReader()
{
    for (const std::string& extension : PluginLibraryPolicy::imageExtensions())
        supportsExtension(extension, "image file stored in a scene stream");
}

bool EmbeddedImageReader::acceptsExtension(const std::string& extension) const
{
    // Refusing here outside a bounded read lets the registry move on to the library's own
    // plug-ins.
    if (!BoundedInputIterator::readingOnThisThread()) return false;
    const std::string lower = osgDB::convertToLowerCase(extension);
    const std::vector<std::string>& images = PluginLibraryPolicy::imageExtensions();
    if (std::find(images.begin(), images.end(), lower) == images.end()) return false;
    t_extension = lower;
    return true;
}

osgDB::ReaderWriter::ReadResult EmbeddedImageReader::readImage(std::istream& stream, const Options*) const
{
    // Reads the stream to its end, so the whole image file is held in memory at once.
    const std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    const ModelFileReader::ImageResult result = ModelFileReader::readImageBytes(bytes, t_extension);
    if (!result.image.valid())
    {
        OSG_WARN << "An image stored in the file was not read: " << result.detail << std::endl;
        // The probe's reason becomes the result's message.
        return ReadResult(result.detail);
    }
    return ReadResult(result.image.get());
}

osgDB::ReaderWriter::ReadResult EmbeddedImageReader::readImage(const std::string&, const Options*) const
{
    // Image files are read through the read-file callback, never here.
    return ReadResult(ReadResult::FILE_NOT_HANDLED);
}
