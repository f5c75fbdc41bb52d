// peram-probe [--memory BYTES] [--cpu SECONDS] [--image] -- FILE
//
// Reads FILE with the scene-graph library's plug-ins in a process of its own and writes what it read
// to standard output as a binary scene stream with every image as inline pixel data, so that the
// program never runs a plug-in reader or an image decoder on bytes from a file: it reads only that
// stream, with its bounded reader. With --image FILE is a texture image, handed back as the image of
// a texture on an otherwise empty group.
//
// Exits 0 when a scene was written, 10 when none was read, 11 when memory ran out (also inside an
// image the file names), 12 on any other exception, 13 when the file may not be read at all (not a
// regular file, or a format that is not admitted) and 2 on a wrong command line (1 is what a
// sanitizer's abort leaves). Files the scene refers to (proxies, pages) are not read here: the
// program asks for each of them again, so that it sees the whole chain of references.

#include "loading/BoundedAddressSpace.h"
#include "loading/LoadingDoor.h"
#include "loading/ReadableFile.h"

#include <osg/Group>
#include <osg/Texture2D>
#include <osgDB/FileNameUtils>
#include <osgDB/FileUtils>
#include <osgDB/ReadFile>
#include <osgDB/Registry>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
std::atomic<bool> s_memoryRanOut(false);
thread_local int t_depth = 0;

bool parseNumber(const char* text, unsigned long long& value)
{
    char* end = nullptr;
    value = std::strtoull(text, &end, 10);
    return end && end != text && *end == '\0';
}

void limit(int resource, unsigned long long soft, unsigned long long hard)
{
    struct rlimit value;
    value.rlim_cur = static_cast<rlim_t>(soft);
    value.rlim_max = static_cast<rlim_t>(hard);
    ::setrlimit(resource, &value);
}

// A plug-in that catches the exception still leaves this mark: a file that ran out of memory
// anywhere is a failure, whatever part of it was read.
void onOutOfMemory()
{
    s_memoryRanOut = true;
    std::set_new_handler(nullptr);
    throw std::bad_alloc();
}

/** Reads the one file and the images it names; refuses every other file. */
class ProbeReadFileCallback : public osgDB::ReadFileCallback
{
public:
    explicit ProbeReadFileCallback(osgDB::ReadFileCallback* previous) : _previous(previous) {}

    osgDB::ReaderWriter::ReadResult readNode(const std::string& filename, const osgDB::Options* options) override
    {
        if (t_depth > 0) return osgDB::ReaderWriter::ReadResult("references are read by the program");
        return guarded(filename, options, ReadableFile::MODEL);
    }

    osgDB::ReaderWriter::ReadResult readImage(const std::string& filename, const osgDB::Options* options) override
    {
        return guarded(filename, options, ReadableFile::IMAGE);
    }

    osgDB::ReaderWriter::ReadResult readObject(const std::string& filename, const osgDB::Options* options) override
    {
        // Fonts are found and read by the program's font locator.
        if (_previous && LoadingDoor::isFontRequest(filename)) return _previous->readObject(filename, options);
        return osgDB::ReaderWriter::ReadResult("only models and images are read");
    }
    osgDB::ReaderWriter::ReadResult readHeightField(const std::string&, const osgDB::Options*) override
    {
        return osgDB::ReaderWriter::ReadResult("only models and images are read");
    }
    osgDB::ReaderWriter::ReadResult readShader(const std::string&, const osgDB::Options*) override
    {
        return osgDB::ReaderWriter::ReadResult("only models and images are read");
    }
    osgDB::ReaderWriter::ReadResult readScript(const std::string&, const osgDB::Options*) override
    {
        return osgDB::ReaderWriter::ReadResult("scripts are never read");
    }
    osgDB::ReaderWriter::ReadResult openArchive(const std::string&, osgDB::ReaderWriter::ArchiveStatus, unsigned int,
                                                const osgDB::Options*) override
    {
        return osgDB::ReaderWriter::ReadResult("archives are not read");
    }

private:
    osgDB::ReaderWriter::ReadResult guarded(const std::string& filename, const osgDB::Options* options,
                                            ReadableFile::Kind kind)
    {
        const std::string found = osgDB::findDataFile(filename, options);
        if (found.empty()) return osgDB::ReaderWriter::ReadResult::FILE_NOT_FOUND;
        unsigned long long size = 0;
        std::string reason;
        if (!ReadableFile::check(found, kind, size, reason)) return osgDB::ReaderWriter::ReadResult(reason);
        ++t_depth;
        struct Leave
        {
            ~Leave() { --t_depth; }
        } leave;
        osgDB::Registry* registry = osgDB::Registry::instance();
        return kind == ReadableFile::MODEL ? registry->readNodeImplementation(found, options)
                                           : registry->readImageImplementation(found, options);
    }

    osg::ref_ptr<osgDB::ReadFileCallback> _previous;
};

osg::ref_ptr<osg::Node> readImageAsScene(const std::string& path)
{
    osg::ref_ptr<osg::Image> image = osgDB::readRefImageFile(path, osgDB::Registry::instance()->getOptions());
    if (!image.valid() || !image->data()) return nullptr;
    osg::ref_ptr<osg::Group> group = new osg::Group;
    group->getOrCreateStateSet()->setTextureAttribute(0, new osg::Texture2D(image.get()));
    return group;
}

bool writeScene(const osg::Node& node)
{
    osgDB::ReaderWriter* writer = osgDB::Registry::instance()->getReaderWriterForExtension("osgb");
    if (!writer) return false;
    osg::ref_ptr<osgDB::Options> options = new osgDB::Options("WriteImageHint=IncludeData");
    const osgDB::ReaderWriter::WriteResult result = writer->writeNode(node, std::cout, options.get());
    std::cout.flush();
    return result.success() && std::cout.good();
}
}

int main(int argc, char** argv)
{
    unsigned long long memory = 0, cpu = 0;
    bool image = false;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--memory") == 0 && i + 1 < argc && parseNumber(argv[i + 1], memory))
            ++i;
        else if (std::strcmp(argv[i], "--cpu") == 0 && i + 1 < argc && parseNumber(argv[i + 1], cpu))
            ++i;
        else if (std::strcmp(argv[i], "--image") == 0)
            image = true;
        else if (std::strcmp(argv[i], "--") == 0 && i + 1 < argc)
        {
            path = argv[i + 1];
            break;
        }
        else
            return 2;
    }
    if (!path) return 2;

    // Sanitizer builds map terabytes of shadow memory: an address-space cap would stop them at once.
    if (memory > 0 && BoundedAddressSpace::supported()) limit(RLIMIT_AS, memory, memory);
    if (cpu > 0) limit(RLIMIT_CPU, cpu, cpu + 1);
    LoadingDoor::restrictPlugins();
    osgDB::Registry* registry = osgDB::Registry::instance();
    registry->setReadFileCallback(new ProbeReadFileCallback(registry->getReadFileCallback()));

    // The command line is parsed and the limits are set; nothing of the file has been touched yet.

    unsigned long long size = 0;
    std::string reason;
    if (!ReadableFile::check(path, image ? ReadableFile::IMAGE : ReadableFile::MODEL, size, reason)) ::_exit(13);

    std::set_new_handler(onOutOfMemory);
    int status = 10;
    try
    {
        osg::ref_ptr<osg::Node> node =
            image ? readImageAsScene(path) : osgDB::readRefNodeFile(path, registry->getOptions());
        if (s_memoryRanOut)
            status = 11;
        else if (node.valid())
            status = writeScene(*node) ? 0 : 12;
    }
    catch (const std::bad_alloc&)
    {
        status = 11;
    }
    catch (...)
    {
        status = 12;
    }
    if (s_memoryRanOut) status = 11;
    // The verdict is all that is wanted: skip the teardown of the library's singletons.
    ::_exit(status);
}
