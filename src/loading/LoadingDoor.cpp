/*
 * Routes every file read the library makes through one read-file callback. readObject sorts a
 * request by its extension: fonts go to the callback installed before, images to readImage, models
 * to readNode, and anything else is refused. readNode and readImage find the real path, answer at
 * once from a map of remembered failures, and otherwise count the read and hand it to
 * ModelFileReader. A failure is stored under a key built from the path, size and time of change,
 * so a changed file is read again. The library's height-field, shader, script and archive reads
 * are refused whatever the name.
 */
#include "loading/LoadingDoor.h"

#include "common/FileNameHelpers.h"
#include "loading/MissingFiles.h"
#include "loading/ModelFileReader.h"
#include "loading/PluginLibraryPolicy.h"
#include "loading/ReadableFile.h"

#include <osg/Notify>
#include <osgDB/FileNameUtils>
#include <osgDB/FileUtils>
#include <osgDB/Registry>

#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <sys/stat.h>

namespace
{
// Shared by every door in the process and guarded by s_countMutex; readsOf reads it under the same
// lock.
std::mutex s_countMutex;
std::map<std::string, unsigned int> s_reads;

void countRead(const std::string& path)
{
    std::lock_guard<std::mutex> lock(s_countMutex);
    ++s_reads[path];
}

// A ReadResult built from a string carries that string as its error message.
osgDB::ReaderWriter::ReadResult refused(const std::string& why) { return osgDB::ReaderWriter::ReadResult(why); }
}

void LoadingDoor::install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        PluginLibraryPolicy::restrictRegistry();
        osgDB::Registry* registry = osgDB::Registry::instance();
        // The earlier callback is kept so font requests can still reach it.
        registry->setReadFileCallback(new LoadingDoor(registry->getReadFileCallback()));
    });
}

bool LoadingDoor::isFontRequest(const std::string& filename)
{
    const std::string extension = getLowerCaseExtension(filename);
    return extension == "ttf" || extension == "ttc" || extension == "otf";
}

unsigned int LoadingDoor::readsOf(const std::string& path)
{
    std::lock_guard<std::mutex> lock(s_countMutex);
    auto found = s_reads.find(path);
    // A path that was never read gives 0.
    return found == s_reads.end() ? 0 : found->second;
}

LoadingDoor::LoadingDoor(osgDB::ReadFileCallback* previous) : _previous(previous) {}

std::string LoadingDoor::locate(const std::string& filename, const osgDB::Options* options)
{
    const std::string found = osgDB::findDataFile(filename, options, osgDB::CASE_SENSITIVE);
    if (found.empty()) return found;
    // One file under one name, however the references spell it.
    char* real = ::realpath(found.c_str(), nullptr);
    // When realpath fails, the path as found is used, so two spellings of one file may then get
    // two keys.
    if (!real) return found;
    const std::string result(real);
    std::free(real);
    return result;
}

std::string LoadingDoor::failureKey(const std::string& path, bool image)
{
    struct stat st;
    // The prefix keeps a failed image and a failed model at the same path apart.
    std::string key = (image ? "image:" : "model:") + path;
    // When stat fails, the key is only the prefix and path; otherwise, for example,
    // "model:/m/x.osgb:1200:42.7", and any change of size or time of change gives a new key.
    if (::stat(path.c_str(), &st) == 0)
        key += ':' + std::to_string(st.st_size) + ':' + std::to_string(st.st_mtim.tv_sec) + '.' +
               std::to_string(st.st_mtim.tv_nsec);
    return key;
}

bool LoadingDoor::rememberedFailure(const std::string& key, std::string& detail)
{
    // The pager's threads and the main thread may all consult the map.
    std::lock_guard<std::mutex> lock(_mutex);
    auto found = _failures.find(key);
    if (found == _failures.end()) return false;
    detail = found->second;
    return true;
}

void LoadingDoor::rememberFailure(const std::string& key, const std::string& detail)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _failures[key] = detail;
}

osgDB::ReaderWriter::ReadResult LoadingDoor::readNode(const std::string& filename, const osgDB::Options* options)
{
    const std::string found = locate(filename, options);
    if (found.empty())
    {
        // MissingFiles names each missing file once per run.
        MissingFiles::report(filename);
        return osgDB::ReaderWriter::ReadResult::FILE_NOT_FOUND;
    }
    // A file refused for what the chain of references is has nothing to do with the file itself: it
    // is not remembered, the same file may be read elsewhere.
    const std::vector<std::string> reading = ModelFileReader::readingOf(options);
    // Adding the last file of the chain means a failure met while it was read from one file is not
    // reused for a read from another file or from none.
    const std::string key = failureKey(found, false) + (reading.empty() ? "" : ":" + reading.back());
    std::string detail;
    if (rememberedFailure(key, detail)) return refused(detail);

    // Counted only here, after the remembered failures, so readsOf counts real reads.
    countRead(found);
    ModelFileReader::Result result = ModelFileReader::read(found, reading);
    // READ_OK with a null node is still treated as a failure.
    if (result.status == ModelFileReader::READ_OK && result.node.valid()) return result.node.get();
    OSG_WARN << found << ": " << result.detail << std::endl;
    rememberFailure(key, result.detail);
    return refused(result.detail);
}

osgDB::ReaderWriter::ReadResult LoadingDoor::readImage(const std::string& filename, const osgDB::Options* options)
{
    const std::string found = locate(filename, options);
    if (found.empty())
    {
        MissingFiles::report(filename);
        return osgDB::ReaderWriter::ReadResult::FILE_NOT_FOUND;
    }
    const std::string key = failureKey(found, true);
    std::string detail;
    if (rememberedFailure(key, detail)) return refused(detail);

    countRead(found);
    ModelFileReader::ImageResult result = ModelFileReader::readImage(found);
    if (result.image.valid()) return result.image.get();
    OSG_WARN << found << ": " << result.detail << std::endl;
    rememberFailure(key, result.detail);
    return refused(result.detail);
}

osgDB::ReaderWriter::ReadResult LoadingDoor::readObject(const std::string& filename, const osgDB::Options* options)
{
    // When no earlier callback exists, the base class's readObject reads the font.
    if (isFontRequest(filename))
        return _previous ? _previous->readObject(filename, options)
                         : osgDB::ReadFileCallback::readObject(filename, options);
    const std::string extension = getLowerCaseExtension(filename);
    // Images are tried first, so an extension admitted as both an image and a model is read as an
    // image.
    if (ReadableFile::admitsExtension(extension, ReadableFile::IMAGE)) return readImage(filename, options);
    if (ReadableFile::admitsExtension(extension, ReadableFile::MODEL)) return readNode(filename, options);
    return refused("files of type \"." + extension + "\" cannot be read");
}

osgDB::ReaderWriter::ReadResult LoadingDoor::readHeightField(const std::string&, const osgDB::Options*)
{
    // Refused for every name, so no height field reaches the program from a file.
    return refused("height fields are not read from files");
}

osgDB::ReaderWriter::ReadResult LoadingDoor::readShader(const std::string&, const osgDB::Options*)
{
    return refused("shaders are not read from files");
}

osgDB::ReaderWriter::ReadResult LoadingDoor::readScript(const std::string&, const osgDB::Options*)
{
    return refused("scripts are never read");
}

osgDB::ReaderWriter::ReadResult LoadingDoor::openArchive(const std::string&, osgDB::ReaderWriter::ArchiveStatus,
                                                         unsigned int, const osgDB::Options*)
{
    return refused("archives are not read");
}
